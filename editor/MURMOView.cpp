#include "editor/MURMOView.h"

#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTextEdit>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>
#include <chrono>
#include <string>
#include <string_view>

#include "dictionary/DictionaryFile.h"
#include "editor/AudioExportDialog.h"
#include "editor/AudioExportTask.h"
#include "editor/HelpWindow.h"
#include "editor/MURMODoc.h"
#include "editor/ViewSettings.h"
#include "framework/Cp932Text.h"
#include "framework/EditControl.h"
#include "framework/Frame.h"
#include "framework/Gui.h"
#include "framework/WinApp.h"
#include "reading/AutoKanji.h"
#include "reading/LatinWords.h"
#include "reading/MorphAnalyzer.h"
#include "resources/ResourceIds.h"
#include "speech/ReadingConverter.h"
#include "speech/WaveRenderer.h"

namespace {

// The zoom keys and Ctrl+wheel on the control and its viewport, for its view.
class ZoomInput : public QObject {
public:
    ZoomInput(EditControl* edit, CMURMOView* view) : QObject(edit), m_view(view) {
        edit->installEventFilter(this);
        edit->viewport()->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
            auto* key = static_cast<QKeyEvent*>(event);
            const int step = KeyStep(*key);
            if (step == kNone) return false;
            event->accept();
            if (event->type() == QEvent::ShortcutOverride) return false;  // the key comes here
            if (step == 0)
                m_view->ZoomReset();
            else
                m_view->ZoomBy(step);
            return true;
        }
        if (event->type() == QEvent::Wheel) {
            auto* wheel = static_cast<QWheelEvent*>(event);
            if (!(wheel->modifiers() & Qt::ControlModifier)) return false;
            // A notch is 120; fine-grained wheels and touchpads add up to one.
            m_wheel += wheel->angleDelta().y();
            const int steps = m_wheel / 120;
            m_wheel -= steps * 120;
            if (steps != 0) m_view->ZoomBy(steps);
            return true;
        }
        return false;
    }

private:
    static constexpr int kNone = 99;
    // +1, -1, 0 (back to the size) or kNone. Ctrl+= is Ctrl++ without Shift.
    static int KeyStep(const QKeyEvent& key) {
        if (!(key.modifiers() & Qt::ControlModifier) ||
            (key.modifiers() & (Qt::AltModifier | Qt::MetaModifier)))
            return kNone;
        switch (key.key()) {
            case Qt::Key_Plus:
            case Qt::Key_Equal:
                return 1;
            case Qt::Key_Minus:
                return -1;
            case Qt::Key_0:
                return 0;
            default:
                return kNone;
        }
    }

    CMURMOView* m_view;
    int m_wheel = 0;
};

// The first MAX_SPOKEN_TEXT bytes of the control's text, what the speak command reads.
// Encoding is character by character, so the bytes of a prefix of the text are a prefix
// of its bytes: only the first MAX_SPOKEN_TEXT characters need encoding.
std::string SpeechText(const EditControl& edit) {
    const QStringView head = edit.GetText().left(MAX_SPOKEN_TEXT);
    std::string bytes = Cp932FromQString(head, edit.GetLineEnd());
    if (bytes.size() > MAX_SPOKEN_TEXT) bytes.resize(MAX_SPOKEN_TEXT);
    return bytes;
}

std::string Encode(const EditControl& edit, QStringView part) {
    return Cp932FromQString(part, edit.GetLineEnd());
}

// The bytes of the control's characters from to to, at most MAX_SPOKEN_TEXT of them cut
// at a character (never between the two bytes of a line end). Every character takes a
// byte at least, so MAX_SPOKEN_TEXT characters are enough to encode.
std::string SpokenBytes(const EditControl& edit, int from, int to) {
    std::string bytes =
        Encode(edit, edit.GetText().mid(from, std::min(to - from, MAX_SPOKEN_TEXT)));
    size_t cut = cp932::CutAtCharacter(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                                       MAX_SPOKEN_TEXT);
    if (cut > 0 && cut < bytes.size() && bytes[cut - 1] == '\r' && bytes[cut] == '\n') --cut;
    bytes.resize(cut);
    return bytes;
}

