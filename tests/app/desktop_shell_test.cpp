// What a new user meets on a desktop: window sizes and the window commands, the caption
// while another program has the focus, the status bar for greyed items and for input
// that was refused or changed, the floating toolbar and the About box.
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QTest>
#include <QToolBar>

#include "AppFixture.h"
#include "framework/ControlBars.h"
#include "framework/Dialog.h"
#include "resources/ResourceIds.h"

namespace {

QString Text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

}  // namespace

class DesktopShellTest : public AppFixture {
protected:
    QMdiArea* Area() const { return Main()->MdiArea(); }
    QString Message() const { return Main()->GetStatusBar()->MessageText(); }
};

TEST_F(DesktopShellTest, NewWindowsOpenAtOneSize) {
    // The first window is made before the frame is shown, the others after.
    ASSERT_TRUE(Start());
    Main()->SendCommand(ID_FILE_NEW);
    Main()->SendCommand(ID_FILE_NEW);
    QApplication::processEvents();
    std::vector<CMDIChildWnd*> children = Main()->Children();
    ASSERT_EQ(children.size(), 3u);
    const QSize area = Area()->viewport()->size();
    for (CMDIChildWnd* child : children) {
        SCOPED_TRACE(child->windowTitle().toStdString());
        EXPECT_EQ(child->size(), children.front()->size());
        EXPECT_NEAR(child->width(), area.width() * 3 / 4, 4);
    }
}

TEST_F(DesktopShellTest, CascadeSizesTheWindowsToTheArea) {
    ASSERT_TRUE(Start());
    Main()->SendCommand(ID_FILE_NEW);
    Main()->SendCommand(ID_FILE_NEW);
    QApplication::processEvents();
    std::vector<CMDIChildWnd*> children = Main()->Children();
    CMDIChildWnd* active = Main()->MDIGetActive();
    ASSERT_TRUE(Main()->SendCommand(ID_WINDOW_CASCADE));
    const QRect area = Area()->viewport()->rect();
    // One step apart, the same size, the last window reaching the bottom right corner;
    // the active one stays active, on top.
    std::vector<QRect> places;
    for (CMDIChildWnd* child : children) places.push_back(child->geometry());
    std::sort(places.begin(), places.end(),
              [](const QRect& a, const QRect& b) { return a.top() < b.top(); });
    for (size_t i = 1; i < places.size(); ++i) {
        EXPECT_EQ(places[i].size(), places[0].size());
        EXPECT_GT(places[i].top(), places[i - 1].top());
        EXPECT_EQ(places[i].top() - places[i - 1].top(), places[i].left() - places[i - 1].left());
    }
    EXPECT_EQ(places.front().topLeft(), QPoint(0, 0));
    EXPECT_EQ(places.back().bottomRight(), area.bottomRight());
    EXPECT_GT(places.front().width(), area.width() / 2);
    EXPECT_EQ(Main()->MDIGetActive(), active);
    EXPECT_EQ(active->geometry(), places.back());
}

TEST_F(DesktopShellTest, ScrollBarsWhenTheWindowsReachBeyondTheArea) {
    ASSERT_TRUE(Start());
    QApplication::processEvents();
    EXPECT_FALSE(Area()->horizontalScrollBar()->isVisible());
    Main()->resize(320, 260);
    QApplication::processEvents();
    EXPECT_TRUE(Area()->horizontalScrollBar()->isVisible());
    EXPECT_TRUE(Area()->verticalScrollBar()->isVisible());
}

