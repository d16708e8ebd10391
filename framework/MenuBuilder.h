#pragma once
// Turns the menu and accelerator resources into Qt menus and shortcuts, keeps every
// action that sends a command, and fills in the two lists that change while the program
// runs: the recent files of the File menu and the open windows of the Window menu.
#include <QKeySequence>
#include <QPointer>
#include <QString>
#include <map>
#include <vector>

class QAction;
class QMenu;
class QObject;
class CMDIFrameWnd;

class MenuBuilder {
public:
    // Actions send their commands through frame and show their prompts in its status bar;
    // menus and shortcuts are made children of frame.
    explicit MenuBuilder(CMDIFrameWnd& frame);

    // Builds the popups of menu resource idMenu (once) and returns them.
    const std::vector<QMenu*>& BuildMenu(unsigned idMenu);
    // Adds the shortcuts of accelerator table idAccel to the frame.
    void BuildAccelerators(unsigned idAccel);
    // An action that sends id when triggered, with the command's prompt and tool tip.
    QAction* MakeCommandAction(const QString& text, unsigned id, QObject* parent);

    std::vector<QMenu*> Menus(unsigned idMenu) const;
    // Every action that sends id (menu items and toolbar buttons).
    std::vector<QAction*> ActionsFor(unsigned id) const;
    // Every live command action with its command; entries of actions that are gone
    // (recent files and windows, rebuilt each time their menu opens) are dropped.
    std::vector<std::pair<unsigned, QAction*>> CommandActions();

    // Rebuilds the recent-file and window lists of menu if it holds them.
    void UpdateLists(QMenu* menu);

    // The command an action sends, 0 for none.
    static unsigned CommandOf(const QAction* action);
    // The greyed "最新のﾌｧｲﾙ" placeholder keeps its state whatever the route says.
    static bool IsPlaceholder(const QAction* action);
    // The first key of the accelerator tables that sends id; empty for none.
    static QKeySequence KeyOf(unsigned id);
    // Whether a key of the accelerator tables is key.
    static bool IsAcceleratorKey(const QKeySequence& key);

private:
    void UpdateRecentFiles(QMenu* menu);
    void UpdateWindowList(QMenu* menu);

    CMDIFrameWnd& m_frame;
    std::map<unsigned, std::vector<QMenu*>> m_menus;  // top-level popups per menu id
    std::multimap<unsigned, QPointer<QAction>> m_actions;
};
