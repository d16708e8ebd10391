#include <gmock/gmock.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <string>
#include <vector>

#include "core/Cp932.h"
#include "core/MessageBox.h"
#include "framework/ControlBars.h"
#include "framework/EditControl.h"
#include "framework/FindReplaceDialog.h"
#include "framework/Frame.h"
#include "framework/WinApp.h"
#include "resources/ResourceIds.h"
#include "support/MessageRecorder.h"

namespace {

class FindTest : public testing::Test {
protected:
    void SetUp() override { FindReplaceDialog::Settings() = FindSettings(); }
    void TearDown() override {
        if (FindReplaceDialog* dialog = FindReplaceDialog::Current()) dialog->close();
        QCoreApplication::processEvents();
    }
    void Load(const char* utf8) { edit.SetBytes(cp932::FromUtf8ToCp932(utf8)); }
    // The selection as [start, end) in characters.
    std::pair<int, int> Selection() const {
        return {edit.textCursor().selectionStart(), edit.textCursor().selectionEnd()};
    }
    void Caret(int position) {
        QTextCursor c = edit.textCursor();
        c.setPosition(position);
        edit.setTextCursor(c);
    }

    EditControl edit;
    MessageRecorder messages;
};

TEST_F(FindTest, FindTextHonoursCaseDirectionAndGoesRoundTheEnd) {
    Load("Abc abc ABC\r\nあいう abc");  // abc at 0, 4, 8 and 16 (case-insensitively)
    struct Case {
        const char* name;
        int caret;
        const char* what;
        bool matchCase, down;
        int found;  // -1: none
    };
    const Case cases[] = {
        {"down, any case", 1, "abc", false, true, 4},
        {"down, match case", 5, "abc", true, true, 16},
        {"down, round the end", 17, "abc", false, true, 0},
        {"down, round the end, match case", 17, "Abc", true, true, 0},
        {"up, any case", 8, "abc", false, false, 4},
        {"up, match case", 16, "ABC", true, false, 8},
        {"up, round the start", 0, "abc", true, false, 16},
        {"japanese", 0, "いう", true, true, 13},
        {"full width never matches half width", 0, "ａｂｃ", false, true, -1},
        {"absent", 3, "xyz", false, true, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Caret(c.caret);
        const QString what = QString::fromUtf8(c.what);
        EXPECT_EQ(edit.FindText(what, c.matchCase, c.down), c.found >= 0);
        if (c.found >= 0)
            EXPECT_EQ(Selection(), std::make_pair(c.found, c.found + int(what.size())));
        else
            EXPECT_EQ(Selection(), std::make_pair(c.caret, c.caret));
    }
    Caret(17);
    EXPECT_FALSE(edit.FindText(QStringLiteral("abc"), false, true, /*wrapAround=*/false));
}

TEST_F(FindTest, ReplaceAllCountsAndIsOneUndoStep) {
    struct Case {
        const char* name;
        const char* text;
        const char* what;
        const char* with;
        bool matchCase;
        int count;
        const char* result;
    };
    const Case cases[] = {
        {"any case", "aXa xa XA", "xa", "y", false, 3, "ay y y"},
        {"match case", "aXa xa XA", "xa", "y", true, 1, "aXa y XA"},
        {"longer replacement", "ab\r\nab", "b", "漢字", true, 2, "a漢字\r\na漢字"},
        {"no overlap", "aaaa", "aa", "a", true, 2, "aa"},
        {"replacement contains the text", "aa", "a", "aa", true, 2, "aaaa"},
        {"to nothing", "a-b-c", "-", "", true, 2, "abc"},
        {"absent", "abc", "z", "y", true, 0, "abc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load(c.text);
        const std::string before = edit.GetBytes();
        const int count =
            edit.ReplaceAll(QString::fromUtf8(c.what), QString::fromUtf8(c.with), c.matchCase);
        EXPECT_EQ(count, c.count);
        EXPECT_EQ(edit.GetBytes(), cp932::FromUtf8ToCp932(c.result));
        if (count > 0) {
            edit.Undo();
            EXPECT_EQ(edit.GetBytes(), before);
        }
    }
}

TEST_F(FindTest, ReplaceAllStopsWhereTheTextLimitWouldBePassed) {
    edit.SetLimitText(10);
    Load("a-a-a-a");  // 7 bytes; each replacement adds 1
    EXPECT_EQ(edit.ReplaceAll(QStringLiteral("a"), QStringLiteral("bb"), true), 3);
    EXPECT_EQ(edit.GetBytes(), "bb-bb-bb-a");
}

TEST_F(FindTest, DialogFindsReplacesAndReportsWhatItCannotFind) {
    Load("one two one two");
    FindReplaceDialog* dialog = FindReplaceDialog::Open(&edit, FindReplaceDialog::Mode::Find);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("検索"));
    EXPECT_FALSE(dialog->replaceButton()->isVisible());
    EXPECT_FALSE(dialog->findNextButton()->isEnabled());  // nothing to search for yet

    dialog->findEdit()->setText(QStringLiteral("two"));
    QTest::mouseClick(dialog->findNextButton(), Qt::LeftButton);
    EXPECT_EQ(Selection(), std::make_pair(4, 7));
    dialog->upButton()->setChecked(true);
    QTest::mouseClick(dialog->findNextButton(), Qt::LeftButton);  // up from 4: round the start
    EXPECT_EQ(Selection(), std::make_pair(12, 15));

    dialog->findEdit()->setText(QStringLiteral("three"));
    QTest::mouseClick(dialog->findNextButton(), Qt::LeftButton);
    EXPECT_THAT(messages.Texts(), testing::ElementsAre("「three」が見つかりません。"));
    EXPECT_TRUE(dialog->isVisible());  // modeless: stays for the next try

    // Repeat uses the last settings: "three", upwards.
    messages.shown.clear();
    dialog->findEdit()->setText(QStringLiteral("ONE"));
    dialog->FindNext();
    EXPECT_EQ(Selection(), std::make_pair(8, 11));
    EXPECT_TRUE(FindReplaceDialog::Repeat(&edit));
    EXPECT_EQ(Selection(), std::make_pair(0, 3));
    dialog->matchCaseBox()->setChecked(true);
    dialog->FindNext();
    EXPECT_EQ(messages.shown.size(), 1u);

    // The same dialog turns into the replace dialog.
    messages.shown.clear();
    Caret(0);
    EXPECT_EQ(FindReplaceDialog::Open(&edit, FindReplaceDialog::Mode::Replace), dialog);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("置換"));
    EXPECT_TRUE(dialog->replaceButton()->isVisible());
    dialog->matchCaseBox()->setChecked(false);
    dialog->findEdit()->setText(QStringLiteral("one"));
    dialog->replaceEdit()->setText(QStringLiteral("1"));
    QTest::mouseClick(dialog->replaceButton(), Qt::LeftButton);  // selects the first
    EXPECT_EQ(Selection(), std::make_pair(0, 3));
    EXPECT_EQ(edit.GetBytes(), "one two one two");
    QTest::mouseClick(dialog->replaceButton(), Qt::LeftButton);  // replaces it, selects the next
    EXPECT_EQ(edit.GetBytes(), "1 two one two");
    EXPECT_EQ(Selection(), std::make_pair(6, 9));
    dialog->findEdit()->setText(QStringLiteral("two"));
    dialog->replaceEdit()->setText(QStringLiteral("2"));
    QTest::mouseClick(dialog->replaceAllButton(), Qt::LeftButton);
    EXPECT_EQ(edit.GetBytes(), "1 2 one 2");
    EXPECT_TRUE(messages.shown.empty());
    QTest::mouseClick(dialog->replaceAllButton(), Qt::LeftButton);
    EXPECT_THAT(messages.Texts(), testing::ElementsAre("「two」が見つかりません。"));
}

TEST_F(FindTest, DialogStartsFromAOneLineSelectionAndOutlivesItsTarget) {
    QWidget owner;
    auto* other = new EditControl;
    other->SetBytes("alpha beta");
    QTextCursor c = other->textCursor();
    c.setPosition(6);
    c.setPosition(10, QTextCursor::KeepAnchor);
    other->setTextCursor(c);
    FindReplaceDialog* dialog =
        FindReplaceDialog::Open(other, FindReplaceDialog::Mode::Find, &owner);
    EXPECT_EQ(dialog->findEdit()->text(), QStringLiteral("beta"));
    delete other;
    EXPECT_EQ(dialog->target(), nullptr);
    EXPECT_FALSE(dialog->FindNext());  // no crash, no message
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(FindTest, ReplaceAllTellsTheCountInTheStatusBar) {
    CWinApp app(QStringLiteral("MURMO"));
    app.SetMainWnd(std::make_unique<CMDIFrameWnd>());
    auto* bar = new CStatusBar;
    ASSERT_TRUE(bar->Create(app.GetMainWnd()));
    const unsigned panes[] = {ID_SEPARATOR};
    bar->SetIndicators(panes, 1);

    FindReplaceDialog* dialog = FindReplaceDialog::Open(&edit, FindReplaceDialog::Mode::Replace);
    dialog->replaceEdit()->setText(QStringLiteral("x"));
    struct Case {
        const char* text;
        const char* what;
        const char* note;
        size_t boxes;  // message boxes shown
    };
    const Case cases[] = {
        {"ab ab ab\r\nab", "ab", "4 個置換しました。", 0},
        {"abc", "abc", "1 個置換しました。", 0},
        {"abc", "zz", "「zz」が見つかりません。", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        messages.shown.clear();
        Load(c.text);
        dialog->findEdit()->setText(QString::fromUtf8(c.what));
        QTest::mouseClick(dialog->replaceAllButton(), Qt::LeftButton);
        EXPECT_EQ(bar->MessageText(), QString::fromUtf8(c.note));
        EXPECT_EQ(messages.shown.size(), c.boxes);
    }
    dialog->close();
}

TEST_F(FindTest, RepeatWithNothingSearchedOpensTheFindDialog) {
    Load("abc");
    EXPECT_FALSE(FindReplaceDialog::Repeat(&edit));
    ASSERT_NE(FindReplaceDialog::Current(), nullptr);
    EXPECT_EQ(FindReplaceDialog::Current()->mode(), FindReplaceDialog::Mode::Find);
}

}  // namespace
