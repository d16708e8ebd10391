#pragma once
// Views: the window inside a child frame that shows a document. Window timers are
// delivered to OnTimer.
#include <QWidget>
#include <map>
#include <memory>

#include "framework/CmdTarget.h"
#include "framework/OwnedWidget.h"
#include "framework/WindowTimer.h"

class CDC;
class CDocument;
class CMDIChildWnd;
class CPrintInfo;
class PrintPreview;

// The creation parameters a view may change before its window is made.
struct CREATESTRUCT {
    unsigned style = 0;
};

class CView : public CCmdTarget {
public:
    CView();
    ~CView() override;

    CDocument* GetDocument() const { return m_pDocument; }
    CMDIChildWnd* GetParentFrame() const { return m_pFrame; }
    QWidget* GetWidget() const { return m_widget; }

    // Window creation: PreCreateWindow may change the style or stop the creation, then
    // CreateWidget makes the window and OnCreate finishes it (-1 fails the creation).
    virtual bool PreCreateWindow(CREATESTRUCT& cs);
    virtual QWidget* CreateWidget(const CREATESTRUCT& cs, QWidget* parent);
    virtual int OnCreate(const CREATESTRUCT& cs);
    bool Create(CMDIChildWnd* frame, CDocument* doc);

    virtual void OnInitialUpdate() {}
    virtual void OnActivateView(bool activate, CView* activateView, CView* deactiveView);
    virtual void OnDraw() {}

    // Window timers (WindowTimer): SetTimer replaces a timer of the same id; intervals
    // below MIN_TIMER_INTERVAL_MS are raised to it.
    unsigned SetTimer(unsigned id, unsigned elapseMs);
    bool KillTimer(unsigned id);
    bool HasTimer(unsigned id) const { return m_timers.count(id) != 0; }
    // The interval a running timer ticks at, -1 when there is none of that id.
    int TimerIntervalMs(unsigned id) const;
    virtual void OnTimer(unsigned id) { (void)id; }

    // Printing (framework/Printing.cpp). The print and preview commands call, in order,
    // OnPreparePrinting, OnBeginPrinting, OnPrepareDC and OnPrint for each page, and
    // OnEndPrinting (for the preview when it closes).
    virtual bool OnPreparePrinting(CPrintInfo* pInfo);
    virtual void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo);
    // Without a known last page only page 1 is printed.
    virtual void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo);
    virtual void OnPrint(CDC* pDC, CPrintInfo* pInfo);
    virtual void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo);
    // Finds the printer and shows the print dialog, except for preview and direct jobs;
    // false when there is no printer or the user cancelled.
    bool DoPreparePrinting(CPrintInfo* pInfo);

    // Commands 57607 (print), 57608 (print without the dialog) and 57609 (preview).
    void OnFilePrint();
    void OnFilePrintDirect();
    void OnFilePrintPreview();
    // The preview that shows this view's pages, or nullptr.
    PrintPreview* GetPrintPreview() const { return m_preview.get(); }
    void EndPrintPreview();

protected:
private:
    friend class CDocument;
    CDocument* m_pDocument = nullptr;
    CMDIChildWnd* m_pFrame = nullptr;
    OwnedWidget<QWidget> m_widget;
    std::map<unsigned, std::unique_ptr<WindowTimer>> m_timers;
    std::unique_ptr<PrintPreview> m_preview;
};
