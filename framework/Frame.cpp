#include "framework/Frame.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QTimer>
#include <algorithm>

#include "framework/ControlBars.h"
#include "framework/DocTemplate.h"
#include "framework/Document.h"
#include "framework/Gui.h"
#include "framework/View.h"
#include "framework/WinApp.h"
#include "resources/ResourceIds.h"
#include "resources/Resources.h"

namespace {

const char* const kCommandProperty = "murmoCommand";
const char* const kPlaceholderProperty = "murmoRecentPlaceholder";
const char* const kRecentItemProperty = "murmoRecentItem";
const char* const kWindowItemProperty = "murmoWindowItem";

// The prompt (before the first line feed) and the tool tip (after it) of a command.
QString PromptOf(unsigned id) {
    return LoadString(id).section(QLatin1Char('\n'), 0, 0);
}
QString ToolTipOf(unsigned id) {
    return LoadString(id).section(QLatin1Char('\n'), 1, 1);
}

QString EscapeMnemonic(QString text) {
    return text.replace(QLatin1Char('&'), QLatin1String("&&"));
}

}  // namespace

// ---------------------------------------------------------------------------------
// CMDIChildWnd

CMDIChildWnd::CMDIChildWnd() {
    setAttribute(Qt::WA_DeleteOnClose, false);
}

CMDIChildWnd::~CMDIChildWnd() {
    m_view.reset();
}

bool CMDIChildWnd::CreateView(std::unique_ptr<CView> view, CDocument* doc) {
    if (!view || !view->Create(this, doc)) return false;
    setWidget(view->GetWidget());
    m_view = std::move(view);
    return true;
}

void CMDIChildWnd::RecalcLayout() {
    if (QWidget* w = widget()) {
        w->updateGeometry();
        w->update();
    }
}

CDocument* CMDIChildWnd::GetActiveDocument() const {
    return m_view ? m_view->GetDocument() : nullptr;
}

bool CMDIChildWnd::OnCmdMsg(unsigned id, CCmdUI* pUpdate) {
    if (m_view && m_view->OnCmdMsg(id, pUpdate)) return true;
    if (CDocument* doc = GetActiveDocument())
        if (doc->OnCmdMsg(id, pUpdate)) return true;
    return CCmdTarget::OnCmdMsg(id, pUpdate);
}

void CMDIChildWnd::OnUpdateFrameTitle() {
    CDocument* doc = GetActiveDocument();
    QString title = doc ? doc->GetTitle() : QString();
    if (m_nWindow > 0) title += QLatin1Char(':') + QString::number(m_nWindow);
    setWindowTitle(title);
    if (auto* main = AfxGetMainWnd()) main->OnUpdateFrameTitle();
}

void CMDIChildWnd::closeEvent(QCloseEvent* event) {
    // Closing destroys this window and its view; do it once the event is over.
    event->ignore();
    if (!m_destroying) QTimer::singleShot(0, this, [this] { OnClose(); });
}

void CMDIChildWnd::OnClose() {
    if (m_destroying) return;
    CDocument* doc = GetActiveDocument();
    if (doc && !doc->CanCloseFrame(this)) return;
    bool last = doc && std::all_of(doc->Views().begin(), doc->Views().end(),
                                   [this](CView* v) { return v->GetParentFrame() == this; });
    if (last)
        doc->OnCloseDocument();  // destroys this frame too
    else
        DestroyFrame();
}

void CMDIChildWnd::DestroyFrame() {
    if (m_destroying) return;
    m_destroying = true;
    CMDIFrameWnd* main = AfxGetMainWnd();
    if (m_view && main) main->OnViewDestroyed(m_view.get());
    CDocument* doc = GetActiveDocument();
    m_view.reset();  // removes the view from its document
    if (doc) doc->UpdateFrameCounts();
    if (QMdiArea* area = mdiArea()) area->removeSubWindow(this);
    hide();
    deleteLater();
    if (main) {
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
    if (!PreCreateWindow(m_style)) return false;
    if (OnCreate() != 0) return false;
    setWindowIcon(LoadAppIcon(idResource));
    m_strTitle = LoadString(idResource);
    setWindowTitle(m_strTitle);
    return true;
}

void CFrameWnd::SetMessageText(const QString& text) {
    if (m_statusBar) m_statusBar->SetMessage(text);
}

void CFrameWnd::SetMessageText(unsigned stringId) {
    SetMessageText(PromptOf(stringId));
}

void CFrameWnd::EnableDocking(Qt::ToolBarAreas) {
    setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowTabbedDocks);
}

