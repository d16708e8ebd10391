#include "framework/Frame.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QStatusTipEvent>
#include <QTimer>
#include <algorithm>
#include <functional>

#include "framework/CommandStateUpdater.h"
#include "framework/ControlBars.h"
#include "framework/DocTemplate.h"
#include "framework/Document.h"
#include "framework/Gui.h"
#include "framework/MdiLayout.h"
#include "framework/MenuBuilder.h"
#include "framework/View.h"
#include "framework/WinApp.h"
#include "resources/ResourceIds.h"
#include "resources/Resources.h"

namespace {

// The prompt of a command: its string up to the first line feed.
QString PromptOf(unsigned id) {
    // "Opens a file\nOpen" gives "Opens a file"; a string without a line feed comes back whole.
    return LoadString(id).section(QLatin1Char('\n'), 0, 0);
}

// Keeps the active document window active (and highlighted) when another program takes
// the focus, so that the caption keeps its title: activation moves only from one child
// window to another. The MDI area would deactivate its window on both the window's and
// the application's deactivation; the first is held back, after the second the window
// is made active again.
class KeepActiveChild : public QObject {
public:
    // The area is the parent, so Qt deletes this filter together with it and nobody has to keep
    // the pointer.
    KeepActiveChild(QMdiArea* area, std::function<QMdiSubWindow*()> active)
        : QObject(area), m_area(area), m_active(std::move(active)) {
        area->installEventFilter(this);
        qApp->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Returning true swallows the event, so the area never learns that its window lost
        // activation.
        if (watched == m_area && event->type() == QEvent::WindowDeactivate) return true;
        if (watched == qApp && event->type() == QEvent::ApplicationDeactivate)
            QTimer::singleShot(0, m_area, [this] {
                // The child is looked up when the timer fires, after the area has handled the
                // deactivation. If the area still has an active window by then, nothing is done.
                if (QMdiSubWindow* child = m_active(); child && !m_area->activeSubWindow())
                    m_area->setActiveSubWindow(child);
            });
        // Events of the whole application pass through here, so whatever is not held back above
        // must go on to its receiver.
        return false;
    }

private:
    QMdiArea* m_area;
    std::function<QMdiSubWindow*()> m_active;
};

// Qt shows "[*]" as the modified mark; one that is part of a name is written twice.
QString EscapeModifiedMark(QString title) {
    return title.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
}

}  // namespace

QString ShownTitle(const QWidget& window) {
    QString title = window.windowTitle();
    const QString mark = window.isWindowModified() ? QStringLiteral("*") : QString();
    QString shown;
    for (qsizetype i = 0; i < title.size();) {
        if (title.mid(i, 6) == QStringLiteral("[*][*]")) {
            shown += QStringLiteral("[*]");
            i += 6;
        } else if (title.mid(i, 3) == QStringLiteral("[*]")) {
            shown += mark;
            i += 3;
        } else {
            shown += title[i++];
        }
    }
    return shown;
}

// ---------------------------------------------------------------------------------
// CMDIChildWnd

CMDIChildWnd::CMDIChildWnd() {
    setAttribute(Qt::WA_DeleteOnClose, false);
    // The window menu of a child window closes it with Ctrl+W too, the key of the frame's
    // own 閉じる: two actions on one key make Qt refuse both. The frame's keys stay with
    // the frame; the window menu keeps the others (Ctrl+F4).
    if (QMenu* menu = systemMenu())
        for (QAction* action : menu->actions()) {
            QList<QKeySequence> keys = action->shortcuts();
            keys.removeIf(
                [](const QKeySequence& key) { return MenuBuilder::IsAcceleratorKey(key); });
            action->setShortcuts(keys);
        }
}

CMDIChildWnd::~CMDIChildWnd() {
    // Destroys the view while the frame's other members still exist. After DestroyFrame the
    // pointer is already null and this does nothing.
    m_view.reset();
}

// m_view is set last, so GetActiveView still returns null while the view's Create runs. When
// Create fails, the view is destroyed on return and the frame stays without one.
bool CMDIChildWnd::CreateView(std::unique_ptr<CView> view, CDocument* doc) {
    if (!view || !view->Create(this, doc)) return false;
    setWidget(view->GetWidget());
    m_view = std::move(view);
    return true;
}

