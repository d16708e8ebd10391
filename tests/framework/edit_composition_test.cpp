// Text composed by an input method in the edit control: shown at the caret, no part of
// the text until committed, and a commit is one undo step that the byte limit refuses whole.
#include <gmock/gmock.h>

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QSignalSpy>
#include <string>

#include "core/Cp932.h"
#include "framework/EditControl.h"

namespace {

std::string Sjis(const char* utf8) {
    return cp932::FromUtf8ToCp932(utf8);
}

class EditComposition : public testing::Test {
protected:
    void SetUp() override {
        edit.resize(400, 300);
        edit.show();
    }
    void Load(const std::string& bytes) {
        edit.SetBytes(bytes);
        edit.moveCursor(QTextCursor::End);
    }
    // The input method shows preedit, its cursor at the end (an empty one cancels).
    void Compose(const QString& preedit) {
        QInputMethodEvent event(preedit, {{QInputMethodEvent::Cursor,
                                           static_cast<int>(preedit.size()), 1, QVariant()}});
        QApplication::sendEvent(&edit, &event);
    }
    void Commit(const QString& text) {
        QInputMethodEvent event;
        event.setCommitString(text);
        QApplication::sendEvent(&edit, &event);
    }
    // Composes text in two steps (reading, then conversion) and commits it.
    void Enter(const QString& reading, const QString& converted) {
        Compose(reading.left(1));
        Compose(reading);
        Compose(converted);
        Commit(converted);
    }
    void ExpectUntouched(const std::string& bytes) {
        EXPECT_EQ(edit.GetBytes(), bytes);
        EXPECT_EQ(edit.GetByteLength(), static_cast<int>(bytes.size()));
        EXPECT_FALSE(edit.IsModified());
        EXPECT_FALSE(edit.CanUndo());
    }

