// The keys of the running editor: one action per key, and the menus show the mnemonics
// and the keys of their items.
#include <QAction>
#include <QMdiSubWindow>
#include <QMenu>
#include <QShortcut>
#include <QTest>
#include <map>

#include "AppFixture.h"
#include "framework/MenuBuilder.h"
#include "resources/ResourceIds.h"
#include "resources/Resources.h"

namespace {

class KeysTest : public AppFixture {
protected:
    // Every key some action or shortcut of the main window answers now, with what answers
    // it. A widget shortcut of a menu item only shows its key and answers none; Qt lets
    // the keys of a child window answer only in the active one.
    std::map<QString, QStringList> LiveKeys() const {
        std::map<QString, QStringList> keys;
        QMdiSubWindow* active = Main()->MDIGetActive();
        for (QAction* action : Main()->findChildren<QAction*>()) {
            if (!action->isEnabled() || action->shortcutContext() == Qt::WidgetShortcut) continue;
            QObject* owner = action->parent();
            while (owner && !qobject_cast<QMdiSubWindow*>(owner)) owner = owner->parent();
            if (owner && owner != active) continue;
            for (const QKeySequence& key : action->shortcuts())
                keys[key.toString()] << action->text() + QStringLiteral(" (") +
                                            action->parent()->metaObject()->className() +
                                            QLatin1Char(')');
        }
        for (QShortcut* shortcut : Main()->findChildren<QShortcut*>())
            if (shortcut->isEnabled())
                for (const QKeySequence& key : shortcut->keys())
                    keys[key.toString()] << QStringLiteral("QShortcut");
        return keys;
    }
};

TEST(AcceleratorKeys, NoKeySendsTwoCommands) {
    std::map<int, unsigned> seen;
    for (unsigned table : {IDR_MAINFRAME, IDR_DESKTOP_KEYS}) {
        const AccelTableDef* accel = FindAccelTable(table);
        ASSERT_NE(accel, nullptr);
        for (int i = 0; i < accel->count; ++i) {
            SCOPED_TRACE(QKeySequence(accel->entries[i].key).toString().toStdString());
            EXPECT_TRUE(seen.emplace(accel->entries[i].key, accel->entries[i].id).second);
        }
    }
}

// With documents in several windows, normal and maximised, each key has one action.
TEST_F(KeysTest, EveryKeyHasOneAction) {
    ASSERT_TRUE(Start());
    Main()->show();
    Main()->SendCommand(ID_WINDOW_NEW);
    Main()->SendCommand(ID_FILE_NEW);
    for (bool maximised : {false, true}) {
        SCOPED_TRACE(maximised);
        if (maximised) Main()->MDIGetActive()->showMaximized();
        QApplication::processEvents();
        for (const auto& [key, owners] : LiveKeys()) {
            SCOPED_TRACE(key.toStdString());
            EXPECT_EQ(owners.size(), 1) << owners.join(QStringLiteral(", ")).toStdString();
        }
    }
}

TEST_F(KeysTest, CtrlWClosesTheActiveWindow) {
    ASSERT_TRUE(Start());
    Main()->show();
    Main()->SendCommand(ID_FILE_NEW);
    ASSERT_TRUE(QTest::qWaitForWindowActive(Main()));
    ASSERT_EQ(DocumentCount(), 2);
    QTest::keyClick(ActiveEdit(), Qt::Key_W, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(DocumentCount(), 1);
    QTest::keyClick(ActiveEdit(), Qt::Key_W, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(DocumentCount(), 0);
    // The child window's own menu keeps its other key.
    ASSERT_TRUE(Start());
    QMdiSubWindow* child = Main()->MDIGetActive();
    ASSERT_NE(child, nullptr);
    bool ctrlF4 = false;
    for (QAction* action : child->systemMenu()->actions())
        ctrlF4 |= action->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_F4));
    EXPECT_TRUE(ctrlF4);
}

// Every item of both menus has a mnemonic (the recent-file placeholder aside), and shows
// the key of its command: in its caption after a tab, or as the action's shortcut.
TEST_F(KeysTest, MenusShowMnemonicsAndKeys) {
    ASSERT_TRUE(Start());
    std::map<unsigned, QString> shown;
    for (unsigned idMenu : {IDR_MAINFRAME, IDR_MURMOTYPE})
        for (QMenu* menu : Main()->Menus(idMenu))
            for (QAction* action : menu->actions()) {
                if (action->isSeparator() || MenuBuilder::IsPlaceholder(action)) continue;
                SCOPED_TRACE(action->text().toStdString());
                EXPECT_TRUE(
                    action->text().contains(QRegularExpression(QStringLiteral("\\(&.\\)"))));
                const QString tab = action->text().section(QLatin1Char('\t'), 1);
                shown[MenuBuilder::CommandOf(action)] =
                    !tab.isEmpty() ? tab : action->shortcut().toString();
            }
    const std::pair<unsigned, const char*> cases[] = {
        {ID_EDIT_FIND, "Ctrl+F"},  {ID_EDIT_REPLACE, "Ctrl+H"}, {ID_EDIT_SELECT_ALL, "Ctrl+A"},
        {ID_FILE_CLOSE, "Ctrl+W"}, {ID_APP_EXIT, "Ctrl+Q"},     {ID_HELP, "F1"},
        {ID_FILE_SAVE, "Ctrl+S"},  {ID_EDIT_FIND_NEXT, "F3"},   {ID_WORD_WRAP, ""},
    };
    for (const auto& [id, key] : cases) {
        SCOPED_TRACE(key);
        EXPECT_EQ(shown[id], QString::fromUtf8(key));
    }
    // The key shown on a menu item is not a second action for it: pressed, Ctrl+A selects
    // the text once, through the one action.
    Type(QStringLiteral("abc"));
    Main()->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Main()));
    Main()->setFocus();
    QTest::keyClick(Main(), Qt::Key_A, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(ActiveEdit()->textCursor().selectedText(), QStringLiteral("abc"));
}

}  // namespace