// Silent kanji in a run that the status bar does not mention yet.
constexpr int kFewSilentKanji = 5;

// The background of the spoken text: apart from the selection's colour. The selection
// paints over backgrounds, so spoken text inside it gets a frame drawn over everything: a
// run of 選択範囲を読む stays visible.
const QColor kSpokenColor(255, 214, 102);
const QColor kSpokenFrameColor(214, 96, 0);

// Menus and toolbar buttons follow the speaking flag at once, not at the next refresh.
void RefreshCommandState() {
    if (CMDIFrameWnd* main = AfxGetMainWnd()) main->ScheduleIdleUpdate();
}

}  // namespace

CMURMOView::CMURMOView(const EditorContext& context)
    : m_context(context),
      m_run(context.engine,
            {[this](unsigned interval) { SetTimer(SPEECH_TIMER_ID, interval); },
             [this] { KillTimer(SPEECH_TIMER_ID); }},
            [this] { EndStepping(); }) {
    OnCommand(ID_SPEAK, this, &CMURMOView::OnSpeak);
    OnCommand(ID_SPEAK_STOP, this, &CMURMOView::OnSpeakStop);
    OnCommand(ID_FONT_SETTING, this, &CMURMOView::OnFontSetting);
    OnCommand(ID_HELP, this, &CMURMOView::OnHelp);
    OnCommand(ID_WORD_WRAP, this, &CMURMOView::OnWordWrap);
    OnUpdateCommandUI(ID_WORD_WRAP, this, &CMURMOView::OnUpdateWordWrap);
    OnUpdateCommandUI(ID_SPEAK, this, &CMURMOView::OnUpdateSpeak);
    OnCommand(ID_SPEAK_FROM_CARET, this, &CMURMOView::OnSpeakFromCaret);
    OnUpdateCommandUI(ID_SPEAK_FROM_CARET, this, &CMURMOView::OnUpdateSpeak);
    OnCommand(ID_SPEAK_SELECTION, this, &CMURMOView::OnSpeakSelection);
    OnUpdateCommandUI(ID_SPEAK_SELECTION, this, &CMURMOView::OnUpdateSpeakSelection);
    OnCommand(ID_SPEAK_CONTINUE, this, &CMURMOView::OnSpeakContinue);
    OnUpdateCommandUI(ID_SPEAK_CONTINUE, this, &CMURMOView::OnUpdateSpeakContinue);
    OnCommand(ID_SPEAK_RESUME, this, &CMURMOView::OnSpeakResume);
    OnUpdateCommandUI(ID_SPEAK_RESUME, this, &CMURMOView::OnUpdateSpeakResume);
    OnCommand(ID_NEXT_SENTENCE, [this] { GoBy(TextUnit::Sentence, true); });
    OnCommand(ID_PREV_SENTENCE, [this] { GoBy(TextUnit::Sentence, false); });
    OnCommand(ID_NEXT_PARAGRAPH, [this] { GoBy(TextUnit::Paragraph, true); });
    OnCommand(ID_PREV_PARAGRAPH, [this] { GoBy(TextUnit::Paragraph, false); });
    OnCommand(ID_AUTO_KANJI, this, &CMURMOView::OnAutoKanji);
    OnUpdateCommandUI(ID_AUTO_KANJI, this, &CMURMOView::OnUpdateAutoKanji);
    OnCommand(ID_PRONOUNCE, this, &CMURMOView::OnPronounce);
    OnUpdateCommandUI(ID_PRONOUNCE, this, &CMURMOView::OnUpdatePronounce);
    OnCommand(ID_FILE_PRINT, [this] { CView::OnFilePrint(); });
    OnCommand(ID_FILE_PRINT_DIRECT, [this] { OnFilePrintDirect(); });
    OnCommand(ID_FILE_PRINT_PREVIEW, [this] { OnFilePrintPreview(); });
    OnCommand(ID_PRINTER_FONT, this, &CMURMOView::OnPrinterFont);
    OnCommand(ID_FILE_EXPORT_WAV, this, &CMURMOView::OnFileExportWav);
    OnCommand(ID_SPEECH_SETTING, this, &CMURMOView::OnSpeechSetting);
    OnCommand(ID_WORD_REGISTER, this, &CMURMOView::OnWordRegister);
    OnCommand(ID_UNKNOWN_WORDS, this, &CMURMOView::OnUnknownWords);
    OnCommand(ID_DICTIONARY_EDITOR, this, &CMURMOView::OnDictionaryEditor);
    OnCommand(ID_PAGE_LAYOUT, this, &CMURMOView::OnPageLayout);
}