TEST_F(DesktopShellTest, CaptionKeepsTheActiveDocumentWhileAnotherWindowHasTheFocus) {
    ASSERT_TRUE(Start());
    Main()->SendCommand(ID_FILE_NEW);
    Main()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Main()));
    CMDIChildWnd* active = Main()->MDIGetActive();
    const QString caption = Main()->windowTitle();
    ASSERT_EQ(ShownTitle(*Main()), Text("ミュルモ Win95 Ver5.1 - 無題  2"));
    // Another program takes the focus: the application, then every widget of the
    // window, are told, as the desktop's focus change makes Qt tell them.
    QEvent appDeactivate(QEvent::ApplicationDeactivate);
    QApplication::sendEvent(qApp, &appDeactivate);
    QList<QWidget*> widgets = Main()->findChildren<QWidget*>();
    widgets.prepend(Main());
    for (QWidget* w : widgets) {
        QEvent windowDeactivate(QEvent::WindowDeactivate);
        QApplication::sendEvent(w, &windowDeactivate);
    }
    QApplication::processEvents();
    EXPECT_EQ(Main()->windowTitle(), caption);
    EXPECT_EQ(Main()->MDIGetActive(), active);
    EXPECT_EQ(Area()->activeSubWindow(), active);  // still highlighted
    // Another window of the program itself.
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_EQ(Main()->windowTitle(), caption);
    EXPECT_EQ(Main()->MDIGetActive(), active);
    EXPECT_EQ(Area()->activeSubWindow(), active);  // still highlighted
    Main()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Main()));
    EXPECT_EQ(Main()->windowTitle(), caption);
    EXPECT_EQ(Main()->MDIGetActive(), active);
}

TEST_F(DesktopShellTest, GreyedMenuItemsShowTheirPromptsInTheMessagePane) {
    ASSERT_TRUE(Start());
    Main()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Main()));
    QMenu* edit = Main()->Menus(129)[2];  // 編集(&E): nothing to undo, cut or copy
    Main()->OnIdleUpdateCmdUI();
    QAction* undo = edit->actions().at(0);
    ASSERT_EQ(undo->statusTip(), Text("直前に行った動作を元に戻す"));
    ASSERT_FALSE(undo->isEnabled());
    edit->popup(Main()->mapToGlobal(QPoint(40, 40)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(edit));
    QTest::mouseMove(edit, edit->actionGeometry(undo).center());
    QTRY_COMPARE(edit->activeAction(), undo);
    EXPECT_EQ(Message(), Text("直前に行った動作を元に戻す"));
    // The keys reach greyed items too.
    QTest::keyClick(edit, Qt::Key_Down);
    QAction* redo = edit->actions().at(1);  // nothing to redo either
    ASSERT_EQ(redo->statusTip(), Text("元に戻した動作をやり直す"));
    ASSERT_FALSE(redo->isEnabled());
    EXPECT_EQ(edit->activeAction(), redo);
    EXPECT_EQ(Message(), Text("元に戻した動作をやり直す"));
    QTest::keyClick(edit, Qt::Key_Down);
    QAction* cut = edit->actions().at(3);  // after the separator
    ASSERT_EQ(cut->statusTip(), Text("選択範囲を切り取ってｸﾘｯﾌﾟﾎﾞｰﾄﾞに保存"));
    ASSERT_FALSE(cut->isEnabled());
    EXPECT_EQ(edit->activeAction(), cut);
    EXPECT_EQ(Message(), Text("選択範囲を切り取ってｸﾘｯﾌﾟﾎﾞｰﾄﾞに保存"));
    edit->hide();
    QApplication::processEvents();
    EXPECT_EQ(Message(), Text("ﾚﾃﾞｨ"));
}

