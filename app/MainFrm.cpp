/*
 * Builds the main window's toolbar and status bar after the base frame's own creation, giving up
 * with -1 at the first failure.
 */
#include "app/MainFrm.h"

#include "resources/ResourceIds.h"

namespace {

const unsigned kIndicators[] = {
    ID_SEPARATOR,  // message pane
    ID_INDICATOR_KANA, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL,
};

}  // namespace

CMainFrame::CMainFrame() = default;
CMainFrame::~CMainFrame() = default;

int CMainFrame::OnCreate() {
    if (CMDIFrameWnd::OnCreate() == -1) return -1;
    // The || skips loading the buttons when the bar itself failed.
    if (!m_wndToolBar.Create(this, CBRS_TOP, AFX_IDW_TOOLBAR) ||
        !m_wndToolBar.LoadToolBar(IDR_MAINFRAME))
        return -1;
    if (!m_wndStatusBar.Create(this, CBRS_BOTTOM, AFX_IDW_STATUS_BAR) ||
        !m_wndStatusBar.SetIndicators(kIndicators, static_cast<int>(std::size(kIndicators))))
        return -1;
    // ORed into the current style, so bits already set survive.
    m_wndToolBar.SetBarStyle(m_wndToolBar.GetBarStyle() | CBRS_TOOLTIPS | CBRS_FLYBY |
                             CBRS_FLOAT_MULTI | CBRS_SIZE_DYNAMIC);
    // Bar and frame both allow docking before the bar is docked.
    m_wndToolBar.EnableDocking(CBRS_ALIGN_ANY);
    EnableDocking(Qt::AllToolBarAreas);
    DockControlBar(&m_wndToolBar);
    return 0;
}