void CFrameWnd::DockControlBar(CToolBar* bar, Qt::ToolBarArea area) {
    addToolBar(area, bar);
}

// ---------------------------------------------------------------------------------
// CMDIFrameWnd

CMDIFrameWnd::CMDIFrameWnd() {
    OnCommand(ID_WINDOW_NEW, this, &CMDIFrameWnd::OnWindowNew);
    OnCommand(ID_WINDOW_CASCADE, this, &CMDIFrameWnd::OnWindowCascade);
    OnCommand(ID_WINDOW_TILE_HORZ, this, &CMDIFrameWnd::OnWindowTileHorz);
    OnCommand(ID_WINDOW_TILE_VERT, this, &CMDIFrameWnd::OnWindowTileVert);
    OnCommand(ID_WINDOW_ARRANGE, this, &CMDIFrameWnd::OnWindowArrange);
    for (unsigned id : {ID_WINDOW_NEW, ID_WINDOW_CASCADE, ID_WINDOW_TILE_HORZ, ID_WINDOW_TILE_VERT,
                        ID_WINDOW_ARRANGE})
        OnUpdateCommandUI(id, [this](CCmdUI* ui) { ui->Enable(MDIGetActive() != nullptr); });
    for (unsigned id : {ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR}) {
        OnCommand(id, [this, id] { OnBarCheck(id); });
        OnUpdateCommandUI(id, this, &CMDIFrameWnd::OnUpdateControlBarMenu);
    }

    m_idleTimer = new QTimer(this);
    m_idleTimer->setSingleShot(true);
    m_idleTimer->setInterval(0);
    QObject::connect(m_idleTimer, &QTimer::timeout, this, [this] { OnIdleUpdateCmdUI(); });
    // Lock keys and timer-driven state change without input to this window.
    m_indicatorTimer = new QTimer(this);
    m_indicatorTimer->setInterval(250);
    QObject::connect(m_indicatorTimer, &QTimer::timeout, this, [this] { OnIdleUpdateCmdUI(); });
    m_indicatorTimer->start();
    qApp->installEventFilter(this);
    QObject::connect(QApplication::clipboard(), &QClipboard::dataChanged, this,
                     [this] { ScheduleIdleUpdate(); });
}

CMDIFrameWnd::~CMDIFrameWnd() {
    qApp->removeEventFilter(this);
    // Child frames go first: their views reach back to documents and to this frame.
    for (CMDIChildWnd* child : Children()) delete child;
}

int CMDIFrameWnd::OnCreate() {
    m_mdiArea = new QMdiArea(this);
    m_mdiArea->setObjectName(QStringLiteral("MDIClient"));
    setCentralWidget(m_mdiArea);
    QObject::connect(m_mdiArea, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* sub) {
        OnMDIActivate(dynamic_cast<CMDIChildWnd*>(sub));
    });
    return 0;
}

bool CMDIFrameWnd::LoadFrame(unsigned idResource, unsigned style) {
    if (!CFrameWnd::LoadFrame(idResource, style)) return false;
    m_frameMenu = idResource;
    BuildMenu(idResource);
    if (m_docMenu != idResource) BuildMenu(m_docMenu);
    BuildAccelerators(idResource);
    OnUpdateMenu();
    OnUpdateFrameTitle();
    return true;
}

QAction* CMDIFrameWnd::MakeCommandAction(const QString& text, unsigned id, QObject* parent) {
    auto* action = new QAction(text, parent);
    action->setProperty(kCommandProperty, id);
    QString prompt = PromptOf(id);
    action->setStatusTip(prompt);
    QString tip = ToolTipOf(id);
    if (!tip.isEmpty()) action->setToolTip(tip);
    QObject::connect(action, &QAction::triggered, this, [this, id] { SendCommand(id); });
    QObject::connect(action, &QAction::hovered, this, [this, prompt] { SetMessageText(prompt); });
    m_actions.emplace(id, action);
    return action;
}

