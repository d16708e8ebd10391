#pragma once
// Keeps menu items and toolbar buttons in step with what the update handlers along the
// command route say. A refresh is asked for by its cause and runs once, when the events
// at hand are handled:
//   - a command was carried out;
//   - another child window became active, or one opened or closed;
//   - the active view's selection, text, modified flag or undo and redo availability
//     changed (cut, copy, undo, find);
//   - the clipboard changed (paste);
//   - a view's own state changed (speaking), told by the view.
// A menu is refreshed as it opens. The status bar's lock-key indicators are read when a
// refresh runs and when KeyIndicatorWatch says they may have changed. Nothing is polled:
// an idle program runs no timer.
#include <QMetaObject>
#include <memory>
#include <vector>

class QAction;
class QMenu;
class QTimer;
class CMDIFrameWnd;
class CView;
class KeyIndicatorWatch;
class MenuBuilder;

class CommandStateUpdater {
public:
    CommandStateUpdater(CMDIFrameWnd& frame, MenuBuilder& actions);
    ~CommandStateUpdater();

    // Refreshes every command action and the indicators now.
    void RefreshAll();
    // Refreshes the command items of menu, before it is shown.
    void RefreshMenu(QMenu* menu);
    // Asks for a refresh once the current events are handled; several asks make one.
    void Schedule();
    // Command state now follows view (nullptr: no view is active).
    void FollowView(CView* view);

private:
    void ApplyState(QAction* action, unsigned id);

    CMDIFrameWnd& m_frame;
    MenuBuilder& m_actions;
    std::unique_ptr<QTimer> m_pending;
    std::unique_ptr<KeyIndicatorWatch> m_indicators;
    std::vector<QMetaObject::Connection> m_viewConnections;
};