    EditControl edit;
};

TEST_F(EditComposition, ComposingIsNoPartOfTheTextUntilCommitted) {
    Load("ab\r\n");
    QSignalSpy changes(edit.document(), &QTextDocument::contentsChange);
    Compose(QStringLiteral("に"));
    Compose(QStringLiteral("にほんご"));
    EXPECT_EQ(edit.PreeditText(), QStringLiteral("にほんご"));
    ExpectUntouched("ab\r\n");
    EXPECT_EQ(edit.GetText(), QStringLiteral("ab\n"));
    EXPECT_EQ(changes.count(), 0);  // nothing for views, mirrors or the modified flag

    Compose(QStringLiteral("日本語"));
    Commit(QStringLiteral("日本語"));
    EXPECT_EQ(edit.PreeditText(), QString());
    EXPECT_EQ(edit.GetBytes(), "ab\r\n" + Sjis("日本語"));
    EXPECT_EQ(edit.GetByteLength(), 10);
    EXPECT_TRUE(edit.IsModified());
    EXPECT_GT(changes.count(), 0);

    // A commit that starts the next composition in the same event.
    QInputMethodEvent next(QStringLiteral("か"), {});
    next.setCommitString(QStringLiteral("です"));
    QApplication::sendEvent(&edit, &next);
    EXPECT_EQ(edit.PreeditText(), QStringLiteral("か"));
    EXPECT_EQ(edit.GetBytes(), "ab\r\n" + Sjis("日本語です"));
    EXPECT_EQ(edit.GetByteLength(), 14);
    EXPECT_EQ(edit.GetText(), QStringLiteral("ab\n日本語です"));
    Compose(QString());
    EXPECT_EQ(edit.GetBytes(), "ab\r\n" + Sjis("日本語です"));
}

TEST_F(EditComposition, CancellingLeavesTextAndSelectionAsTheyWere) {
    Load("abcd");
    edit.SetSel(1, 3);
    Compose(QStringLiteral("にほ"));
    ExpectUntouched("abcd");  // the selection is not deleted when composing starts
    Compose(QString());       // Escape
    ExpectUntouched("abcd");
    EXPECT_EQ(edit.PreeditText(), QString());
    int start = -1;
    int end = -1;
    edit.GetSel(start, end);
    EXPECT_EQ(start, 1);
    EXPECT_EQ(end, 3);
}

TEST_F(EditComposition, ACommitReplacesTheSelectionInOneUndoStep) {
    Load("abcd");
    edit.SetSel(1, 3);
    Enter(QStringLiteral("に"), QStringLiteral("日"));
    EXPECT_EQ(edit.GetBytes(), "a" + Sjis("日") + "d");
    edit.Undo();
    EXPECT_EQ(edit.GetBytes(), "abcd");
    EXPECT_FALSE(edit.CanUndo());
}

TEST_F(EditComposition, UndoTakesBackOneWholeCommit) {
    Load("");
    Enter(QStringLiteral("にほんご"), QStringLiteral("日本語"));
    Enter(QStringLiteral("です"), QStringLiteral("です"));
    Commit(QStringLiteral("、"));  // a commit with no composition before it
    edit.Undo();
    EXPECT_EQ(edit.GetBytes(), Sjis("日本語です"));
    edit.Undo();
    EXPECT_EQ(edit.GetBytes(), Sjis("日本語"));
    edit.Undo();
    EXPECT_EQ(edit.GetBytes(), "");
    EXPECT_FALSE(edit.CanUndo());
}

TEST_F(EditComposition, CommittedCharactersWithoutFormStayInTheText) {
    Load("");
    QSignalSpy replaced(&edit, &EditControl::charactersReplaced);
    Compose(QStringLiteral("한글"));
    Commit(QStringLiteral("日한글"));
    EXPECT_EQ(edit.GetText(), QStringLiteral("日한글"));
    EXPECT_EQ(edit.GetBytes(), Sjis("日") + "??");
    EXPECT_EQ(replaced.count(), 0);
}

TEST_F(EditComposition, ACommitThatWouldPassTheLimitIsRefusedWhole) {
    struct Case {
        const char* name;
        int free;          // bytes left below the limit
        bool selectLast2;  // the commit replaces the last two bytes
        QString commit;
        bool refused;
    };
    const Case cases[] = {
        {"three characters in two free bytes", 2, false, QStringLiteral("日本語"), true},
        {"one character in two free bytes", 2, false, QStringLiteral("日"), false},
        {"at the limit", 0, false, QStringLiteral("日"), true},
        {"in place of as many bytes", 0, true, QStringLiteral("日"), false},
        {"in place of fewer bytes", 0, true, QStringLiteral("日本"), true},
    };
    edit.SetLimitText(100);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text(100 - c.free, 'x');
        Load(text);
        if (c.selectLast2) edit.SetSel(98, 100);
        QSignalSpy refused(&edit, &EditControl::maxTextReached);
        Compose(QStringLiteral("にほんごにほんご"));  // composing may pass the limit
        EXPECT_EQ(refused.count(), 0);
        ExpectUntouched(text);
        Commit(c.commit);
        EXPECT_EQ(edit.PreeditText(), QString());
        EXPECT_EQ(refused.count(), c.refused ? 1 : 0);
        if (c.refused) {
            ExpectUntouched(text);
            int start = -1;
            int end = -1;
            edit.GetSel(start, end);
            EXPECT_EQ(end - start, c.selectLast2 ? 2 : 0);  // the selection is kept too
        } else {
            EXPECT_EQ(edit.GetByteLength(), static_cast<int>(edit.GetBytes().size()));
            EXPECT_EQ(edit.GetBytes().substr(edit.GetByteLength() - 2), Sjis("日"));
        }
    }
}

TEST_F(EditComposition, EditCommandsActOnTheCommittedTextOnly) {
    Load("ab");
    Enter(QStringLiteral("に"), QStringLiteral("日"));
    Compose(QStringLiteral("ほん"));
    edit.selectAll();
    edit.copy();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("ab日"));
    edit.moveCursor(QTextCursor::End);
    edit.Undo();
    EXPECT_EQ(edit.GetBytes(), "ab");
    EXPECT_EQ(edit.GetText(), QStringLiteral("ab"));
    edit.selectAll();
    edit.cut();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("ab"));
    EXPECT_EQ(edit.GetBytes(), "");
    edit.paste();
    EXPECT_EQ(edit.GetBytes(), "ab");
}

}  // namespace
