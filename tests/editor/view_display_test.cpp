// Word wrap, the screen font, help and the creation of the editor view.
#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextLayout>
#include <QWheelEvent>
#include <cstring>
#include <functional>

#include "EditorFixture.h"
#include "editor/HelpWindow.h"
#include "editor/MURMODoc.h"
#include "editor/ViewSettings.h"
#include "framework/EditControl.h"
#include "framework/Font.h"
#include "framework/Frame.h"
#include "resources/ResourceIds.h"

namespace {

class ViewDisplay : public EditorFixture {
protected:
    static EditControl* Edit(CMURMOView* view) { return view->GetEditCtrl(); }
};

bool SameLogFont(const LOGFONT& a, const LOGFONT& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

LOGFONT ChosenFont() {
    LOGFONT lf{};
    lf.lfHeight = -20;
    lf.lfWeight = 700;
    lf.lfItalic = 1;
    lf.lfCharSet = 128;
    std::strcpy(lf.lfFaceName, "IPAGothic");
    return lf;
}

// ---------------------------------------------------------------------------------
// Word wrap

struct WrapCase {
    bool startWrapped;
    bool modified;
};

class WrapSwitch : public ViewDisplay, public testing::WithParamInterface<WrapCase> {};

TEST_P(WrapSwitch, KeepsEverythingButTheMode) {
    const WrapCase c = GetParam();
    Settings().wordWrap = c.startWrapped ? 1 : 0;
    const QByteArray text = Sjis("一行目\tタブ\r\n") + QByteArray(300, 'x') + "\r\n\r\nend";
    CMURMOView* view = Open(WriteFile("wrap.txt", text));
    ASSERT_NE(view, nullptr);
    EditControl* edit = Edit(view);
    CMDIChildWnd* frame = view->GetParentFrame();
    edit->setFocus();
    edit->SetSel(3, 3);
    QTest::keyClicks(edit, "ab");  // undo history and a changed text
    view->GetDocument()->SetModifiedFlag(c.modified);
    const QByteArray before = view->GetWindowText();
    const int caret = edit->CaretByteOffset();
    const QFont font = edit->font();
    const qreal tabs = edit->tabStopDistance();
    const bool focused = QApplication::focusWidget() == edit;

    ASSERT_EQ(view->IsWrapOn(), c.startWrapped);
    ASSERT_TRUE(Send(ID_WORD_WRAP));

    EXPECT_EQ(view->IsWrapOn(), !c.startWrapped);
    EXPECT_EQ(Settings().wordWrap, c.startWrapped ? 0 : 1);
    EXPECT_EQ(view->GetWindowText(), before);
    EXPECT_EQ(edit->CaretByteOffset(), caret);
    EXPECT_EQ(view->GetDocument()->IsModified(), c.modified);
    EXPECT_EQ(edit->font(), font);
    EXPECT_EQ(edit->tabStopDistance(), tabs);
    EXPECT_EQ(edit->GetLimitText(), CEditView::kTextLimit);
    EXPECT_EQ(view->GetEditCtrl(), edit);
    EXPECT_EQ(frame->widget(), edit);
    EXPECT_EQ(QApplication::focusWidget() == edit, focused);
    EXPECT_EQ(edit->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff, !c.startWrapped);
    ASSERT_TRUE(edit->CanUndo());
    edit->Undo();
    EXPECT_EQ(view->GetWindowText(), text);

    // Switching back gives the same text again.
    ASSERT_TRUE(Send(ID_WORD_WRAP));
    EXPECT_EQ(view->IsWrapOn(), c.startWrapped);
    EXPECT_EQ(view->GetWindowText(), text);
}

INSTANTIATE_TEST_SUITE_P(Modes, WrapSwitch,
                         testing::Values(WrapCase{false, false}, WrapCase{false, true},
                                         WrapCase{true, false}, WrapCase{true, true}));

TEST_F(ViewDisplay, SetWrapModeToTheCurrentModeChangesNothing) {
    CMURMOView* view = NewDocument();
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->SetWrapMode(false));
    EXPECT_TRUE(view->SetWrapMode(true));
    EXPECT_FALSE(view->SetWrapMode(true));
    EXPECT_TRUE(view->IsWrapOn());
}

TEST_F(ViewDisplay, CheckMarkShowsTheActiveViewsOwnMode) {
    CMURMOView* first = NewDocument();
    CMURMOView* second = NewDocument();
    ASSERT_TRUE(Send(ID_WORD_WRAP));  // the second view wraps
    EXPECT_EQ(Main()->CommandCheck(ID_WORD_WRAP), 1);
    Activate(first);
    EXPECT_EQ(Main()->CommandCheck(ID_WORD_WRAP), 0);
    EXPECT_TRUE(Main()->IsCommandEnabled(ID_WORD_WRAP));
    Main()->OnIdleUpdateCmdUI();
    for (QAction* action : Main()->ActionsFor(ID_WORD_WRAP)) EXPECT_FALSE(action->isChecked());
    Activate(second);
    Main()->OnIdleUpdateCmdUI();
    for (QAction* action : Main()->ActionsFor(ID_WORD_WRAP)) EXPECT_TRUE(action->isChecked());
    EXPECT_FALSE(first->IsWrapOn());
    EXPECT_EQ(Settings().wordWrap, 1);
}

TEST_F(ViewDisplay, NewViewsStartInTheStoredWrapMode) {
    for (int wrap : {1, 0}) {
        SCOPED_TRACE(wrap);
        Settings().wordWrap = wrap;
        CMURMOView* view = NewDocument();
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->IsWrapOn(), wrap == 1);
        EXPECT_EQ(Edit(view)->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff, wrap == 1);
    }
}

