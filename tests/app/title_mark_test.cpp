// The mark of unsaved text in the titles: it follows the undo history and the saves.
#include <QTest>
#include <functional>

#include "AppFixture.h"
#include "resources/ResourceIds.h"

namespace {

class TitleMarkTest : public AppFixture {};

TEST_F(TitleMarkTest, TypingUndoingAndSavingMoveTheMark) {
    const QString caption = QStringLiteral("ミュルモ Win95 Ver5.1 - ");
    ASSERT_TRUE(WriteAll(Path("mark.txt"), "text"));
    ASSERT_TRUE(Start({Path("mark.txt")}));
    CMDIChildWnd* child = Main()->MDIGetActive();
    struct Step {
        const char* what;
        std::function<void()> act;
        const char* child;  // the child window's title as shown, the caption after " - "
    };
    const Step steps[] = {
        {"opened", [] {}, "mark.txt"},
        {"typed", [this] { QTest::keyClick(ActiveEdit(), Qt::Key_A); }, "mark.txt*"},
        {"undone", [this] { QTest::keyClick(ActiveEdit(), Qt::Key_Z, Qt::ControlModifier); },
         "mark.txt"},
        {"redone", [this] { QTest::keyClick(ActiveEdit(), Qt::Key_Y, Qt::ControlModifier); },
         "mark.txt*"},
        {"saved", [this] { Main()->SendCommand(ID_FILE_SAVE); }, "mark.txt"},
        {"undone past the save",
         [this] { QTest::keyClick(ActiveEdit(), Qt::Key_Z, Qt::ControlModifier); }, "mark.txt*"},
        {"second window", [this] { Main()->SendCommand(ID_WINDOW_NEW); }, "mark.txt:2*"},
        {"redone to the saved text",
         [this] { QTest::keyClick(ActiveEdit(), Qt::Key_Y, Qt::ControlModifier); }, "mark.txt:2"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        QApplication::processEvents();
        const QString shown = QString::fromUtf8(step.child);
        EXPECT_EQ(ShownTitle(*Main()->MDIGetActive()), shown);
        EXPECT_EQ(ShownTitle(*Main()), caption + shown);
    }
    EXPECT_EQ(ShownTitle(*child), QStringLiteral("mark.txt:1"));
    // A maximised window's title in the caption keeps the mark.
    QTest::keyClick(ActiveEdit(), Qt::Key_B);
    Main()->MDIGetActive()->showMaximized();
    QApplication::processEvents();
    EXPECT_EQ(ShownTitle(*Main()), caption + QStringLiteral("[mark.txt:2*]"));
    QTest::keyClick(ActiveEdit(), Qt::Key_Z, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(ShownTitle(*Main()), caption + QStringLiteral("[mark.txt:2]"));
    // Back at the saved text, quitting asks nothing.
    ASSERT_FALSE(ActiveDoc()->IsModified());
    Main()->SendCommand(ID_APP_EXIT);
    QApplication::processEvents();
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_FALSE(Main()->isVisible());
}

// A "[*]" that is part of a file name is no mark.
TEST_F(TitleMarkTest, ABracketedStarInANameStays) {
    ASSERT_TRUE(WriteAll(Path("a[*].txt"), "x"));
    ASSERT_TRUE(Start({Path("a[*].txt")}));
    EXPECT_EQ(ShownTitle(*Main()->MDIGetActive()), QStringLiteral("a[*].txt"));
    Type(QStringLiteral("y"));
    QApplication::processEvents();
    EXPECT_EQ(ShownTitle(*Main()->MDIGetActive()), QStringLiteral("a[*].txt*"));
    EXPECT_EQ(ShownTitle(*Main()), QStringLiteral("ミュルモ Win95 Ver5.1 - a[*].txt*"));
}

}  // namespace
