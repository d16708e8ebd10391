#include "editor/MURMOView.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "dictionary/DictionaryFile.h"
#include "editor/HelpWindow.h"
#include "editor/MURMODoc.h"
#include "editor/ViewSettings.h"
#include "framework/EditControl.h"
#include "framework/Frame.h"
#include "framework/Gui.h"
#include "framework/WinApp.h"
#include "resources/ResourceIds.h"
#include "speech/ReadingConverter.h"

namespace {

// The first MAX_SPOKEN_TEXT bytes of the control's text, what the speak command reads.
// Encoding is character by character, so the bytes of a prefix of the text are a prefix
// of its bytes: only the first MAX_SPOKEN_TEXT characters need encoding.
std::string SpeechText(const EditControl& edit) {
    const QString head = edit.text().left(MAX_SPOKEN_TEXT);
    std::string bytes = cp932::Encode(
        std::u16string_view(reinterpret_cast<const char16_t*>(head.utf16()), head.size()),
        edit.lineEnd());
    if (bytes.size() > MAX_SPOKEN_TEXT) bytes.resize(MAX_SPOKEN_TEXT);
    return bytes;
}

// Menus and toolbar buttons follow the speaking flag at once, not at the next refresh.
void RefreshCommandState() {
    if (CMDIFrameWnd* main = AfxGetMainWnd()) main->ScheduleIdleUpdate();
}

}  // namespace

CMURMOView::CMURMOView(const EditorContext& context) : m_context(context) {
    OnCommand(ID_SPEAK, this, &CMURMOView::OnSpeak);
    OnCommand(ID_SPEAK_STOP, this, &CMURMOView::OnSpeakStop);
    OnCommand(ID_FONT_SETTING, this, &CMURMOView::OnFontSetting);
    OnCommand(ID_HELP, this, &CMURMOView::OnHelp);
    OnCommand(ID_WORD_WRAP, this, &CMURMOView::OnWordWrap);
    OnUpdateCommandUI(ID_WORD_WRAP, this, &CMURMOView::OnUpdateWordWrap);
    OnUpdateCommandUI(ID_SPEAK, this, &CMURMOView::OnUpdateSpeak);
    OnCommand(ID_FILE_PRINT, [this] { CView::OnFilePrint(); });
    OnCommand(ID_FILE_PRINT_DIRECT, [this] { OnFilePrintDirect(); });
    OnCommand(ID_FILE_PRINT_PREVIEW, [this] { OnFilePrintPreview(); });
    OnCommand(ID_PRINTER_FONT, this, &CMURMOView::OnPrinterFont);
    OnCommand(ID_SPEECH_SETTING, this, &CMURMOView::OnSpeechSetting);
    OnCommand(ID_WORD_REGISTER, this, &CMURMOView::OnWordRegister);
    OnCommand(ID_PAGE_LAYOUT, this, &CMURMOView::OnPageLayout);
}

CMURMOView::~CMURMOView() {
    m_context.engine.Forget(*this);  // the timer goes with the view
    m_printerFont.DeleteObject();
    m_screenFont.DeleteObject();
}

CMURMODoc* CMURMOView::GetDocument() const {
    return static_cast<CMURMODoc*>(CEditView::GetDocument());
}

bool CMURMOView::PreCreateWindow(CREATESTRUCT& cs) {
    // The first view of the run loads the dictionary, before its window exists, so any
    // message about the file comes before the main window is shown.
    if (!m_context.dictionary.loaded) LoadDictionary(m_context.dictionary);
    if (!CEditView::PreCreateWindow(cs)) return false;
    // The edit view's default style scrolls horizontally; wrapping views drop that.
    cs.style |= WS_HSCROLL | ES_AUTOHSCROLL;
    if (m_context.settings.wordWrap) cs.style &= ~(WS_HSCROLL | ES_AUTOHSCROLL);
    return true;
}

QWidget* CMURMOView::CreateWidget(const CREATESTRUCT& cs, QWidget* parent) {
    QWidget* widget = CEditView::CreateWidget(cs, parent);
    if (EditControl* edit = GetEditCtrl()) edit->setWrap((cs.style & ES_AUTOHSCROLL) == 0);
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
    return 0;
}

void CMURMOView::OnActivateView(bool activate, CView* activateView, CView* deactiveView) {
    if (!activate) OnSpeakStop();
    CEditView::OnActivateView(activate, activateView, deactiveView);
}

// ---------------------------------------------------------------------------------
// Speech

void CMURMOView::OnSpeak() {
    const std::string text = SpeechText(*GetEditCtrl());
    const int32_t interval = m_context.engine.Speak(this, text.data(), text.size());
    m_context.engine.PrepareOutput();
    SetTimer(SPEECH_TIMER_ID, static_cast<unsigned>(std::max<int32_t>(interval, 0)));
    RefreshCommandState();
}

void CMURMOView::OnSpeakStop() {
    // The timer runs on: its next tick speaks one more step and ends the run.
    m_context.engine.Stop();
    RefreshCommandState();
}

void CMURMOView::OnTimer(unsigned id) {
    if (id == SPEECH_TIMER_ID) m_context.engine.Tick();
    CEditView::OnTimer(id);
}

void CMURMOView::EndStepping() {
    KillTimer(SPEECH_TIMER_ID);
    RefreshCommandState();
}

void CMURMOView::OnUpdateSpeak(CCmdUI* pCmdUI) {
    pCmdUI->Enable(m_context.engine.CanSpeak());
}

// ---------------------------------------------------------------------------------
// Display

bool CMURMOView::IsWrapOn() const {
    const EditControl* edit = GetEditCtrl();
    return edit != nullptr && edit->wrap();
}

bool CMURMOView::SetWrapMode(bool wrap) {
    // The control switches in place: text, font, tab stops, text limit, caret, scroll
    // position, undo history, modified flag, its place in the frame and the focus stay.
    EditControl* edit = GetEditCtrl();
    if (edit == nullptr || IsWrapOn() == wrap) return false;
    edit->setWrap(wrap);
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

void CMURMOView::OnFontSetting() {
    EditControl* edit = GetEditCtrl();
    // The control's current font: its own, or the one the platform gives it.
    const LOGFONT current =
        m_screenFont.IsNull() ? QFontToLogFont(edit->font()) : m_screenFont.GetLogFont();
    CFontDialog dialog(&current, GetWidget());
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

void CMURMOView::OnHelp() {
    if (!ShowHelpManual(AfxGetMainWnd())) AfxMessageBox(QStringLiteral("ヘルプ起動失敗"), MB_OK);
}