TEST_F(ViewDisplay, LongLinesBreakOnlyWhenWrapped) {
    CMURMOView* view = NewDocument();
    view->SetWindowText(QByteArray(2000, 'w'));
    QApplication::processEvents();
    EditControl* edit = Edit(view);
    EXPECT_GT(edit->horizontalScrollBar()->maximum(), 0);
    ASSERT_TRUE(view->SetWrapMode(true));
    QApplication::processEvents();
    EXPECT_EQ(edit->horizontalScrollBar()->maximum(), 0);
    EXPECT_GT(edit->document()->firstBlock().layout()->lineCount(), 1);
}

// ---------------------------------------------------------------------------------
// Screen font

TEST_F(ViewDisplay, FontDialogOpensOnTheControlsFont) {
    CMURMOView* view = NewDocument();
    LOGFONT shown{};
    CFontDialog::s_hook = [&](LOGFONT& lf) {
        shown = lf;
        return false;
    };
    ASSERT_TRUE(Send(ID_FONT_SETTING));
    EXPECT_TRUE(SameLogFont(shown, QFontToLogFont(Edit(view)->font())));

    CFontDialog::s_hook = [](LOGFONT& lf) {
        lf = ChosenFont();
        return true;
    };
    ASSERT_TRUE(Send(ID_FONT_SETTING));
    CFontDialog::s_hook = [&](LOGFONT& lf) {
        shown = lf;
        return false;
    };
    ASSERT_TRUE(Send(ID_FONT_SETTING));
    EXPECT_TRUE(SameLogFont(shown, ChosenFont()));
}

TEST_F(ViewDisplay, CancellingTheFontDialogChangesNothing) {
    CMURMOView* view = NewDocument();
    const QFont before = Edit(view)->font();
    CFontDialog::s_hook = [](LOGFONT& lf) {
        lf = ChosenFont();
        return false;
    };
    ASSERT_TRUE(Send(ID_FONT_SETTING));
    EXPECT_EQ(Edit(view)->font(), before);
    EXPECT_TRUE(view->ScreenFont().IsNull());
    EXPECT_EQ(Settings().screenFont.lfHeight, 0);
}