// Null before CreateView has succeeded and again once DestroyFrame has released the view.
CDocument* CMDIChildWnd::GetActiveDocument() const {
    return m_view ? m_view->GetDocument() : nullptr;
}

bool CMDIChildWnd::OnCmdMsg(unsigned id, CCmdUI* pUpdate) {
    // The first target that returns true ends the search, so a view's handler hides one for the
    // same id in the document. With pUpdate null the command runs; otherwise its state is asked
    // for.
    if (m_view && m_view->OnCmdMsg(id, pUpdate)) return true;
    if (CDocument* doc = GetActiveDocument())
        if (doc->OnCmdMsg(id, pUpdate)) return true;
    return CCmdTarget::OnCmdMsg(id, pUpdate);
}

void CMDIChildWnd::OnUpdateFrameTitle() {
    CDocument* doc = GetActiveDocument();
    QString title = doc ? doc->GetTitle() : QString();
    if (m_nWindow > 0) title += QLatin1Char(':') + QString::number(m_nWindow);
    setWindowModified(doc && doc->IsModified());
    setWindowTitle(title.isEmpty() ? QString() : EscapeModifiedMark(title) + QStringLiteral("[*]"));
    // A screen reader names the text by its window.
    if (CView* view = GetActiveView(); view && view->GetWidget())
        view->GetWidget()->setAccessibleName(title);
    if (auto* main = AfxGetMainWnd()) main->OnUpdateFrameTitle();
}

void CMDIChildWnd::closeEvent(QCloseEvent* event) {
    // Closing destroys this window and its view; do it once the event is over.
    event->ignore();
    // The frame is the timer's context object, so the call is dropped if the frame is deleted
    // before it fires.
    if (!m_destroying) QTimer::singleShot(0, this, [this] { OnClose(); });
}

void CMDIChildWnd::OnClose() {
    if (m_destroying) return;
    CDocument* doc = GetActiveDocument();
    // A refusal here, such as a cancelled question, leaves the frame and its view untouched.
    if (doc && !doc->CanCloseFrame(this)) return;
    // The document closes only if none of its views sits in another frame. With one view here and
    // one elsewhere, last is false and just this frame goes.
    bool last = doc && std::all_of(doc->Views().begin(), doc->Views().end(),
                                   [this](CView* v) { return v->GetParentFrame() == this; });
    if (last)
        doc->OnCloseDocument();  // destroys this frame too
    else
        DestroyFrame();
}

void CMDIChildWnd::DestroyFrame() {
    if (m_destroying) return;
    // Set before the teardown starts, so that a close or destroy request arriving in the middle of
    // it returns at its own check.
    m_destroying = true;
    CMDIFrameWnd* main = AfxGetMainWnd();
    // Needs the view alive, since OnViewDestroyed still calls it; it also clears the main frame's
    // pointer before that would dangle.
    if (m_view && main) main->OnViewDestroyed(m_view.get());
    // Fetched before the reset below, because GetActiveDocument reads the document through the
    // view.
    CDocument* doc = GetActiveDocument();
    m_view.reset();  // removes the view from its document
    if (doc) doc->UpdateFrameCounts();
    // Takes the frame out of the area's list, so Children() no longer counts it when the menu is
    // chosen below. The area does not delete a removed window, hence the deleteLater.
    if (QMdiArea* area = mdiArea()) area->removeSubWindow(this);
    hide();
    // Deferred, because OnClose and other callers may still be running inside this object.
    deleteLater();
    if (main) {
        // After the last child has gone, this brings back the frame's own menu.
        main->OnUpdateMenu();
        main->OnUpdateFrameTitle();
        main->ScheduleIdleUpdate();
    }
}

// ---------------------------------------------------------------------------------
// CFrameWnd

CFrameWnd::CFrameWnd() = default;
CFrameWnd::~CFrameWnd() = default;