CMURMOView::~CMURMOView() {
    // A window closed while it reads: its file keeps the place reached.
    if (m_spokenTo >= 0) {
        if (const EditControl* edit = GetEditCtrl()) RememberPlace(SpokenEndPosition(*edit));
    }
    for (const QMetaObject::Connection& watch : m_scrollWatch) QObject::disconnect(watch);
    m_printerFont.DeleteObject();
    m_screenFont.DeleteObject();
}

CMURMODoc* CMURMOView::GetDocument() const {
    return static_cast<CMURMODoc*>(CEditView::GetDocument());
}

bool CMURMOView::PreCreateWindow(CREATESTRUCT& cs) {
    // The first view of the run loads the dictionary, before its window exists, so any
    // message about the file comes before the main window is shown.
    if (!m_context.dictionary.loaded) LoadDictionary();
    if (!CEditView::PreCreateWindow(cs)) return false;
    // The edit view's default style scrolls horizontally; wrapping views drop that.
    cs.style |= WS_HSCROLL | ES_AUTOHSCROLL;
    if (m_context.settings.wordWrap) cs.style &= ~(WS_HSCROLL | ES_AUTOHSCROLL);
    return true;
}

QWidget* CMURMOView::CreateWidget(const CREATESTRUCT& cs, QWidget* parent) {
    QWidget* widget = CEditView::CreateWidget(cs, parent);
    if (EditControl* edit = GetEditCtrl()) edit->SetWrap((cs.style & ES_AUTOHSCROLL) == 0);
    return widget;
}

int CMURMOView::OnCreate(const CREATESTRUCT& cs) {
    if (CEditView::OnCreate(cs) != 0) return -1;
    // Whether a stored font can be made is not checked: the control keeps its default
    // font, or printing uses the edit view's own choice.
    const ViewSettings& settings = m_context.settings;
    if (settings.screenFont.lfHeight != 0) {
        m_screenFont.CreateFontIndirect(settings.screenFont);
        if (const QFont* font = m_screenFont.Get()) GetEditCtrl()->setFont(*font);
    }
    if (settings.printerFont.lfHeight != 0) {
        m_printerFont.CreateFontIndirect(settings.printerFont);
        SetPrinterFont(m_printerFont.Get());
    }
    EditControl* edit = GetEditCtrl();
    new ZoomInput(edit, this);
    SetZoom(settings.zoom);
    // Scrolling by the user during a run leaves the view where the user put it.
    auto scrolled = [this] {
        if (!m_scrolling && IsStepping()) m_userScrolled = true;
    };
    m_scrollWatch[0] =
        QObject::connect(edit->verticalScrollBar(), &QScrollBar::valueChanged, edit, scrolled);
    m_scrollWatch[1] =
        QObject::connect(edit->horizontalScrollBar(), &QScrollBar::valueChanged, edit, scrolled);
    return 0;
}

void CMURMOView::OnInitialUpdate() {
    CEditView::OnInitialUpdate();
    CMURMODoc* doc = GetDocument();
    // Only the first window of a document: another one on it keeps its own caret.
    if (doc == nullptr || doc->GetPathName().isEmpty() || doc->GetFirstView() != this) return;
    EditControl* edit = GetEditCtrl();
    const int place = ResumePlaceOf(m_context.settings, doc->GetPathName());
    if (place <= 0 || place >= static_cast<int>(edit->GetText().size())) return;
    m_resume = place;
    QTextCursor caret = edit->textCursor();
    caret.setPosition(place);
    edit->setTextCursor(caret);
    edit->EnsurePositionVisible(place);
    if (CMDIFrameWnd* main = AfxGetMainWnd())
        main->SetMessageText(AfxString(IDS_RESUME_OFFER).arg(caret.blockNumber() + 1));
}