TEST_F(ViewDisplay, AChosenFontChangesTheActiveViewAndLaterOnes) {
    CMURMOView* other = NewDocument();
    CMURMOView* active = NewDocument();
    const QFont otherFont = Edit(other)->font();
    CFontDialog::s_hook = [](LOGFONT& lf) {
        lf = ChosenFont();
        return true;
    };
    ASSERT_TRUE(Send(ID_FONT_SETTING));
    const QFont chosen = LogFontToQFont(ChosenFont());
    EXPECT_EQ(Edit(active)->font(), chosen);
    EXPECT_EQ(Edit(other)->font(), otherFont);
    EXPECT_TRUE(SameLogFont(Settings().screenFont, ChosenFont()));
    // A view opened later, also a second window, starts with it.
    CMURMOView* later = NewDocument();
    EXPECT_EQ(Edit(later)->font(), chosen);
    Activate(other);
    CMURMOView* window = NewWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(Edit(window)->font(), chosen);
    EXPECT_EQ(Edit(other)->font(), otherFont);
}

// ---------------------------------------------------------------------------------
// Zoom

// The keys and Ctrl+wheel size the screen font of the view they reach, from the chosen
// font (20 pixels); the font the dialog and printing see stays the chosen one.
TEST_F(ViewDisplay, ZoomKeysAndWheelSizeTheScreenFontOnly) {
    Settings().screenFont = ChosenFont();
    CMURMOView* other = NewDocument();
    CMURMOView* view = NewDocument();
    EditControl* edit = Edit(view);
    auto wheel = [edit](int delta, Qt::KeyboardModifiers mods) {
        const QPointF at(10, 10);
        QWheelEvent event(at, edit->viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta),
                          Qt::NoButton, mods, Qt::NoScrollPhase, false);
        QApplication::sendEvent(edit->viewport(), &event);
    };
    struct Step {
        const char* what;
        std::function<void()> act;
        int pixels;
    };
    const Step steps[] = {
        {"Ctrl++", [edit] { QTest::keyClick(edit, Qt::Key_Plus, Qt::ControlModifier); }, 21},
        {"Ctrl+=", [edit] { QTest::keyClick(edit, Qt::Key_Equal, Qt::ControlModifier); }, 23},
        {"Ctrl+-", [edit] { QTest::keyClick(edit, Qt::Key_Minus, Qt::ControlModifier); }, 21},
        {"Ctrl+wheel up two notches", [&] { wheel(240, Qt::ControlModifier); }, 24},
        {"half a notch", [&] { wheel(60, Qt::ControlModifier); }, 24},
        {"the other half", [&] { wheel(60, Qt::ControlModifier); }, 25},
        {"the wheel without Ctrl", [&] { wheel(-120, Qt::NoModifier); }, 25},
        {"Ctrl+0", [edit] { QTest::keyClick(edit, Qt::Key_0, Qt::ControlModifier); }, 20},
        {"Ctrl+- far below",
         [&] {
             for (int i = 0; i < 30; ++i) view->ZoomBy(-1);
         },
         8},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        EXPECT_EQ(edit->font().pixelSize(), step.pixels);
        EXPECT_EQ(edit->toPlainText(), QString());  // no key went into the text
        EXPECT_EQ(Edit(other)->font().pixelSize(), 20);
        EXPECT_EQ(view->UnzoomedFont().pixelSize(), 20);
        EXPECT_TRUE(view->PrintsInScreenFont());
        EXPECT_TRUE(SameLogFont(Settings().screenFont, ChosenFont()));
    }
    // The last zoom is kept for the next views and the profile.
    view->ZoomReset();
    view->ZoomBy(3);
    EXPECT_EQ(Settings().zoom, 3);
    EXPECT_EQ(Edit(NewDocument())->font().pixelSize(), 24);
    // The font dialog opens on the font without the zoom; the zoom stays on the new one.
    LOGFONT shown{};
    CFontDialog::s_hook = [&](LOGFONT& lf) {
        shown = lf;
        lf.lfHeight = -30;
        return true;
    };
    ASSERT_TRUE(Send(ID_FONT_SETTING));
    EXPECT_EQ(shown.lfHeight, -20);
    EXPECT_EQ(ActiveView()->GetEditCtrl()->font().pixelSize(), 34);
    EXPECT_EQ(Settings().screenFont.lfHeight, -30);
}