bool CFrameWnd::LoadFrame(unsigned idResource, unsigned style) {
    m_style = style;
    // PreCreateWindow receives m_style by reference, so an override can change the bits that the
    // caption code reads later, or stop the creation by returning false.
    if (!PreCreateWindow(m_style)) return false;
    if (OnCreate() != 0) return false;
    setWindowIcon(LoadAppIcon(idResource));
    // m_strTitle stays the bare title; OnUpdateFrameTitle starts from it each time instead of
    // appending to the caption on screen.
    m_strTitle = LoadString(idResource);
    setWindowTitle(m_strTitle);
    return true;
}

void CFrameWnd::SetMessageText(const QString& text) {
    // Without a status bar the text is dropped.
    if (m_statusBar) m_statusBar->SetMessage(text);
}

void CFrameWnd::SetMessageText(unsigned stringId) {
    SetMessageText(PromptOf(stringId));
}

bool CFrameWnd::event(QEvent* event) {
    if (event->type() == QEvent::StatusTip) {
        SetMessageText(static_cast<QStatusTipEvent*>(event)->tip());
        // The tip counts as handled, so QMainWindow's own treatment of it does not run.
        return true;
    }
    return QMainWindow::event(event);
}

bool CMDIFrameWnd::event(QEvent* event) {
    // Back from another program, which may have changed the active document's file.
    if (event->type() == QEvent::WindowActivate) ScheduleDiskCheck();
    // The event goes on through CFrameWnd, which still has to pick out the status tips.
    return CFrameWnd::event(event);
}

void CMDIFrameWnd::ScheduleDiskCheck() {
    // After the activation is over: a question asked in the middle of it would move the
    // activation again.
    if (m_diskCheckPending) return;
    // Switching programs and switching documents can both ask for a check; while one is queued,
    // further requests add nothing.
    m_diskCheckPending = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the check, so that a request made while its question is open can queue a
        // new one.
        m_diskCheckPending = false;
        if (m_closing) return;
        // Looked up when the timer fires: if the user has changed windows since, the document now
        // active is checked.
        if (CDocument* doc = GetActiveDocument()) doc->OfferReloadIfChangedOnDisk();
    });
}

void CFrameWnd::EnableDocking(Qt::ToolBarAreas) {
    setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowTabbedDocks);
}

void CFrameWnd::DockControlBar(CToolBar* bar, Qt::ToolBarArea area) {
    addToolBar(area, bar);
}

// ---------------------------------------------------------------------------------
// CMDIFrameWnd

CMDIFrameWnd::CMDIFrameWnd()
    : m_menuBuilder(std::make_unique<MenuBuilder>(*this)),
      m_commandState(std::make_unique<CommandStateUpdater>(*this, *m_menuBuilder)),
      m_docMenu(IDR_MURMOTYPE) {
    // The main frame comes after the active child in the route, so these handlers run only if the
    // view, document and child frame did not take the id.
    OnCommand(ID_WINDOW_NEW, this, &CMDIFrameWnd::OnWindowNew);
    OnCommand(ID_WINDOW_CASCADE, this, &CMDIFrameWnd::OnWindowCascade);
    OnCommand(ID_WINDOW_TILE_HORZ, this, &CMDIFrameWnd::OnWindowTileHorz);
    OnCommand(ID_WINDOW_TILE_VERT, this, &CMDIFrameWnd::OnWindowTileVert);
    OnCommand(ID_WINDOW_ARRANGE, this, &CMDIFrameWnd::OnWindowArrange);
    for (unsigned id : {ID_WINDOW_NEW, ID_WINDOW_CASCADE, ID_WINDOW_TILE_HORZ, ID_WINDOW_TILE_VERT,
                        ID_WINDOW_ARRANGE})
        OnUpdateCommandUI(id, [this](CCmdUI* ui) { ui->Enable(MDIGetActive() != nullptr); });
    for (unsigned id : {ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR}) {
        // id is captured by value because the loop variable is gone when the command arrives.
        OnCommand(id, [this, id] { OnBarCheck(id); });
        OnUpdateCommandUI(id, this, &CMDIFrameWnd::OnUpdateControlBarMenu);
    }
}