TEST_F(DesktopShellTest, IdleTextAndPromptsStartAtTheSamePlace) {
    ASSERT_TRUE(Start());
    CStatusBar* bar = Main()->GetStatusBar();
    auto* pane = bar->findChild<QLabel*>(QStringLiteral("MessagePane"));
    ASSERT_NE(pane, nullptr);
    const QRect idle = pane->geometry();
    EXPECT_EQ(pane->text(), Text("ﾚﾃﾞｨ"));
    Main()->ActionsFor(ID_FILE_SAVE).front()->hover();
    QApplication::processEvents();
    // The prompt is in the same pane, not drawn over it by the status bar.
    EXPECT_EQ(pane->text(), Text("作業中のﾌｧｲﾙを保存"));
    EXPECT_TRUE(pane->isVisible());
    EXPECT_EQ(pane->geometry().topLeft(), idle.topLeft());
    EXPECT_TRUE(bar->currentMessage().isEmpty());
    // Status tips that reach the frame (toolbar buttons) take the same way.
    QStatusTipEvent tip(Text("ｳｨﾝﾄﾞｳを重ねて表示"));
    QApplication::sendEvent(Main()->GetToolBar(), &tip);
    EXPECT_EQ(pane->text(), Text("ｳｨﾝﾄﾞｳを重ねて表示"));
    QStatusTipEvent none{QString()};
    QApplication::sendEvent(Main()->GetToolBar(), &none);
    EXPECT_EQ(pane->text(), Text("ﾚﾃﾞｨ"));
}

TEST_F(DesktopShellTest, RefusedAndReplacedInputIsNotedInTheStatusBar) {
    ASSERT_TRUE(Start());
    EditControl* edit = ActiveEdit();
    edit->setFocus();
    // A NUL becomes "?", and the status bar says how many; characters without a code
    // page 932 form stay.
    ASSERT_TRUE(edit->ReplaceSel(QChar(0) + Text("é〜ü\U0001F600") + QChar(0)));
    EXPECT_EQ(edit->GetText(), Text("?é〜ü\U0001F600?"));
    EXPECT_EQ(Message(), CEditView::ReplacedNote(2));
    EXPECT_TRUE(Message().contains(QLatin1String("2")));
    // Typing past the limit is refused with a note.
    Main()->GetStatusBar()->ShowIdle();
    edit->SetLimitText(edit->GetByteLength());
    QTest::keyClicks(edit, "x");
    EXPECT_EQ(edit->GetText(), Text("?é〜ü\U0001F600?"));
    EXPECT_EQ(Message(), CEditView::TextLimitNote());
    EXPECT_TRUE(Message().contains(QLatin1String("1,048,575")));
}

TEST_F(DesktopShellTest, FloatingToolbarHasACaptionAndACloseBox) {
    ASSERT_TRUE(Start());
    CToolBar* bar = Main()->GetToolBar();
    // What Qt makes of a bar dropped away from the frame: a bare tool window.
    bar->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    bar->show();
    QApplication::processEvents();
    ASSERT_TRUE(bar->isFloating());
    const Qt::WindowFlags flags = bar->windowFlags();
    EXPECT_FALSE(flags & Qt::FramelessWindowHint);
    EXPECT_TRUE(flags & Qt::WindowTitleHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_EQ(bar->windowTitle(), Text("ﾂｰﾙ ﾊﾞｰ"));
    EXPECT_TRUE(bar->isVisible());
    // The close box hides it, as the toolbar command does.
    bar->close();
    EXPECT_TRUE(bar->isHidden());
    EXPECT_EQ(Main()->CommandCheck(ID_VIEW_TOOLBAR), 0);
}

TEST_F(DesktopShellTest, AboutBoxIconIsLevelWithItsText) {
    ASSERT_TRUE(Start());
    QRect icon, text;
    int line = 0;
    CDialog::s_modalHook = [&](CDialog& dlg) {
        for (QLabel* label : dlg.GetSafeHwnd()->findChildren<QLabel*>()) {
            if (!label->pixmap().isNull()) icon = label->geometry();
            if (label->text().startsWith(Text("ミュルモ"))) {
                text = label->geometry();
                line = label->fontMetrics().height();
            }
        }
        dlg.PressButton(IDOK);
    };
    Main()->SendCommand(ID_APP_ABOUT);
    CDialog::s_modalHook = nullptr;
    ASSERT_FALSE(icon.isNull());
    ASSERT_FALSE(text.isNull());
    EXPECT_EQ(icon.size(), QSize(32, 32));
    EXPECT_NEAR(icon.center().y(), text.top() + line / 2, 1);
    EXPECT_LT(icon.right(), text.left());
}