void CMURMOView::OnActivateView(bool activate, CView* activateView, CView* deactiveView) {
    if (!activate) OnSpeakStop();
    CEditView::OnActivateView(activate, activateView, deactiveView);
}

// ---------------------------------------------------------------------------------
// Speech

void CMURMOView::BeginRun(int base, const std::string& text, bool fromCaret, bool continuing,
                          int end) {
    ++m_runNumber;
    m_runBase = base;
    m_runLength = static_cast<int>(text.size());
    m_runFromCaret = fromCaret;
    m_runLimit = end;
    m_runFinished = false;
    m_runCut = base + m_runLength < (end < 0 ? GetEditCtrl()->GetByteLength() : end);
    if (!continuing) {
        m_spokenFrom = base;
        m_spokenTo = -1;
    }
    if (!continuing) m_runSoundKnown = false;
    m_context.engine.UseReadingAids(PlacedReadings(text));
    if (continuing)
        m_run.Continue(text.data(), text.size());
    else
        m_run.Speak(text.data(), text.size());
    TellSilentKanji();
    RefreshCommandState();
}

void CMURMOView::OnSpeak() {
    m_userScrolled = false;
    m_runOfSelection = false;
    BeginRun(0, SpeechText(*GetEditCtrl()), false);
}

void CMURMOView::OnSpeakFromCaret() {
    const EditControl* edit = GetEditCtrl();
    const int caret = edit->textCursor().position();
    m_userScrolled = false;
    m_runOfSelection = false;
    BeginRun(edit->ByteOffsetOfPosition(caret),
             SpokenBytes(*edit, caret, static_cast<int>(edit->GetText().size())), true);
}

void CMURMOView::OnSpeakSelection() {
    const EditControl* edit = GetEditCtrl();
    const QTextCursor c = edit->textCursor();
    if (!c.hasSelection()) return;
    m_userScrolled = false;
    m_runOfSelection = true;
    BeginRun(edit->ByteOffsetOfPosition(c.selectionStart()),
             SpokenBytes(*edit, c.selectionStart(), c.selectionEnd()), false, false,
             edit->ByteOffsetOfPosition(c.selectionEnd()));
}

std::string CMURMOView::RunText() const {
    const EditControl* edit = GetEditCtrl();
    const QTextCursor c = edit->textCursor();
    if (c.hasSelection()) return SpokenBytes(*edit, c.selectionStart(), c.selectionEnd());
    return SpeechText(*edit);
}

void CMURMOView::OnSpeakResume() {
    const EditControl* edit = GetEditCtrl();
    const int length = static_cast<int>(edit->GetText().size());
    if (m_resume < 0 || m_resume >= length) return;
    m_userScrolled = false;
    m_runOfSelection = false;
    BeginRun(edit->ByteOffsetOfPosition(m_resume), SpokenBytes(*edit, m_resume, length), true);
}

void CMURMOView::OnUpdateSpeakResume(CCmdUI* pCmdUI) {
    const EditControl* edit = GetEditCtrl();
    pCmdUI->Enable(m_context.engine.CanSpeak() && edit != nullptr && m_resume >= 0 &&
                   m_resume < static_cast<int>(edit->GetText().size()));
}

void CMURMOView::GoBy(TextUnit unit, bool forward) {
    EditControl* edit = GetEditCtrl();
    if (edit == nullptr) return;
    const QStringView text = edit->GetText();
    const int length = static_cast<int>(text.size());
    const bool running = IsStepping() && m_context.engine.CanSpeak() == false;
    // Where the reading is: the text of its last step, or where it began.
    int from = running ? edit->PositionOfByteOffset(std::max(m_spokenFrom, m_runBase))
                       : edit->textCursor().position();
    // A step's text begins with the line ends it passed over: it is read after them.
    if (running)
        while (from < length && text.at(from) == u'\n') ++from;
    int target;
    if (forward) {
        target = NextUnitStart(text, from, unit);
    } else {
        // Back from a run: before the unit being read; from the caret: to the start of
        // the one it is in, or before it when the caret is at that start.
        const int current = std::max(UnitStartAtOrBefore(text, from, unit), 0);
        target = current;
        if ((running || current == from) && current > 0) {
            const int before = UnitStartAtOrBefore(text, current - 1, unit);
            if (before >= 0) target = before;
        }
    }
    if (!running) {
        QTextCursor caret = edit->textCursor();
        caret.setPosition(std::min(target, length));
        edit->setTextCursor(caret);
        edit->EnsurePositionVisible(caret.position());
        return;
    }
    // A run of the selection stays inside the text it was cut from; past the run's end
    // there is nothing to go to and the run goes on.
    const int limit = m_runLimit < 0 ? length : edit->PositionOfByteOffset(m_runLimit);
    if (target >= limit) return;
    m_userScrolled = false;
    m_jumping = true;
    BeginRun(edit->ByteOffsetOfPosition(target), SpokenBytes(*edit, target, limit),
             !m_runOfSelection, false, m_runLimit);
    m_jumping = false;
}