// Children() returns a copy of the list, so DestroyFrame can remove windows from the area while
// the loop runs.
CMDIFrameWnd::~CMDIFrameWnd() {
    // Child frames go first, while the helpers are here: their views reach back to
    // documents and to this frame.
    for (CMDIChildWnd* child : Children()) child->DestroyFrame();
    m_commandState->FollowView(nullptr);
}

int CMDIFrameWnd::OnCreate() {
    m_mdiArea = new QMdiArea(this);
    m_mdiArea->setObjectName(QStringLiteral("MDIClient"));
    setCentralWidget(m_mdiArea);
    // Scroll bars appear when child windows reach beyond the area, as on a desktop.
    m_mdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The callback reads m_activeView at the time of the call, so it follows later activations.
    new KeepActiveChild(m_mdiArea, [this]() -> QMdiSubWindow* {
        return m_activeView ? m_activeView->GetParentFrame() : nullptr;
    });
    m_layout = std::make_unique<MdiLayout>(*m_mdiArea);
    // Qt sends null when no child window is active; the cast keeps it null and OnMDIActivate then
    // leaves the active view as it was.
    QObject::connect(m_mdiArea, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* sub) {
        OnMDIActivate(dynamic_cast<CMDIChildWnd*>(sub));
    });
    // LoadFrame takes any other value as failure.
    return 0;
}

bool CMDIFrameWnd::LoadFrame(unsigned idResource, unsigned style) {
    // The base class runs OnCreate and loads the title, which the menu and caption steps below
    // rely on.
    if (!CFrameWnd::LoadFrame(idResource, style)) return false;
    m_frameMenu = idResource;
    BuildMenu(idResource);
    // When both ids are equal, one build serves both. A different document menu has to be set
    // before this point, since menus are built here and not in OnUpdateMenu.
    if (m_docMenu != idResource) BuildMenu(m_docMenu);
    m_menuBuilder->BuildAccelerators(idResource);
    m_menuBuilder->BuildAccelerators(IDR_DESKTOP_KEYS);
    OnUpdateMenu();
    OnUpdateFrameTitle();
    return true;
}

void CMDIFrameWnd::BuildMenu(unsigned idMenu) {
    for (QMenu* menu : m_menuBuilder->BuildMenu(idMenu)) {
        // The lists first, so that their new items get their state with the others.
        QObject::connect(menu, &QMenu::aboutToShow, this, [this, menu] {
            m_menuBuilder->UpdateLists(menu);
            m_commandState->RefreshMenu(menu);
        });
        // Pointing at items puts their tips into the status bar; closing the menu brings back the
        // idle display.
        QObject::connect(menu, &QMenu::aboutToHide, this, [this] {
            if (m_statusBar) m_statusBar->ShowIdle();
        });
    }
}

std::vector<QMenu*> CMDIFrameWnd::Menus(unsigned idMenu) const {
    return m_menuBuilder->Menus(idMenu);
}

std::vector<QAction*> CMDIFrameWnd::ActionsFor(unsigned id) const {
    return m_menuBuilder->ActionsFor(id);
}

void CMDIFrameWnd::AddChild(CMDIChildWnd* child) {
    m_mdiArea->addSubWindow(child);
    // The caption depends on whether the child is maximized, so it is rebuilt on each change of
    // window state.
    QObject::connect(child, &QMdiSubWindow::windowStateChanged, this,
                     [this] { OnUpdateFrameTitle(); });
}

void CMDIFrameWnd::PlaceNewChild(CMDIChildWnd* child) {
    m_layout->PlaceNew(child);
}

std::vector<CMDIChildWnd*> CMDIFrameWnd::Children() const {
    std::vector<CMDIChildWnd*> result;
    // The area does not exist until OnCreate has run.
    if (!m_mdiArea) return result;
    // Creation order does not change when the user activates another window.
    for (QMdiSubWindow* sub : m_mdiArea->subWindowList(QMdiArea::CreationOrder))
        if (auto* child = dynamic_cast<CMDIChildWnd*>(sub)) result.push_back(child);
    return result;
}