void CMDIFrameWnd::BuildMenu(unsigned idMenu) {
    const MenuDef* def = FindMenu(idMenu);
    if (!def || m_menus.count(idMenu)) return;
    std::vector<QMenu*>& popups = m_menus[idMenu];
    QMenu* current = nullptr;
    for (int i = 0; i < def->count; ++i) {
        const MenuItemDef& item = def->items[i];
        if (item.level == 0) {
            current = new QMenu(QString::fromUtf8(item.text), this);
            QObject::connect(current, &QMenu::aboutToShow, this,
                             [this, current] { PrepareMenu(current); });
            QObject::connect(current, &QMenu::aboutToHide, this, [this] {
                if (m_statusBar) m_statusBar->ShowIdle();
            });
            popups.push_back(current);
            continue;
        }
        if (!current) continue;
        if (!item.text) {
            current->addSeparator();
            continue;
        }
        QAction* action = MakeCommandAction(QString::fromUtf8(item.text), item.id, current);
        if (item.flags & MENU_GRAYED) {
            action->setEnabled(false);
            if (item.id == ID_FILE_MRU_FILE1) action->setProperty(kPlaceholderProperty, true);
        }
        current->addAction(action);
    }
}

void CMDIFrameWnd::BuildAccelerators(unsigned idAccel) {
    const AccelTableDef* table = FindAccelTable(idAccel);
    if (!table) return;
    for (int i = 0; i < table->count; ++i) {
        auto* action = new QAction(this);
        action->setShortcut(QKeySequence(QKeyCombination::fromCombined(table->entries[i].key)));
        action->setShortcutContext(Qt::WindowShortcut);
        unsigned id = table->entries[i].id;
        QObject::connect(action, &QAction::triggered, this, [this, id] { SendCommand(id); });
        addAction(action);
        m_accelerators.push_back(action);
    }
}

std::vector<QMenu*> CMDIFrameWnd::Menus(unsigned idMenu) const {
    auto it = m_menus.find(idMenu);
    return it == m_menus.end() ? std::vector<QMenu*>() : it->second;
}

std::vector<QAction*> CMDIFrameWnd::ActionsFor(unsigned id) const {
    std::vector<QAction*> result;
    auto [first, last] = m_actions.equal_range(id);
    for (auto it = first; it != last; ++it)
        if (it->second) result.push_back(it->second);
    return result;
}

void CMDIFrameWnd::AddChild(CMDIChildWnd* child) {
    m_mdiArea->addSubWindow(child);
    QObject::connect(child, &QMdiSubWindow::windowStateChanged, this,
                     [this] { OnUpdateFrameTitle(); });
}

void CMDIFrameWnd::PlaceNewChild(CMDIChildWnd* child) {
    QSize space = m_mdiArea->viewport()->size();
    if (space.width() < 200 || space.height() < 150) space = QSize(800, 560);
    int step = child->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, child) + 4;
    int index = static_cast<int>(Children().size()) - 1;
    int cascade = std::max(1, (space.height() / 4) / std::max(step, 1));
    int offset = (index % cascade) * step;
    child->setGeometry(offset, offset, space.width() * 3 / 4, space.height() * 3 / 4);
}

std::vector<CMDIChildWnd*> CMDIFrameWnd::Children() const {
    std::vector<CMDIChildWnd*> result;
    if (!m_mdiArea) return result;
    for (QMdiSubWindow* sub : m_mdiArea->subWindowList(QMdiArea::CreationOrder))
        if (auto* child = dynamic_cast<CMDIChildWnd*>(sub)) result.push_back(child);
    return result;
}

CMDIChildWnd* CMDIFrameWnd::MDIGetActive() const {
    if (!m_mdiArea) return nullptr;
    // The current window also when the program is not the active application.
    auto* child = dynamic_cast<CMDIChildWnd*>(m_mdiArea->currentSubWindow());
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
    OnMDIActivate(child);
}

void CMDIFrameWnd::OnMDIActivate(CMDIChildWnd* child) {
    CView* view = child ? child->GetActiveView() : nullptr;
    if (child && view != m_activeView) {
        CView* old = m_activeView;
        m_activeView = view;
        if (old) old->OnActivateView(false, view, old);
        if (view) {
            view->OnActivateView(true, view, old);
            if (QWidget* widget = view->GetWidget()) widget->setFocus();
        }
    }
    OnUpdateFrameTitle();
    ScheduleIdleUpdate();
}

void CMDIFrameWnd::OnViewDestroyed(CView* view) {
    if (m_activeView != view) return;
    m_activeView = nullptr;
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
    return OnCmdMsg(id, &ui) && ui.m_enabled;
}

