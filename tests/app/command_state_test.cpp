// When menu items and toolbar buttons follow the route: each cause of a change brings
// them up to date by itself, with no explicit refresh and no timer; so do the lock-key
// indicators when a lock key is pressed or the program comes back to the front.
#include <QClipboard>
#include <QMimeData>
#include <QTest>
#include <functional>

#include "AppFixture.h"
#include "framework/ControlBars.h"
#include "resources/ResourceIds.h"

namespace {

int g_capsLock = 0;
int FakeKeyState(unsigned id) {
    return id == ID_INDICATOR_CAPS ? g_capsLock : -1;
}

}  // namespace

class CommandStateTest : public AppFixture {
protected:
    // The menu items and toolbar buttons of id: all enabled, or none
    bool ActionsEnabled(unsigned id) {
        std::vector<QAction*> actions = Main()->ActionsFor(id);
        if (actions.empty()) ADD_FAILURE() << "no menu item or button " << id;
        for (QAction* action : actions)
            if (action->isEnabled() != actions.front()->isEnabled())
                ADD_FAILURE() << "the items of " << id << " disagree";
        return !actions.empty() && actions.front()->isEnabled();
    }
};

TEST_F(CommandStateTest, EachCauseRefreshesTheMenuItemsAndButtons) {
    struct Case {
        const char* cause;
        std::function<void()> setUp;   // before the state is settled
        std::function<void()> change;  // the cause
        unsigned id;
        bool enabledAfter;
    };
    const std::vector<Case> cases = {
        {"selection made", [this] { Type("abc"); }, [this] { ActiveEdit()->selectAll(); },
         ID_EDIT_CUT, true},
        {"selection cleared",
         [this] {
             Type("abc");
             ActiveEdit()->selectAll();
         },
         [this] { ActiveEdit()->moveCursor(QTextCursor::End); }, ID_EDIT_COPY, false},
        {"text typed", nullptr, [this] { Type("abc"); }, ID_EDIT_FIND, true},
        {"last edit undone", [this] { Type("abc"); }, [this] { ActiveEdit()->Undo(); },
         ID_EDIT_UNDO, false},
        {"undone edit redone",
         [this] {
             Type("abc");
             ActiveEdit()->Undo();
         },
         [this] { ActiveEdit()->Redo(); }, ID_EDIT_UNDO, true},
        {"clipboard filled", nullptr,
         [] { QApplication::clipboard()->setText(QStringLiteral("x")); }, ID_EDIT_PASTE, true},
        {"other window activated",
         [this] {
             Type("abc");
             Main()->SendCommand(ID_FILE_NEW);
         },
         [this] { Main()->ActivateChild(Main()->Children().front()); }, ID_EDIT_REPLACE, true},
        {"command carried out", nullptr, [this] { Main()->SendCommand(ID_FILE_CLOSE); },
         ID_FILE_SAVE, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cause);
        ASSERT_TRUE(Start());
        QApplication::clipboard()->setMimeData(new QMimeData);
        if (c.setUp) c.setUp();
        QApplication::processEvents();
        Main()->OnIdleUpdateCmdUI();
        ASSERT_EQ(ActionsEnabled(c.id), !c.enabledAfter);
        c.change();
        QApplication::processEvents();
        EXPECT_EQ(ActionsEnabled(c.id), c.enabledAfter);
        messages.answers.assign(4, IDNO);
        app->CloseAllDocuments(true);
        app.reset();
    }
}

TEST_F(CommandStateTest, LockKeyIndicatorsFollowTheKeysWithoutAPoll) {
    struct Case {
        const char* cause;
        std::function<void()> change;
    };
    const std::vector<Case> cases = {
        {"Caps Lock pressed here", [this] { QTest::keyClick(ActiveEdit(), Qt::Key_CapsLock); }},
        {"back from another program",
         [] {
             QEvent activate(QEvent::ApplicationActivate);
             QApplication::sendEvent(qApp, &activate);
         }},
    };
    ASSERT_TRUE(Start());
    auto* previous = CStatusBar::s_keyState;
    CStatusBar::s_keyState = &FakeKeyState;
    CStatusBar* bar = Main()->GetStatusBar();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cause);
        g_capsLock = 0;
        bar->UpdateIndicators();
        g_capsLock = 1;
        QApplication::processEvents();
        ASSERT_EQ(bar->IndicatorText(ID_INDICATOR_CAPS), "") << "read without a cause";
        c.change();
        EXPECT_EQ(bar->IndicatorText(ID_INDICATOR_CAPS), "CAP");
    }
    CStatusBar::s_keyState = previous;
}
