#pragma once
// The editor view: an edit view that receives the program's own commands. It speaks
// its text on a window timer, switches wrapping at the right edge, sets its screen font
// and opens the help manual.
#include <QMetaObject>
#include <memory>
#include <string>

#include "editor/EditorContext.h"
#include "editor/TextUnits.h"
#include "framework/EditView.h"
#include "framework/Font.h"
#include "resources/DialogStyles.h"  // WS_HSCROLL, ES_AUTOHSCROLL: without them the text wraps
#include "speech/SpeechEngine.h"
#include "speech/SpeechRun.h"

class CMURMODoc;
class EditControl;

class CMURMOView : public CEditView {
public:
    // What context refers to is the application's and outlives every view.
    explicit CMURMOView(const EditorContext& context);
    ~CMURMOView() override;

    CMURMODoc* GetDocument() const;

    bool PreCreateWindow(CREATESTRUCT& cs) override;
    QWidget* CreateWidget(const CREATESTRUCT& cs, QWidget* parent) override;
    int OnCreate(const CREATESTRUCT& cs) override;
    // A file opened where a run of it stopped the last time: the caret goes there and the
    // status bar says that 「続きから読む」 reads on.
    void OnInitialUpdate() override;
    void OnActivateView(bool activate, CView* activateView, CView* deactiveView) override;
    void OnDraw() override {}
    void OnTimer(unsigned id) override;

    // Speech. A run speaks at most MAX_SPOKEN_TEXT bytes of the text: from its start,
    // from the caret or of the selection. While it runs, the text of the current step is
    // highlighted and kept in sight (unless the user scrolls away).
    void OnSpeak();
    void OnSpeakFromCaret();
    void OnSpeakSelection();
    void OnSpeakStop();
    // 「続きから読む」: a run from the character after the last one the last run spoke,
    // as one from the caret.
    void OnSpeakResume();
    void OnUpdateSpeakResume(CCmdUI* pCmdUI);
    // Where 「続きから読む」 reads from (a run's end places the caret there too), or -1.
    int ResumePosition() const { return m_resume; }
    // To the next or previous sentence or paragraph: during a run the run goes on from
    // there; else the caret moves there (back: to the start of the one it is in first).
    void GoBy(TextUnit unit, bool forward);
    void OnUpdateSpeak(CCmdUI* pCmdUI);
    void OnUpdateSpeakSelection(CCmdUI* pCmdUI);
    void OnSpeakContinue();
    void OnUpdateSpeakContinue(CCmdUI* pCmdUI);
    // 「漢字を自動で読む」: a run reads the unknown words of its text with their suggested
    // readings (the words registered still first); off, the reading is as without it.
    void OnAutoKanji();
    void OnUpdateAutoKanji(CCmdUI* pCmdUI);
    void OnPronounce();
    void OnUpdatePronounce(CCmdUI* pCmdUI);
    // What a run of this view would speak now: the selection if there is one (at most
    // MAX_SPOKEN_TEXT bytes from its start, cut at a character), else what the speak
    // command speaks.
    std::string RunText() const;
    // The spoken step's text in the control's characters, or start == end when none is
    // highlighted.
    void GetSpokenSpan(int& start, int& end) const;

    // Display
    bool IsWrapOn() const;
    bool SetWrapMode(bool wrap);
    void OnWordWrap();
    void OnUpdateWordWrap(CCmdUI* pCmdUI);
    void OnFontSetting();
    void OnHelp();

    // File: the run this view would speak, written to a WAVE file of the user's choice.
    void OnFileExportWav();

    // Settings dialogs (editor/MURMOViewDialogs.cpp)
    void OnSpeechSetting();
    void OnWordRegister();
    void OnUnknownWords();
    void OnDictionaryEditor();
    void OnPageLayout();