int CMDIFrameWnd::CommandCheck(unsigned id) {
    CCmdUI ui(id);
    OnCmdMsg(id, &ui);
    return ui.m_check;
}

bool CMDIFrameWnd::SendCommand(unsigned id) {
    // A disabled command does nothing, whether it comes from a menu, a button or a key.
    if (!IsCommandEnabled(id)) return false;
    OnCmdMsg(id, nullptr);
    ScheduleIdleUpdate();
    return true;
}

void CMDIFrameWnd::ApplyState(QAction* action, unsigned id) {
    if (action->property(kPlaceholderProperty).toBool()) return;
    CCmdUI ui(id);
    bool known = OnCmdMsg(id, &ui);
    action->setEnabled(known && ui.m_enabled);
    if (ui.m_checkChanged) {
        action->setCheckable(true);
        action->setChecked(ui.m_check != 0);
    }
    if (ui.m_textChanged) action->setText(ui.m_text);
}

void CMDIFrameWnd::OnIdleUpdateCmdUI() {
    // Entries of actions that are gone (recent files, rebuilt each time the menu opens).
    for (auto it = m_actions.begin(); it != m_actions.end();)
        it = it->second ? std::next(it) : m_actions.erase(it);
    for (auto& [id, action] : m_actions)
        if (action) ApplyState(action, id);
    if (m_statusBar) m_statusBar->UpdateIndicators();
}

void CMDIFrameWnd::ScheduleIdleUpdate() {
    if (m_idleTimer && !m_idleTimer->isActive()) m_idleTimer->start();
}

bool CMDIFrameWnd::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::MouseButtonRelease:
        case QEvent::FocusIn:
        case QEvent::WindowActivate:
            ScheduleIdleUpdate();
            break;
        default:
            break;
    }
    return QMainWindow::eventFilter(watched, event);
}

void CMDIFrameWnd::PrepareMenu(QMenu* menu) {
    for (QAction* action : menu->actions()) {
        QVariant id = action->property(kCommandProperty);
        if (id.isValid() && !action->property(kRecentItemProperty).toBool())
            ApplyState(action, id.toUInt());
    }
    bool hasRecent = false, hasWindows = false;
    for (QAction* action : menu->actions()) {
        hasRecent |= action->property(kPlaceholderProperty).toBool();
        hasWindows |= action->property(kCommandProperty).toUInt() == ID_WINDOW_NEW;
    }
    if (hasRecent) UpdateRecentFiles(menu);
    if (hasWindows) UpdateWindowList(menu);
}

void CMDIFrameWnd::UpdateRecentFiles(QMenu* menu) {
    QAction* placeholder = nullptr;
    for (QAction* action : menu->actions()) {
        if (action->property(kRecentItemProperty).toBool()) {
            menu->removeAction(action);
            delete action;
        } else if (action->property(kPlaceholderProperty).toBool()) {
            placeholder = action;
        }
    }
    if (!placeholder) return;
    CWinApp* app = AfxGetApp();
    CRecentFileList* list = app ? app->RecentFileList() : nullptr;
    int count = list ? static_cast<int>(list->Files().size()) : 0;
    placeholder->setVisible(count == 0);
    for (int i = 0; i < count; ++i) {
        unsigned id = ID_FILE_MRU_FILE1 + i;
        QString text =
            QStringLiteral("&%1 %2").arg(i + 1).arg(EscapeMnemonic(list->GetDisplayName(i)));
        QAction* action = MakeCommandAction(text, id, menu);
        action->setProperty(kRecentItemProperty, true);
        menu->insertAction(placeholder, action);
    }
}

void CMDIFrameWnd::UpdateWindowList(QMenu* menu) {
    for (QAction* action : menu->actions()) {
        if (action->property(kWindowItemProperty).toBool()) {
            menu->removeAction(action);
            delete action;
        }
    }
    std::vector<CMDIChildWnd*> children = Children();
    if (children.empty()) return;
    QAction* separator = menu->addSeparator();
    separator->setProperty(kWindowItemProperty, true);
    CMDIChildWnd* active = MDIGetActive();
    int n = 1;
    for (CMDIChildWnd* child : children) {
        QString text = QStringLiteral("&%1 %2").arg(n++).arg(EscapeMnemonic(child->windowTitle()));
        QAction* action = menu->addAction(text);
        action->setProperty(kWindowItemProperty, true);
        action->setCheckable(true);
        action->setChecked(child == active);
        QPointer<CMDIChildWnd> target(child);
        QObject::connect(action, &QAction::triggered, this, [this, target] {
            if (target) ActivateChild(target);
        });
    }
}

