#include "framework/CommandStateUpdater.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTimer>

#include "framework/CmdTarget.h"
#include "framework/ControlBars.h"
#include "framework/Frame.h"
#include "framework/KeyIndicatorWatch.h"
#include "framework/MenuBuilder.h"
#include "framework/View.h"

CommandStateUpdater::CommandStateUpdater(CMDIFrameWnd& frame, MenuBuilder& actions)
    : m_frame(frame), m_actions(actions), m_pending(std::make_unique<QTimer>()) {
    m_pending->setSingleShot(true);
    m_pending->setInterval(0);
    QObject::connect(m_pending.get(), &QTimer::timeout, [this] { RefreshAll(); });
    QObject::connect(QApplication::clipboard(), &QClipboard::dataChanged, m_pending.get(),
                     [this] { Schedule(); });
    m_indicators = std::make_unique<KeyIndicatorWatch>([this] {
        if (CStatusBar* bar = m_frame.GetStatusBar()) bar->UpdateIndicators();
    });
}

// The connections to the clipboard and the view end with m_pending, their context.
CommandStateUpdater::~CommandStateUpdater() = default;

void CommandStateUpdater::ApplyState(QAction* action, unsigned id) {
    if (MenuBuilder::IsPlaceholder(action)) return;
    CCmdUI ui(id);
    bool known = m_frame.OnCmdMsg(id, &ui);
    action->setEnabled(known && ui.m_enabled);
    if (ui.m_checkChanged) {
        action->setCheckable(true);
        action->setChecked(ui.m_check != 0);
    }
}

void CommandStateUpdater::RefreshAll() {
    for (auto& [id, action] : m_actions.CommandActions()) ApplyState(action, id);
    if (CStatusBar* bar = m_frame.GetStatusBar()) bar->UpdateIndicators();
}

void CommandStateUpdater::RefreshMenu(QMenu* menu) {
    for (QAction* action : menu->actions())
        if (unsigned id = MenuBuilder::CommandOf(action)) ApplyState(action, id);
}

void CommandStateUpdater::Schedule() {
    if (!m_pending->isActive()) m_pending->start();
}

void CommandStateUpdater::FollowView(CView* view) {
    for (const QMetaObject::Connection& c : m_viewConnections) QObject::disconnect(c);
    m_viewConnections.clear();
    auto* edit = view ? qobject_cast<QPlainTextEdit*>(view->GetWidget()) : nullptr;
    if (!edit) return;
    auto schedule = [this] { Schedule(); };
    m_viewConnections = {
        QObject::connect(edit, &QPlainTextEdit::selectionChanged, m_pending.get(), schedule),
        QObject::connect(edit, &QPlainTextEdit::textChanged, m_pending.get(), schedule),
        // Undo and redo change the text, so textChanged covers their availability too
        // (the display keeps no undo history of its own).
        QObject::connect(edit, &QPlainTextEdit::modificationChanged, m_pending.get(), schedule),
    };
}