void CMURMOView::OnSpeakContinue() {
    m_context.settings.continueReading = m_context.settings.continueReading != 0 ? 0 : 1;
}

ReadingAids CMURMOView::PlacedReadings(const std::string& text) {
    const ReadingChoices choices{m_context.settings.autoKanji != 0,
                                 m_context.settings.pronounce != 0};
    if (!choices.autoKanji && !choices.pronounce) return {};
    ReadingAids aids = AutomaticReadings(text, m_context.engine.Words(), &m_context.analyzer.Get(),
                                         choices, m_context.latin);
    if (m_context.latin != nullptr)
        if (const std::string note = m_context.latin->TakeNotice(); !note.empty())
            if (CMDIFrameWnd* frame = AfxGetMainWnd())
                frame->SetMessageText(QString::fromStdString(note));
    return aids;
}

void CMURMOView::TellSilentKanji() {
    if (m_context.settings.autoKanji != 0) return;
    CMURMODoc* doc = GetDocument();
    if (doc == nullptr || doc->m_silentKanjiTold) return;
    const SpeechState& state = m_context.engine.State();
    const int silent =
        SilentKanjiCount(state.reading, static_cast<size_t>(std::max(state.readingLength, 0)));
    if (silent <= kFewSilentKanji) return;
    doc->m_silentKanjiTold = true;
    if (CMDIFrameWnd* frame = AfxGetMainWnd())
        frame->SetMessageText(
            QStringLiteral(
                "漢字 %1 "
                "文字を読めずに無音にしました。「ミュルモ」→「漢字を自動で読む」で読めます。")
                .arg(silent));
}

void CMURMOView::OnPronounce() {
    m_context.settings.pronounce = m_context.settings.pronounce != 0 ? 0 : 1;
}

void CMURMOView::OnUpdatePronounce(CCmdUI* pCmdUI) {
    pCmdUI->SetCheck(m_context.settings.pronounce != 0 ? 1 : 0);
}

void CMURMOView::OnAutoKanji() {
    m_context.settings.autoKanji = m_context.settings.autoKanji != 0 ? 0 : 1;
}

void CMURMOView::OnUpdateAutoKanji(CCmdUI* pCmdUI) {
    pCmdUI->SetCheck(m_context.settings.autoKanji != 0 ? 1 : 0);
}

void CMURMOView::OnUpdateSpeakContinue(CCmdUI* pCmdUI) {
    pCmdUI->SetCheck(m_context.settings.continueReading != 0 ? 1 : 0);
}

void CMURMOView::OnUpdateSpeakSelection(CCmdUI* pCmdUI) {
    const EditControl* edit = GetEditCtrl();
    pCmdUI->Enable(m_context.engine.CanSpeak() && edit != nullptr && edit->HasSelection());
}