CMDIChildWnd* CMDIFrameWnd::MDIGetActive() const {
    if (!m_mdiArea) return nullptr;
    // The current window also when the program is not the active application.
    auto* child = dynamic_cast<CMDIChildWnd*>(m_mdiArea->currentSubWindow());
    // Falls back to the frame of the last active view, then to a lone child. With two children and
    // neither a current window nor a remembered view, the result is null.
    if (!child && m_activeView) child = m_activeView->GetParentFrame();
    if (!child) {
        std::vector<CMDIChildWnd*> children = Children();
        if (children.size() == 1) child = children.front();
    }
    return child;
}

CView* CMDIFrameWnd::GetActiveView() const {
    CMDIChildWnd* child = MDIGetActive();
    return child ? child->GetActiveView() : nullptr;
}

CDocument* CMDIFrameWnd::GetActiveDocument() const {
    CMDIChildWnd* child = MDIGetActive();
    return child ? child->GetActiveDocument() : nullptr;
}

void CMDIFrameWnd::ActivateChild(CMDIChildWnd* child) {
    if (!child) return;
    m_mdiArea->setActiveSubWindow(child);
    // Qt emits no signal when the window is already active, so the switch is made here directly.
    // If the signal did come, this second call finds the view unchanged and merely refreshes the
    // caption and command states.
    OnMDIActivate(child);
}

void CMDIFrameWnd::OnMDIActivate(CMDIChildWnd* child) {
    CView* view = child ? child->GetActiveView() : nullptr;
    // A null child does not clear m_activeView, so the view stays active while the area has no
    // active window. Activating the same view again skips the switch too.
    if (child && view != m_activeView) {
        CView* old = m_activeView;
        // Stored before the callbacks below, so that code they call already sees the new view. The
        // old view is then told before the new one.
        m_activeView = view;
        // Notes about the document that was active go with it.
        if (old && m_statusBar) m_statusBar->ShowIdle();
        m_commandState->FollowView(view);
        if (old) old->OnActivateView(false, view, old);
        if (view) {
            view->OnActivateView(true, view, old);
            if (QWidget* widget = view->GetWidget()) widget->setFocus();
            ScheduleDiskCheck();
        }
    }
    OnUpdateFrameTitle();
    m_commandState->Schedule();
}

void CMDIFrameWnd::OnViewDestroyed(CView* view) {
    // Destroying a background window leaves the active view and the status panes alone.
    if (m_activeView != view) return;
    m_activeView = nullptr;
    if (m_statusBar) m_statusBar->SetDocumentPanes(QString(), QString());
    m_commandState->FollowView(nullptr);
    // The view is still alive here, because DestroyFrame releases it after this call.
    view->OnActivateView(false, nullptr, view);
}

bool CMDIFrameWnd::OnCmdMsg(unsigned id, CCmdUI* pUpdate) {
    if (CMDIChildWnd* child = MDIGetActive())
        if (child->OnCmdMsg(id, pUpdate)) return true;
    if (CCmdTarget::OnCmdMsg(id, pUpdate)) return true;
    if (CWinApp* app = AfxGetApp()) return app->OnCmdMsg(id, pUpdate);
    return false;
}

bool CMDIFrameWnd::IsCommandEnabled(unsigned id) {
    CCmdUI ui(id);
    // A command that nobody on the route answers counts as disabled, whatever the initial value of
    // m_enabled.
    return OnCmdMsg(id, &ui) && ui.m_enabled;
}

int CMDIFrameWnd::CommandCheck(unsigned id) {
    CCmdUI ui(id);
    // The result is ignored: without an answer, m_check keeps its initial value.
    OnCmdMsg(id, &ui);
    return ui.m_check;
}

bool CMDIFrameWnd::SendCommand(unsigned id) {
    // A disabled command does nothing, whether it comes from a menu, a button or a key.
    if (!IsCommandEnabled(id)) return false;
    // Null instead of a CCmdUI makes the same route run the command.
    OnCmdMsg(id, nullptr);
    // The command may have changed what other commands can do, so their states are refreshed
    // afterwards.
    m_commandState->Schedule();
    return true;
}