    // Printing (editor/MURMOViewPrinting.cpp)
    bool OnPreparePrinting(CPrintInfo* pInfo) override;
    void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) override;
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;
    void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) override;
    void OnPrinterFont();

    // Ctrl++, Ctrl+- and Ctrl+wheel make the screen font larger or smaller by points in
    // this view; Ctrl+0 gives its size back. The last zoom is kept for the next views.
    void ZoomBy(int points);
    void ZoomReset();

    const CFont& ScreenFont() const { return m_screenFont; }
    const CFont& PrinterFont() const { return m_printerFont; }

    // Whether this view's timer steps the reading.
    bool IsStepping() const { return m_run.IsRunning(); }

protected:
    CFont m_screenFont;
    CFont m_printerFont;

private:
    // The screen font's zoom (points added to its size), kept in range and remembered.
    void ZoomTo(int points);
    // The run's timer has ended: the highlight goes, and the caret goes after the last
    // character spoken unless the run goes on.
    void EndStepping();
    // Notes the text a step of the run spoke.
    void NoteStep(const SpeechStepResult& step);
    // The run is over: the caret (and 「続きから読む」) after the last character spoken,
    // remembered for the document's file. A run of the selection read to its end keeps
    // the selection.
    void PlaceCaretAfterSpoken();
    // The character after the last one spoken, in the control's characters.
    int SpokenEndPosition(const EditControl& edit) const;
    // Keeps position as the document file's place (an untitled document has none).
    void RememberPlace(int position);
    // Loads the dictionary file into the engine's words and speed; tells what failed.
    void LoadDictionary();
    // Begins a run on the control's bytes from byte offset base on. fromCaret: a run
    // that may go on past its cut with the option 「続けて読む」.
    // continuing: the run follows the one that just ended, on its beat.
    // end: the byte offset where the text the run was cut from ends (-1: the text's end).
    void BeginRun(int base, const std::string& text, bool fromCaret, bool continuing = false,
                  int end = -1);
    // The readings 「漢字を自動で読む」 and 「発音どおりに読む」 place in text.
    ReadingAids PlacedReadings(const std::string& text);
    // With 「漢字を自動で読む」 off, a run that left more than a few kanji silent says so
    // once per document in the status bar, with the menu item that reads them.
    void TellSilentKanji();
    // What a step of the run shows: its text highlighted, or at the run's end the note of
    // a cut or the run that goes on after it.
    void AfterStep(const SpeechStepResult& step);
    void ShowSpoken(TextSpan span);
    // Shows span when its sound is heard: the output's sound delay after the tick.
    void ShowSpokenWhenHeard(TextSpan span);
    void ClearSpoken();
    // The sound device went away during the run, which has ended: tells the user.
    void TellLostDevice();
    // No sample of the run has sounded (no sound server, no device): the run goes on in
    // silence, showing where it reads; the status bar says so, a box once per process.
    void TellNoSound();

    const EditorContext m_context;
    SpeechRun m_run;                   // on the window timer SPEECH_TIMER_ID
    bool m_wrapOnBeforePrint = false;  // whether the view wrapped before the current job
    int m_runBase = 0;                 // byte offset of the run's text in the control
    int m_runLength = 0;               // bytes of the run's text
    unsigned m_runNumber = 0;          // counts runs begun and ended (for late highlights)
    bool m_runFromCaret = false;
    int m_runLimit = -1;  // byte offset where the run's text was cut from ends, -1: text end
    bool m_runOfSelection = false;
    bool m_runFinished = false;  // the run spoke its text through, unstopped
    int m_spokenFrom = -1;       // byte offsets of the last step's text, -1: none yet
    int m_spokenTo = -1;
    bool m_inTick = false;         // a tick of this view's timer is being handled
    bool m_jumping = false;        // a run is replaced by one from another sentence
    int m_resume = -1;             // where 「続きから読む」 reads from, -1: nowhere
    bool m_runCut = false;         // the run speaks less than its text (MAX_SPOKEN_TEXT bytes)
    bool m_runSoundKnown = false;  // a sample of the run sounded, or its silence was told
    bool m_userScrolled = false;   // the user scrolled during the run: the view stays put
    bool m_scrolling = false;      // the view itself is scrolling to the spoken text
    QMetaObject::Connection m_scrollWatch[2];  // ended with the view, before its widget
};