// Without a font of its own the control zooms the platform's font and prints in the
// printer's default font, as unzoomed.
TEST_F(ViewDisplay, ZoomOfThePlatformFont) {
    CMURMOView* view = NewDocument();
    const QFont platform = Edit(view)->font();
    view->ZoomBy(2);
    EXPECT_NE(Edit(view)->font(), platform);
    EXPECT_FALSE(view->PrintsInScreenFont());
    view->ZoomReset();
    EXPECT_EQ(Edit(view)->font(), platform);
    EXPECT_FALSE(Edit(view)->testAttribute(Qt::WA_SetFont));
}

// ---------------------------------------------------------------------------------
// Help

TEST_F(ViewDisplay, HelpShowsTheManualInItsWindow) {
    NewDocument();
    ASSERT_TRUE(Send(ID_HELP));
    QTextBrowser* help = HelpWindow();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    EXPECT_TRUE(help->toPlainText().contains(QStringLiteral("しゃべる")));
    // The list of unknown words has its section, with the terminal mode.
    EXPECT_TRUE(help->toPlainText().contains(QStringLiteral("未登録語の一覧（")));
    EXPECT_TRUE(help->toPlainText().contains(QStringLiteral("murmo --unknown")));
    EXPECT_TRUE(m_messages.shown.empty());
    // Asked again, the same window comes to the front.
    ASSERT_TRUE(Send(ID_HELP));
    EXPECT_EQ(HelpWindow(), help);
    help->close();
}

TEST_F(ViewDisplay, EscapeClosesTheHelpWindow) {
    NewDocument();
    ASSERT_TRUE(Send(ID_HELP));
    QPointer<QTextBrowser> help = HelpWindow();
    ASSERT_NE(help, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(help));
    QTest::keyClick(help, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_TRUE(help.isNull() || !help->isVisible());
    EXPECT_EQ(HelpWindow(), nullptr);
}

TEST_F(ViewDisplay, TheHelpWindowOpensWholeOnTheScreen) {
    // The main window where a user may have left it: at the screen's right edge.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    for (const QPoint& at : {area.topLeft(), QPoint(area.right() - 200, area.bottom() - 150)}) {
        SCOPED_TRACE(at.x());
        Main()->move(at);
        Main()->show();
        NewDocument();
        ASSERT_TRUE(Send(ID_HELP));
        QTextBrowser* help = HelpWindow();
        ASSERT_NE(help, nullptr);
        EXPECT_TRUE(area.contains(help->geometry()))
            << help->geometry().x() << "," << help->geometry().y() << " " << help->width() << "x"
            << help->height();
        help->close();
        QApplication::processEvents();
    }
}

TEST_F(ViewDisplay, HelpThatCannotBeShownSaysSo) {
    NewDocument();
    SetHelpFilePath(FilePath("missing/MURMO.HLP"));
    ASSERT_TRUE(Send(ID_HELP));
    ASSERT_EQ(m_messages.shown.size(), 1u);
    EXPECT_EQ(m_messages.shown[0].text, "ヘルプ起動失敗");
    EXPECT_EQ(m_messages.shown[0].type, MB_OK);
}

TEST_F(ViewDisplay, HelpNeedsAnOpenDocument) {
    EXPECT_FALSE(Main()->IsCommandEnabled(ID_HELP));
    NewDocument();
    EXPECT_TRUE(Main()->IsCommandEnabled(ID_HELP));
}

}  // namespace
