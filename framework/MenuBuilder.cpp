#include "framework/MenuBuilder.h"

#include <QAction>
#include <QMenu>
#include <QProxyStyle>
#include <cstring>

#include "framework/Frame.h"
#include "framework/WinApp.h"
#include "resources/ResourceIds.h"
#include "resources/Resources.h"

namespace {

const char* const kCommandProperty = "murmoCommand";
const char* const kPlaceholderProperty = "murmoRecentPlaceholder";
const char* const kRecentItemProperty = "murmoRecentItem";
const char* const kWindowItemProperty = "murmoWindowItem";
const unsigned kAcceleratorTables[] = {IDR_MAINFRAME, IDR_DESKTOP_KEYS};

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

// Takes out the entries of menu marked with property; they go once control is back in
// the event loop, since a menu may be rebuilt while one of its actions is being handled.
void RemoveMarked(QMenu* menu, const char* property) {
    for (QAction* action : menu->actions()) {
        if (!action->property(property).toBool()) continue;
        menu->removeAction(action);
        action->deleteLater();
    }
}

// Lets the highlight rest on greyed items too, by mouse and by keys, so that the status
// bar shows the prompt of every item, enabled or not.
class HighlightDisabledItems : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* data) const override {
        if (hint == QStyle::SH_Menu_AllowActiveAndDisabled) return 1;
        return QProxyStyle::styleHint(hint, option, widget, data);
    }
};

QMenu* MakeMenu(const QString& title, QWidget* parent) {
    auto* menu = new QMenu(title, parent);
    auto* style = new HighlightDisabledItems;
    style->setParent(menu);  // outlives the menu's widget part, which uses it
    menu->setStyle(style);
    return menu;
}

}  // namespace

MenuBuilder::MenuBuilder(CMDIFrameWnd& frame) : m_frame(frame) {}

unsigned MenuBuilder::CommandOf(const QAction* action) {
    return action->property(kCommandProperty).toUInt();
}

bool MenuBuilder::IsPlaceholder(const QAction* action) {
    return action->property(kPlaceholderProperty).toBool();
}

QKeySequence MenuBuilder::KeyOf(unsigned id) {
    for (unsigned idAccel : kAcceleratorTables)
        if (const AccelTableDef* table = FindAccelTable(idAccel))
            for (int i = 0; i < table->count; ++i)
                if (table->entries[i].id == id)
                    return QKeySequence(QKeyCombination::fromCombined(table->entries[i].key));
    return QKeySequence();
}

bool MenuBuilder::IsAcceleratorKey(const QKeySequence& key) {
    for (unsigned idAccel : kAcceleratorTables)
        if (const AccelTableDef* table = FindAccelTable(idAccel))
            for (int i = 0; i < table->count; ++i)
                if (QKeySequence(QKeyCombination::fromCombined(table->entries[i].key)) == key)
                    return true;
    return false;
}

QAction* MenuBuilder::MakeCommandAction(const QString& text, unsigned id, QObject* parent) {
    auto* action = new QAction(text, parent);
    action->setProperty(kCommandProperty, id);
    QString prompt = PromptOf(id);
    action->setStatusTip(prompt);
    QString tip = ToolTipOf(id);
    if (!tip.isEmpty()) action->setToolTip(tip);
    CMDIFrameWnd* frame = &m_frame;
    QObject::connect(action, &QAction::triggered, frame, [frame, id] { frame->SendCommand(id); });
    QObject::connect(action, &QAction::hovered, frame,
                     [frame, prompt] { frame->SetMessageText(prompt); });
    m_actions.emplace(id, action);
    return action;
}

