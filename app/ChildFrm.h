#pragma once
// The MDI child window that holds one editor view.
#include "framework/Frame.h"

class CChildFrame : public CMDIChildWnd {
public:
    CChildFrame();
    ~CChildFrame() override;
    bool PreCreateWindow(unsigned& style) override { return CMDIChildWnd::PreCreateWindow(style); }
};