void CMURMOView::ShowSpoken(TextSpan span) {
    EditControl* edit = GetEditCtrl();
    int start = edit->PositionOfByteOffset(m_runBase + span.start);
    int end = edit->PositionOfByteOffset(m_runBase + span.end);
    // Line ends passed over are not shown.
    const QStringView text = edit->GetText();
    while (start < end && text.at(start) == u'\n') ++start;
    while (end > start && text.at(end - 1) == u'\n') --end;
    if (start >= end) {
        ClearSpoken();
        return;
    }
    QTextEdit::ExtraSelection spoken;
    spoken.cursor = QTextCursor(edit->document());
    spoken.cursor.setPosition(start);
    spoken.cursor.setPosition(end, QTextCursor::KeepAnchor);
    spoken.format.setBackground(kSpokenColor);
    edit->setExtraSelections({spoken});
    // Inside the selection the background does not show: the frame does.
    const QTextCursor selection = edit->textCursor();
    const bool selected = selection.hasSelection() && selection.selectionStart() < end &&
                          start < selection.selectionEnd();
    edit->SetFramedSpan(selected ? start : 0, selected ? end : 0, kSpokenFrameColor);
    if (!m_userScrolled) {
        m_scrolling = true;
        edit->EnsurePositionVisible(start);
        m_scrolling = false;
    }
}

void CMURMOView::ShowSpokenWhenHeard(TextSpan span) {
    // Eye and ear agree: the text is shown when the output says its sample is heard (an
    // output that says nothing of it: at the tick).
    const auto soundDelay = m_context.engine.Audio().SoundDelay();
    if (soundDelay <= SpeechEngine::Clock::duration::zero()) {
        ShowSpoken(span);
        return;
    }
    const auto heard = m_context.engine.LastDue() + soundDelay;
    const auto delay =
        std::chrono::duration_cast<std::chrono::milliseconds>(heard - SpeechEngine::Clock::now());
    if (delay.count() <= 0) {
        ShowSpoken(span);
        return;
    }
    const unsigned run = m_runNumber;
    QTimer::singleShot(delay, Qt::PreciseTimer, GetEditCtrl(), [this, run, span] {
        if (run == m_runNumber && IsStepping()) ShowSpoken(span);
    });
}

void CMURMOView::TellLostDevice() {
    const QString message = AfxString(IDS_LOST_DEVICE);
    if (CMDIFrameWnd* main = AfxGetMainWnd()) main->SetMessageText(message);
    AfxMessageBox(message, MB_OK);
}

void CMURMOView::TellNoSound() {
    m_runSoundKnown = true;
    const QString message = AfxString(IDS_NO_SOUND);
    if (CMDIFrameWnd* main = AfxGetMainWnd()) main->SetMessageText(message);
    if (m_context.noSoundTold != nullptr) {
        if (*m_context.noSoundTold) return;
        *m_context.noSoundTold = true;
    }
    AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
}

void CMURMOView::ClearSpoken() {
    EditControl* edit = GetEditCtrl();
    if (edit == nullptr) return;
    if (!edit->extraSelections().isEmpty()) edit->setExtraSelections({});
    edit->SetFramedSpan(0, 0, kSpokenFrameColor);
}

void CMURMOView::GetSpokenSpan(int& start, int& end) const {
    const EditControl* edit = GetEditCtrl();
    const QList<QTextEdit::ExtraSelection> spoken =
        edit != nullptr ? edit->extraSelections() : QList<QTextEdit::ExtraSelection>();
    start = end = 0;
    if (spoken.isEmpty()) return;
    start = spoken.front().cursor.selectionStart();
    end = spoken.front().cursor.selectionEnd();
}

void CMURMOView::OnSpeakStop() {
    // The timer runs on: its next tick speaks one more step and ends the run.
    m_run.Stop();
    RefreshCommandState();
}

void CMURMOView::OnTimer(unsigned id) {
    if (id == SPEECH_TIMER_ID) {
        // The sample starts first; showing where it is comes after.
        m_inTick = true;
        const std::optional<SpeechStepResult> step = m_run.Tick();
        if (step) {
            NoteStep(*step);
            AfterStep(*step);
        }
        m_inTick = false;
        if (!step && m_run.LostDevice()) TellLostDevice();
        if (!IsStepping()) PlaceCaretAfterSpoken();
    }
    CEditView::OnTimer(id);
}