void CMDIFrameWnd::OnUpdateMenu() {
    unsigned wanted = Children().empty() ? m_frameMenu : m_docMenu;
    if (wanted == m_currentMenu && !menuBar()->actions().isEmpty()) return;
    m_currentMenu = wanted;
    menuBar()->clear();
    for (QMenu* menu : Menus(wanted)) menuBar()->addMenu(menu);
}

void CMDIFrameWnd::OnUpdateFrameTitle() {
    QString title = m_strTitle;
    if (m_style & FWS_ADDTOTITLE) {
        CMDIChildWnd* child = MDIGetActive();
        if (child && !child->isMaximized() && !child->windowTitle().isEmpty())
            title += QStringLiteral(" - ") + child->windowTitle();
    }
    if (windowTitle() != title) setWindowTitle(title);
}

void CMDIFrameWnd::OnWindowNew() {
    CMDIChildWnd* active = MDIGetActive();
    CDocument* doc = active ? active->GetActiveDocument() : nullptr;
    if (!doc || !doc->GetDocTemplate()) return;
    CMDIChildWnd* frame = doc->GetDocTemplate()->CreateNewFrame(doc, active);
    if (!frame) {
        AfxMessageBox(AFX_IDP_COMMAND_FAILURE);
        return;
    }
    doc->GetDocTemplate()->InitialUpdateFrame(frame, doc);
}

void CMDIFrameWnd::OnWindowCascade() {
    m_mdiArea->cascadeSubWindows();
}

namespace {

// Lays the windows that are not minimised out in one column (vertical) or one row.
void Tile(QMdiArea* area, const std::vector<CMDIChildWnd*>& children, bool oneAboveAnother) {
    std::vector<CMDIChildWnd*> tiled;
    for (CMDIChildWnd* child : children)
        if (!child->isMinimized() && !child->isHidden()) tiled.push_back(child);
    if (tiled.empty()) return;
    QRect space = area->viewport()->rect();
    int n = static_cast<int>(tiled.size());
    for (int i = 0; i < n; ++i) {
        CMDIChildWnd* child = tiled[i];
        if (child->isMaximized()) child->showNormal();
        QRect r;
        if (oneAboveAnother) {
            int top = space.height() * i / n, bottom = space.height() * (i + 1) / n;
            r = QRect(0, top, space.width(), bottom - top);
        } else {
            int left = space.width() * i / n, right = space.width() * (i + 1) / n;
            r = QRect(left, 0, right - left, space.height());
        }
        child->setGeometry(r);
    }
}

}  // namespace

void CMDIFrameWnd::OnWindowTileHorz() {
    Tile(m_mdiArea, Children(), true);
}

void CMDIFrameWnd::OnWindowTileVert() {
    Tile(m_mdiArea, Children(), false);
}

void CMDIFrameWnd::OnWindowArrange() {
    // Minimised windows in a row along the bottom edge.
    QRect space = m_mdiArea->viewport()->rect();
    int x = 0;
    for (CMDIChildWnd* child : Children()) {
        if (!child->isMinimized()) continue;
        QSize size = child->size();
        child->move(x, space.height() - size.height());
        x += size.width();
    }
}

void CMDIFrameWnd::OnBarCheck(unsigned id) {
    QWidget* bar = id == ID_VIEW_TOOLBAR ? static_cast<QWidget*>(m_toolBar)
                                         : static_cast<QWidget*>(m_statusBar);
    if (bar) bar->setVisible(bar->isHidden());
}

void CMDIFrameWnd::OnUpdateControlBarMenu(CCmdUI* ui) {
    QWidget* bar = ui->m_nID == ID_VIEW_TOOLBAR ? static_cast<QWidget*>(m_toolBar)
                                                : static_cast<QWidget*>(m_statusBar);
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
    if (app) app->CloseAllDocuments(false);
    m_closing = true;
    event->accept();
    QCoreApplication::exit(0);
}

void CMDIFrameWnd::OnClose() {
    m_closing = false;
    close();
}
