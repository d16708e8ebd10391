#pragma once
// Frame windows: the MDI main window and the MDI child frames that hold one view each.
#include <QMainWindow>
#include <QMdiSubWindow>
#include <functional>
#include <memory>
#include <vector>

#include "framework/CmdTarget.h"

class QAction;
class QMdiArea;
class QMenu;
class CDocument;
class CView;
class CWinApp;
class CToolBar;
class CStatusBar;
class CommandStateUpdater;
class MdiLayout;
class MenuBuilder;

// The title as a window shows it: its "[*]" becomes "*" while the window is modified.
QString ShownTitle(const QWidget& window);

// Window style bits the frames look at.
constexpr unsigned WS_OVERLAPPEDWINDOW = 0x00CF0000;
constexpr unsigned FWS_ADDTOTITLE = 0x00008000;

class CMDIChildWnd : public QMdiSubWindow, public CCmdTarget {
public:
    CMDIChildWnd();
    ~CMDIChildWnd() override;

    virtual bool PreCreateWindow(unsigned& style) {
        (void)style;
        return true;
    }
    // Makes the view's window inside this frame; false when the view could not be made.
    bool CreateView(std::unique_ptr<CView> view, CDocument* doc);

    CView* GetActiveView() const { return m_view.get(); }
    CDocument* GetActiveDocument() const;
    // Commands go to the view, then its document, then this frame.
    bool OnCmdMsg(unsigned id, CCmdUI* pUpdate) override;

    // Title: the document's title, with ":n" when the document has several windows, and
    // the mark "*" while the document is modified.
    void OnUpdateFrameTitle();
    void SetWindowNumber(int n) { m_nWindow = n; }

    // Closes the frame (asking to save when it is the document's last window).
    void OnClose();
    // Destroys the frame and its view without asking.
    void DestroyFrame();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    std::unique_ptr<CView> m_view;
    int m_nWindow = 0;
    bool m_destroying = false;
};

class CFrameWnd : public QMainWindow, public CCmdTarget {
public:
    CFrameWnd();
    ~CFrameWnd() override;

    // Creates the window from resource id: runs OnCreate, then attaches the menu, the
    // accelerator table, the icon and the title string. False when OnCreate fails.
    virtual bool LoadFrame(unsigned idResource,
                           unsigned style = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE);
    virtual bool PreCreateWindow(unsigned& style) {
        (void)style;
        return true;
    }
    virtual int OnCreate() { return 0; }

    void SetMessageText(const QString& text);
    void SetMessageText(unsigned stringId);
    CStatusBar* GetStatusBar() const { return m_statusBar; }
    CToolBar* GetToolBar() const { return m_toolBar; }

    // Docking
    void EnableDocking(Qt::ToolBarAreas areas);
    void DockControlBar(CToolBar* bar, Qt::ToolBarArea area = Qt::TopToolBarArea);

    const QString& GetTitle() const { return m_strTitle; }

protected:
    // Status tips of menu items and toolbar buttons go to the message pane.
    bool event(QEvent* event) override;
    friend class CToolBar;
    friend class CStatusBar;
    CToolBar* m_toolBar = nullptr;
    CStatusBar* m_statusBar = nullptr;
    QString m_strTitle;
    unsigned m_style = 0;
};

// The main window. It wires its helpers, as a window class should, and does little
// itself: MenuBuilder makes the menus, shortcuts and command actions from the resources,
// CommandStateUpdater keeps those actions in step with the route, MdiLayout places the
// child windows. The frame holds the MDI area, routes commands, switches the menu bar
// between the frame's menu and the document menu, keeps the caption and closes the
// program.
class CMDIFrameWnd : public CFrameWnd {
public:
    CMDIFrameWnd();
    ~CMDIFrameWnd() override;

    bool LoadFrame(unsigned idResource,
                   unsigned style = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE) override;
    // Creates the MDI client area.
    int OnCreate() override;

    QMdiArea* MdiArea() const { return m_mdiArea; }
    CMDIChildWnd* MDIGetActive() const;
    CView* GetActiveView() const;
    CDocument* GetActiveDocument() const;
    void AddChild(CMDIChildWnd* child);
    void PlaceNewChild(CMDIChildWnd* child);
    std::vector<CMDIChildWnd*> Children() const;

    // The route: active child frame (view, document, frame), this frame, the application.
    bool OnCmdMsg(unsigned id, CCmdUI* pUpdate) override;
    // Runs command id when its current state is enabled; true when it ran.
    bool SendCommand(unsigned id);
    // The state the route gives id now.
    bool IsCommandEnabled(unsigned id);
    int CommandCheck(unsigned id);

    MenuBuilder& GetMenuBuilder() { return *m_menuBuilder; }
    // Brings every menu item and toolbar button up to date now.
    void OnIdleUpdateCmdUI();
    // Asks for that once the current events are handled (a view whose own state changed).
    void ScheduleIdleUpdate();

    // The document menu while a document is open, the frame's own menu otherwise.
    void OnUpdateMenu();
    unsigned CurrentMenuId() const { return m_currentMenu; }
    void SetDocumentMenu(unsigned idMenu) { m_docMenu = idMenu; }
    // Main-window caption.
    void OnUpdateFrameTitle();
    void ActivateChild(CMDIChildWnd* child);
    // Activation moves from the old view to the new one.
    void OnMDIActivate(CMDIChildWnd* child);
    void OnViewDestroyed(CView* view);

    // Every action that sends id (menu items and toolbar buttons).
    std::vector<QAction*> ActionsFor(unsigned id) const;
    std::vector<QMenu*> Menus(unsigned idMenu) const;

    // Window commands
    void OnWindowNew();
    void OnWindowCascade();
    void OnWindowTileHorz();
    void OnWindowTileVert();
    void OnWindowArrange();
    void OnBarCheck(unsigned id);
    void OnUpdateControlBarMenu(CCmdUI* ui);

    // Closing the main window: asks about modified documents, then closes them.
    void OnClose();
    // Runs when the main window closes, after the questions and before the documents
    // close: the program keeps what it remembers of them.
    void SetBeforeDocumentsClose(std::function<void()> action) {
        m_beforeDocumentsClose = std::move(action);
    }

    // Once the current events are handled, offers to read the active document's file
    // again if another program changed it.
    void ScheduleDiskCheck();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

private:
    void BuildMenu(unsigned idMenu);

    QMdiArea* m_mdiArea = nullptr;
    std::unique_ptr<MenuBuilder> m_menuBuilder;
    std::unique_ptr<CommandStateUpdater> m_commandState;
    std::unique_ptr<MdiLayout> m_layout;
    unsigned m_currentMenu = 0;
    unsigned m_frameMenu = 0;
    unsigned m_docMenu;
    bool m_closing = false;
    bool m_diskCheckPending = false;
    CView* m_activeView = nullptr;
    std::function<void()> m_beforeDocumentsClose;
};