void CMURMOView::AfterStep(const SpeechStepResult& step) {
    if (step.sample != nullptr && !m_runSoundKnown) {
        if (step.played)
            m_runSoundKnown = true;
        else
            TellNoSound();
    }
    const bool continues = m_runFromCaret && m_context.settings.continueReading != 0;
    if (!step.endRun) {
        ShowSpokenWhenHeard(step.span);
    } else if (step.finished && m_runCut && !continues) {
        // The text goes on past what a run speaks: say how to hear the rest.
        if (CMDIFrameWnd* main = AfxGetMainWnd()) main->SetMessageText(AfxString(IDS_RUN_CUT_NOTE));
    } else if (step.finished && continues) {
        // A run from the caret that was cut goes on with the text after its cut, one
        // interval after its last step, as a step of the same run would.
        const EditControl* edit = GetEditCtrl();
        const int converted = m_context.engine.State().textConverted;
        const int next = edit->PositionOfByteOffset(m_runBase + converted);
        const int textLength = static_cast<int>(edit->GetText().size());
        if (converted > 0 && next < textLength) {
            BeginRun(edit->ByteOffsetOfPosition(next), SpokenBytes(*edit, next, textLength), true,
                     true);
            // This tick was the old run's silent end: the new run's first step takes
            // its place, so no beat is lost between the two.
            const std::optional<SpeechStepResult> first = m_run.Tick();
            if (first) NoteStep(*first);
            if (first && !first->endRun) ShowSpokenWhenHeard(first->span);
        }
    }
}

void CMURMOView::EndStepping() {
    ++m_runNumber;
    ClearSpoken();
    // Ended from outside a tick (another run, the window going): the caret goes now; at a
    // tick it goes once the tick knows whether the run goes on.
    if (!m_inTick && !m_jumping) PlaceCaretAfterSpoken();
    RefreshCommandState();
}

void CMURMOView::NoteStep(const SpeechStepResult& step) {
    if (step.endRun && step.finished) m_runFinished = true;
    if (step.span.end <= step.span.start) return;
    m_spokenFrom = m_runBase + step.span.start;
    m_spokenTo = m_runBase + step.span.end;
}

int CMURMOView::SpokenEndPosition(const EditControl& edit) const {
    return std::clamp(edit.PositionOfByteOffset(m_spokenTo), 0,
                      static_cast<int>(edit.GetText().size()));
}

void CMURMOView::RememberPlace(int position) {
    if (const CMURMODoc* doc = GetDocument(); doc != nullptr && !doc->GetPathName().isEmpty())
        RememberResumePlace(m_context.settings, doc->GetPathName(), position);
}

void CMURMOView::PlaceCaretAfterSpoken() {
    EditControl* edit = GetEditCtrl();
    if (m_spokenTo < 0 || edit == nullptr) return;
    const int position = SpokenEndPosition(*edit);
    m_spokenTo = -1;
    m_resume = position;
    RememberPlace(position);
    QTextCursor caret = edit->textCursor();
    if (m_runOfSelection && m_runFinished && caret.hasSelection()) return;
    // A view the user scrolled away from the reading stays where the user put it.
    const int vertical = edit->verticalScrollBar()->value();
    const int horizontal = edit->horizontalScrollBar()->value();
    caret.setPosition(position);
    edit->setTextCursor(caret);
    if (m_userScrolled) {
        edit->verticalScrollBar()->setValue(vertical);
        edit->horizontalScrollBar()->setValue(horizontal);
    }
}

void CMURMOView::OnUpdateSpeak(CCmdUI* pCmdUI) {
    pCmdUI->Enable(m_context.engine.CanSpeak());
}

// ---------------------------------------------------------------------------------
// Display

bool CMURMOView::IsWrapOn() const {
    const EditControl* edit = GetEditCtrl();
    return edit != nullptr && edit->IsWrapped();
}

bool CMURMOView::SetWrapMode(bool wrap) {
    // The control switches in place: text, font, tab stops, text limit, caret, scroll
    // position, undo history, modified flag, its place in the frame and the focus stay.
    EditControl* edit = GetEditCtrl();
    if (edit == nullptr || IsWrapOn() == wrap) return false;
    edit->SetWrap(wrap);
    return IsWrapOn() == wrap;
}

void CMURMOView::OnWordWrap() {
    CWaitCursor wait;
    SetWrapMode(!IsWrapOn());
    m_context.settings.wordWrap = IsWrapOn() ? 1 : 0;
}

