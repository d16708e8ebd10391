#pragma once
// The main window: MDI frame with the toolbar and the status bar.
#include "framework/ControlBars.h"
#include "framework/Frame.h"

class CMainFrame : public CMDIFrameWnd {
public:
    CMainFrame();
    ~CMainFrame() override;

    bool PreCreateWindow(unsigned& style) override { return CMDIFrameWnd::PreCreateWindow(style); }
    int OnCreate() override;

    CStatusBar m_wndStatusBar;
    CToolBar m_wndToolBar;
};
