#pragma once
// The editor view: an edit view that receives the program's own commands.
#include "framework/EditView.h"
#include "framework/Font.h"

class CMURMODoc;

class CMURMOView : public CEditView {
public:
    CMURMOView();
    ~CMURMOView() override;

    CMURMODoc* GetDocument() const;

    bool PreCreateWindow(CREATESTRUCT& cs) override;
    int OnCreate(const CREATESTRUCT& cs) override;
    void OnActivateView(bool activate, CView* activateView, CView* deactiveView) override;
    void OnDraw() override {}

    // Printing without a dialog (the command-line print switches) and with one.
    void OnFilePrint();

    // Set by the first view created in the run.
    static bool s_dictionaryLoaded;

protected:
    CFont m_screenFont;
    CFont m_printerFont;
};