void CMURMOView::OnUpdateWordWrap(CCmdUI* pCmdUI) {
    pCmdUI->SetCheck(IsWrapOn() ? 1 : 0);
}

void CMURMOView::ZoomBy(int points) {
    ZoomTo(Zoom() + points);
}

void CMURMOView::ZoomReset() {
    ZoomTo(0);
}

void CMURMOView::ZoomTo(int points) {
    SetZoom(std::clamp(points, -kMaxFontPoints, kMaxFontPoints));
    m_context.settings.zoom = Zoom();
}

void CMURMOView::OnFontSetting() {
    // The dialog starts from and sets the font without the zoom, which stays.
    const int zoom = Zoom();
    SetZoom(0);
    struct Rezoom {
        CMURMOView* view;
        int zoom;
        ~Rezoom() { view->SetZoom(zoom); }
    } rezoom{this, zoom};
    EditControl* edit = GetEditCtrl();
    // The control's current font: its own, or the one the platform gives it.
    const LOGFONT current =
        m_screenFont.IsNull() ? QFontToLogFont(edit->font()) : m_screenFont.GetLogFont();
    CFontDialog dialog(&current, GetWidget(), AfxString(IDS_SCREEN_FONT_TITLE));
    if (dialog.DoModal() != IDOK) return;
    m_screenFont.DeleteObject();
    if (m_screenFont.CreateFontIndirect(dialog.GetLogFont()) && m_screenFont.Get() != nullptr) {
        CWaitCursor wait;
        edit->setFont(*m_screenFont.Get());
        m_context.settings.screenFont = dialog.GetLogFont();
    } else {
        edit->setFont(QFont());  // the old font object is gone: the default font
    }
}

void CMURMOView::OnFileExportWav() {
    // The whole document, as 続けて読む reads it from its start.
    const EditControl* edit = GetEditCtrl();
    const QFileInfo document(GetDocument()->GetPathName());
    QString name = document.completeBaseName();
    if (name.isEmpty()) name = GetDocument()->GetTitle().trimmed();
    const QString documentFolder =
        GetDocument()->GetPathName().isEmpty() ? QDir::homePath() : document.absolutePath();
    CAudioExportDialog dialog(m_context.settings, documentFolder, AfxGetMainWnd());
    if (dialog.exec() != QDialog::Accepted) return;
    dialog.Store(m_context.settings);
    const QString folder = dialog.Folder().isEmpty() ? documentFolder : dialog.Folder();
    const auto formats = {AudioFormat::Wav, AudioFormat::Flac, AudioFormat::Vorbis,
                          AudioFormat::Opus, AudioFormat::Mp3};
    ExportRequest request;
    request.text = Encode(*edit, edit->GetText());
    request.name = name.toStdString();
    request.format = formats.begin()[std::clamp(m_context.settings.exportFormat, 0, 4)];
    request.split = m_context.settings.exportSplit != 0;
    request.subtitles =
        static_cast<SubtitleFormat>(std::clamp(m_context.settings.exportSubtitles, 0, 3));
    const QString base = QDir(folder).filePath(name);
    request.output =
        (request.split ? base : base + QString::fromLatin1(AudioFormatExtension(request.format)))
            .toStdString();
    QStringList existing;
    for (const std::string& path : ExportPaths(request))
        if (QFileInfo::exists(QString::fromStdString(path)))
            existing << QString::fromStdString(path);
    if (!existing.isEmpty() &&
        AfxMessageBox(
            QStringLiteral("次のファイルはすでにあります。置き換えますか?\n") +
                existing.mid(0, 10).join(QStringLiteral("\n")) +
                (existing.size() > 10 ? QStringLiteral("\nほか %1 個").arg(existing.size() - 10)
                                      : QString()),
            MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    CAudioExportTask::Start(
        AfxGetMainWnd(), std::move(request), m_context.engine.Words(), m_context.engine.Interval(),
        ReadingChoices{m_context.settings.autoKanji != 0, m_context.settings.pronounce != 0},
        m_context.settings.mecabDictionary.toStdString());
}

void CMURMOView::OnHelp() {
    if (!ShowHelpManual(AfxGetMainWnd())) AfxMessageBox(QStringLiteral("ヘルプ起動失敗"), MB_OK);
}
