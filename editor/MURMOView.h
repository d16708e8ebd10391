#pragma once
// The editor view: an edit view that receives the program's own commands. It speaks
// its text on a window timer, switches wrapping at the right edge, sets its screen font
// and opens the help manual.
#include "editor/EditorContext.h"
#include "framework/EditView.h"
#include "framework/Font.h"
#include "resources/DialogStyles.h"  // WS_HSCROLL, ES_AUTOHSCROLL: without them the text wraps
#include "speech/SpeechEngine.h"

class CMURMODoc;

class CMURMOView : public CEditView, private SpeechEngine::Stepper {
public:
    // What context refers to is the application's and outlives every view.
    explicit CMURMOView(const EditorContext& context);
    ~CMURMOView() override;

    CMURMODoc* GetDocument() const;

    bool PreCreateWindow(CREATESTRUCT& cs) override;
    QWidget* CreateWidget(const CREATESTRUCT& cs, QWidget* parent) override;
    int OnCreate(const CREATESTRUCT& cs) override;
    void OnActivateView(bool activate, CView* activateView, CView* deactiveView) override;
    void OnDraw() override {}
    void OnTimer(unsigned id) override;

    // Speech
    void OnSpeak();
    void OnSpeakStop();
    void OnUpdateSpeak(CCmdUI* pCmdUI);

    // Display
    bool IsWrapOn() const;
    bool SetWrapMode(bool wrap);
    void OnWordWrap();
    void OnUpdateWordWrap(CCmdUI* pCmdUI);
    void OnFontSetting();
    void OnHelp();

    // Settings dialogs (editor/MURMOViewDialogs.cpp)
    void OnSpeechSetting();
    void OnWordRegister();
    void OnPageLayout();

    // Printing (editor/MURMOViewPrinting.cpp)
    bool OnPreparePrinting(CPrintInfo* pInfo) override;
    void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) override;
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;
    void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) override;
    void OnPrinterFont();

    const CFont& ScreenFont() const { return m_screenFont; }
    const CFont& PrinterFont() const { return m_printerFont; }

    // Whether this view's timer steps the reading.
    bool IsStepping() const { return m_context.engine.CurrentStepper() == this; }

protected:
    CFont m_screenFont;
    CFont m_printerFont;

private:
    void EndStepping() override;

    const EditorContext m_context;
    bool m_wrapOnBeforePrint = false;  // whether the view wrapped before the current job
};
