// What the next start takes from this one: the main window's place and size, the open
// documents with their carets; and where the windows of the start go.
#include <QMdiSubWindow>
#include <QTest>
#include <QTextCursor>

#include "AppFixture.h"
#include "editor/ViewSettings.h"
#include "resources/ResourceIds.h"

namespace {

class WindowStateTest : public AppFixture {
protected:
    // Quits as the user does (the window closes, then the program ends).
    void Quit() {
        Main()->SendCommand(ID_APP_EXIT);
        QApplication::processEvents();
        app->ExitInstance();
        app.reset();
    }
    bool Restart(const QStringList& args = {}) {
        Quit();
        return Start(args);
    }
    void PutCaret(int at) {
        QTextCursor caret = ActiveEdit()->textCursor();
        caret.setPosition(at);
        ActiveEdit()->setTextCursor(caret);
    }
    int Caret() const { return ActiveEdit()->textCursor().position(); }
    QString ActivePath() const { return ActiveDoc() ? ActiveDoc()->GetPathName() : QString(); }
};

TEST_F(WindowStateTest, TheMainWindowComesBackWhereItWas) {
    ASSERT_TRUE(Start());
    Main()->setGeometry(120, 90, 700, 500);
    QApplication::processEvents();
    const QRect left = Main()->geometry();
    ASSERT_TRUE(Restart());
    EXPECT_EQ(Main()->geometry().size(), left.size());
    EXPECT_EQ(Main()->geometry().topLeft(), left.topLeft());
}

TEST_F(WindowStateTest, OpenDocumentsComeBackWithTheirCarets) {
    ASSERT_TRUE(WriteAll(Path("one.txt"), "first file"));
    ASSERT_TRUE(WriteAll(Path("two.txt"), "second file"));
    ASSERT_TRUE(WriteAll(Path("gone.txt"), "soon gone"));
    ASSERT_TRUE(Start({Path("gone.txt")}));
    app->OpenDocumentFile(Path("two.txt"));
    PutCaret(6);
    app->OpenDocumentFile(Path("one.txt"));
    PutCaret(3);
    // An untitled document is not remembered; the active one comes back active.
    Main()->SendCommand(ID_FILE_NEW);
    Main()->ActivateChild(Main()->Children()[1]);
    ASSERT_TRUE(Restart());
    EXPECT_EQ(DocumentCount(), 3);
    EXPECT_EQ(ActivePath(), Path("two.txt"));
    EXPECT_EQ(Caret(), 6);
    // A file that is gone stays out, without a word; a caret past the end goes to it.
    ASSERT_TRUE(QFile::remove(Path("gone.txt")));
    ASSERT_TRUE(WriteAll(Path("two.txt"), "2"));
    ASSERT_TRUE(Restart());
    EXPECT_EQ(DocumentCount(), 2);
    EXPECT_EQ(ActivePath(), Path("two.txt"));
    EXPECT_EQ(Caret(), 1);
    app->OpenDocumentFile(Path("one.txt"));
    EXPECT_EQ(Caret(), 3);
    EXPECT_TRUE(messages.shown.empty());
    // A file named on the command line opens alone.
    ASSERT_TRUE(Restart({Path("one.txt")}));
    EXPECT_EQ(DocumentCount(), 1);
    // Nothing remembered: a new document.
    app->CloseAllDocuments(true);
    ASSERT_TRUE(Restart());
    EXPECT_EQ(DocumentCount(), 1);
    EXPECT_TRUE(ActivePath().isEmpty());
}

TEST_F(WindowStateTest, TheChoiceOffStartsWithANewDocument) {
    ASSERT_TRUE(WriteAll(Path("one.txt"), "first file"));
    ASSERT_TRUE(Start({Path("one.txt")}));
    Quit();
    TheProfile().WriteInt(kViewSettingsSection, QStringLiteral("開いていた文書を開く"), 0);
    ASSERT_TRUE(Start());
    EXPECT_EQ(DocumentCount(), 1);
    EXPECT_TRUE(ActivePath().isEmpty());
}

// The window of the start is placed before the frame has its size: it takes three
// quarters of the area the frame gets, until the user moves it.
TEST_F(WindowStateTest, TheFirstWindowFitsTheShownFrame) {
    ASSERT_TRUE(Start());
    QMdiSubWindow* child = Main()->MDIGetActive();
    ASSERT_NE(child, nullptr);
    Main()->show();
    Main()->resize(1400, 1000);
    QApplication::processEvents();
    const QSize area = Main()->MdiArea()->viewport()->size();
    EXPECT_EQ(child->size(), QSize(area.width() * 3 / 4, area.height() * 3 / 4));
    child->move(30, 20);
    Main()->resize(1000, 800);
    QApplication::processEvents();
    EXPECT_EQ(child->size(), QSize(area.width() * 3 / 4, area.height() * 3 / 4));
    EXPECT_EQ(child->pos(), QPoint(30, 20));
}

}  // namespace