void CMDIFrameWnd::OnIdleUpdateCmdUI() {
    m_commandState->RefreshAll();
}

void CMDIFrameWnd::ScheduleIdleUpdate() {
    m_commandState->Schedule();
}

void CMDIFrameWnd::OnUpdateMenu() {
    unsigned wanted = Children().empty() ? m_frameMenu : m_docMenu;
    // Nothing to do when the right menu is already showing; an empty bar is filled in any case.
    if (wanted == m_currentMenu && !menuBar()->actions().isEmpty()) return;
    m_currentMenu = wanted;
    // Clearing takes the menus off the bar without deleting them, so they can be added again at
    // the next switch.
    menuBar()->clear();
    for (QMenu* menu : Menus(wanted)) menuBar()->addMenu(menu);
}

void CMDIFrameWnd::OnUpdateFrameTitle() {
    QString title = m_strTitle;
    bool modified = false;
    if (m_style & FWS_ADDTOTITLE) {
        CMDIChildWnd* child = MDIGetActive();
        // The child's title keeps its mark "[*]"; this window shows it by its own flag.
        // A maximised child puts its title in the caption itself.
        if (child && !child->isMaximized() && !child->windowTitle().isEmpty())
            title = EscapeModifiedMark(title) + QStringLiteral(" - ") + child->windowTitle();
        modified = child && child->isWindowModified();
    }
    if (windowTitle() != title) setWindowTitle(title);
    if (windowTitle().contains(QStringLiteral("[*]")) || !modified) setWindowModified(modified);
}

void CMDIFrameWnd::OnWindowNew() {
    CMDIChildWnd* active = MDIGetActive();
    CDocument* doc = active ? active->GetActiveDocument() : nullptr;
    // A further window is made by the document's template, so without one the command does
    // nothing.
    if (!doc || !doc->GetDocTemplate()) return;
    CMDIChildWnd* frame = doc->GetDocTemplate()->CreateNewFrame(doc, active);
    if (!frame) {
        AfxMessageBox(AFX_IDP_COMMAND_FAILURE);
        return;
    }
    doc->GetDocTemplate()->InitialUpdateFrame(frame, doc);
}

void CMDIFrameWnd::OnWindowCascade() {
    m_layout->Cascade();
}

void CMDIFrameWnd::OnWindowTileHorz() {
    m_layout->Tile(true);
}

void CMDIFrameWnd::OnWindowTileVert() {
    m_layout->Tile(false);
}

void CMDIFrameWnd::OnWindowArrange() {
    m_layout->ArrangeIcons();
}

void CMDIFrameWnd::OnBarCheck(unsigned id) {
    QWidget* bar = id == ID_VIEW_TOOLBAR ? static_cast<QWidget*>(m_toolBar)
                                         : static_cast<QWidget*>(m_statusBar);
    // isHidden reports whether the bar itself was hidden; isVisible would also be false while the
    // main window is not shown, and the toggle would then go the wrong way.
    if (bar) bar->setVisible(bar->isHidden());
}

void CMDIFrameWnd::OnUpdateControlBarMenu(CCmdUI* ui) {
    QWidget* bar = ui->m_nID == ID_VIEW_TOOLBAR ? static_cast<QWidget*>(m_toolBar)
                                                : static_cast<QWidget*>(m_statusBar);
    // A bar that was never created gives a disabled, unchecked item.
    ui->Enable(bar != nullptr);
    ui->SetCheck(bar && !bar->isHidden() ? 1 : 0);
}

void CMDIFrameWnd::closeEvent(QCloseEvent* event) {
    // Asks about modified documents; any cancel keeps the program running.
    CWinApp* app = AfxGetApp();
    if (!m_closing && app && !app->SaveAllModified()) {
        event->ignore();
        return;
    }
    if (m_beforeDocumentsClose) m_beforeDocumentsClose();
    if (app) app->CloseAllDocuments(false);
    m_closing = true;
    event->accept();
    QCoreApplication::exit(0);
}

void CMDIFrameWnd::OnClose() {
    // Clears the flag so that closeEvent, which close() triggers, asks about modified documents.
    m_closing = false;
    close();
}