const std::vector<QMenu*>& MenuBuilder::BuildMenu(unsigned idMenu) {
    auto [it, added] = m_menus.try_emplace(idMenu);
    std::vector<QMenu*>& popups = it->second;
    const MenuDef* def = FindMenu(idMenu);
    if (!added || !def) return popups;
    QMenu* current = nullptr;
    for (int i = 0; i < def->count; ++i) {
        const MenuItemDef& item = def->items[i];
        if (item.level == 0) {
            current = MakeMenu(QString::fromUtf8(item.text), &m_frame);
            popups.push_back(current);
            continue;
        }
        if (!current) continue;
        if (!item.text) {
            current->addSeparator();
            continue;
        }
        QAction* action = MakeCommandAction(QString::fromUtf8(item.text), item.id, current);
        // An item whose caption names no key shows the key that sends its command. The
        // accelerator's own action answers the key: as a widget shortcut of an item in a
        // menu, this one is never active, so the key stays with one action.
        if (!std::strchr(item.text, '\t')) {
            action->setShortcut(KeyOf(item.id));
            action->setShortcutContext(Qt::WidgetShortcut);
        }
        if (item.flags & MENU_GRAYED) {
            action->setEnabled(false);
            if (item.id == ID_FILE_MRU_FILE1) action->setProperty(kPlaceholderProperty, true);
        }
        current->addAction(action);
    }
    return popups;
}

void MenuBuilder::BuildAccelerators(unsigned idAccel) {
    const AccelTableDef* table = FindAccelTable(idAccel);
    if (!table) return;
    CMDIFrameWnd* frame = &m_frame;
    for (int i = 0; i < table->count; ++i) {
        auto* action = new QAction(frame);
        action->setShortcut(QKeySequence(QKeyCombination::fromCombined(table->entries[i].key)));
        action->setShortcutContext(Qt::WindowShortcut);
        unsigned id = table->entries[i].id;
        QObject::connect(action, &QAction::triggered, frame,
                         [frame, id] { frame->SendCommand(id); });
        frame->addAction(action);
    }
}

std::vector<QMenu*> MenuBuilder::Menus(unsigned idMenu) const {
    auto it = m_menus.find(idMenu);
    return it == m_menus.end() ? std::vector<QMenu*>() : it->second;
}

std::vector<QAction*> MenuBuilder::ActionsFor(unsigned id) const {
    std::vector<QAction*> result;
    auto [first, last] = m_actions.equal_range(id);
    for (auto it = first; it != last; ++it)
        if (it->second) result.push_back(it->second);
    return result;
}

std::vector<std::pair<unsigned, QAction*>> MenuBuilder::CommandActions() {
    std::vector<std::pair<unsigned, QAction*>> result;
    for (auto it = m_actions.begin(); it != m_actions.end();) {
        if (!it->second) {
            it = m_actions.erase(it);
            continue;
        }
        result.emplace_back(it->first, it->second.data());
        ++it;
    }
    return result;
}

void MenuBuilder::UpdateLists(QMenu* menu) {
    bool hasRecent = false, hasWindows = false;
    for (QAction* action : menu->actions()) {
        hasRecent |= IsPlaceholder(action);
        hasWindows |= CommandOf(action) == ID_WINDOW_NEW;
    }
    if (hasRecent) UpdateRecentFiles(menu);
    if (hasWindows) UpdateWindowList(menu);
}

void MenuBuilder::UpdateRecentFiles(QMenu* menu) {
    RemoveMarked(menu, kRecentItemProperty);
    QAction* placeholder = nullptr;
    for (QAction* action : menu->actions())
        if (IsPlaceholder(action)) placeholder = action;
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

void MenuBuilder::UpdateWindowList(QMenu* menu) {
    RemoveMarked(menu, kWindowItemProperty);
    std::vector<CMDIChildWnd*> children = m_frame.Children();
    if (children.empty()) return;
    QAction* separator = menu->addSeparator();
    separator->setProperty(kWindowItemProperty, true);
    CMDIChildWnd* active = m_frame.MDIGetActive();
    CMDIFrameWnd* frame = &m_frame;
    int n = 1;
    for (CMDIChildWnd* child : children) {
        QString text = QStringLiteral("&%1 %2").arg(n++).arg(EscapeMnemonic(ShownTitle(*child)));
        QAction* action = menu->addAction(text);
        action->setProperty(kWindowItemProperty, true);
        action->setCheckable(true);
        action->setChecked(child == active);
        QPointer<CMDIChildWnd> target(child);
        QObject::connect(action, &QAction::triggered, frame, [frame, target] {
            if (target) frame->ActivateChild(target);
        });
    }
}
