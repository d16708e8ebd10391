#include <gmock/gmock.h>

#include <QApplication>
#include <QClipboard>
#include <QFontMetricsF>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <functional>
#include <string>
#include <vector>

#include "core/Cp932.h"
#include "framework/EditControl.h"

namespace {

std::string Sjis(const char* utf8) {
    return cp932::FromUtf8ToCp932(utf8);
}

// The document's own text, read block by block, for checking the control's mirror.
QString DocumentText(const EditControl& edit) {
    QString text;
    for (QTextBlock b = edit.document()->begin(); b.isValid(); b = b.next()) {
        if (b != edit.document()->begin()) text += u'\n';
        text += b.text();
    }
    return text;
}

class EditControlTest : public testing::Test {
protected:
    void SetUp() override {
        edit.resize(400, 300);
        edit.show();
    }
    void ExpectConsistent() {
        EXPECT_EQ(edit.GetText(), DocumentText(edit));
        EXPECT_EQ(edit.GetByteLength(), static_cast<int>(edit.GetBytes().size()));
    }
    // Types text key by key, as a keyboard or an input method without preedit would.
    void Type(const QString& text) {
        for (const QChar c : text) {
            if (c == u'\n') {
                QTest::keyClick(&edit, Qt::Key_Return);
                continue;
            }
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(&edit, &press);
        }
    }
    void Paste(const QString& text) {
        QApplication::clipboard()->setText(text);
        edit.paste();
    }
    void CaretToEnd() { edit.moveCursor(QTextCursor::End); }

    EditControl edit;
};

struct RoundTripCase {
    const char* name;
    std::string bytes;
    cp932::LineEnd lineEnd;
};

TEST_F(EditControlTest, UneditedBytesComeBackUnchanged) {
    using cp932::LineEnd;
    const RoundTripCase cases[] = {
        {"empty", "", LineEnd::CrLf},
        {"ascii crlf", "abc\r\ndef\r\n", LineEnd::CrLf},
        {"japanese", Sjis("日本語のテキスト\r\nｶﾀｶﾅ、ひらがな。\r\n"), LineEnd::CrLf},
        {"bare lf file", "one\ntwo\n\nthree", LineEnd::Lf},
        {"mixed line ends", "a\r\nb\nc\rd\r\n", LineEnd::CrLf},
        {"lone cr in lf file", "a\rb\nc\n", LineEnd::Lf},
        {"cr at end", "abc\r", LineEnd::CrLf},
        {"nul bytes", std::string("a\0b\0\0c", 6), LineEnd::CrLf},
        {"invalid bytes", std::string("\x80\xA0\xFD\xFE\xFFz\x81", 7), LineEnd::CrLf},
        {"lead byte before ascii",
         std::string("\x82"
                     "a\x82\x9F",
                     4),
         LineEnd::CrLf},
        {"tabs and controls", "a\tb\x01\x1F\x7F\r\n", LineEnd::CrLf},
    };
    for (const RoundTripCase& c : cases) {
        SCOPED_TRACE(c.name);
        edit.SetBytes(c.bytes);
        EXPECT_EQ(edit.GetBytes(), c.bytes);
        EXPECT_EQ(edit.GetByteLength(), static_cast<int>(c.bytes.size()));
        EXPECT_EQ(edit.GetLineEnd(), c.lineEnd);
        EXPECT_FALSE(edit.IsModified());
        EXPECT_FALSE(edit.CanUndo());
        EXPECT_EQ(edit.CaretByteOffset(), 0);
        ExpectConsistent();
    }
}

TEST_F(EditControlTest, EnterWritesTheDocumentsLineEnd) {
    edit.SetBytes("x\r\ny");
    CaretToEnd();
    QTest::keyClick(&edit, Qt::Key_Return);
    QTest::keyClick(&edit, Qt::Key_Return, Qt::ShiftModifier);  // no Unicode line separator
    Type("z");
    EXPECT_EQ(edit.GetBytes(), "x\r\ny\r\n\r\nz");

    edit.SetBytes("x\ny\n");
    CaretToEnd();
    Type("z");
    QTest::keyClick(&edit, Qt::Key_Return);
    EXPECT_EQ(edit.GetBytes(), "x\ny\nz\n");
    ExpectConsistent();
}

TEST_F(EditControlTest, TypingMarksModifiedAndUndoRestoresBytes) {
    const std::string original = Sjis("漢字\r\n") + std::string("\xFF", 1);
    edit.SetBytes(original);
    QSignalSpy modified(&edit, &QPlainTextEdit::modificationChanged);
    CaretToEnd();
    Type("ab");
    EXPECT_TRUE(edit.IsModified());
    EXPECT_TRUE(edit.CanUndo());
    EXPECT_EQ(modified.count(), 1);
    EXPECT_EQ(edit.GetBytes(), original + "ab");
    edit.Undo();
    EXPECT_EQ(edit.GetBytes(), original);
    EXPECT_FALSE(edit.IsModified());
    ExpectConsistent();
}

TEST_F(EditControlTest, CharactersWithoutCodePage932FormBecomeQuestionMarks) {
    struct Case {
        const char* name;
        QString input;
        std::string bytes;
    };
    const Case cases[] = {
        {"hangul", QStringLiteral("a한b"), "a?b"},
        {"emoji (surrogate pair)", QStringLiteral("x😀y"), "x?y"},
        {"japanese kept", QStringLiteral("かな"), Sjis("かな")},
        {"crlf and cr", QStringLiteral("1\r\n2\r3\n"), "1\r\n2\r\n3\r\n"},
        {"unicode separators", QString::fromUtf16(u"p\u2028q\u2029r"), "p\r\nq\r\nr"},
        {"nul", QString(QChar(0)) + u'n', "?n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        edit.SetBytes("");
        Paste(c.input);
        EXPECT_EQ(edit.GetBytes(), c.bytes);
        ExpectConsistent();
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("drop ") + c.name);
        edit.SetBytes("");
        QMimeData data;
        data.setText(c.input);
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(edit.viewport(), &enter);
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(edit.viewport(), &drop);
        EXPECT_EQ(edit.GetBytes(), c.bytes);
    }
}

TEST_F(EditControlTest, TypedAndInputMethodTextWithoutFormStaysAndCountsAsOneByte) {
    edit.SetBytes("");
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("한"));
    QApplication::sendEvent(&edit, &press);
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("日한"));
    QApplication::sendEvent(&edit, &commit);
    EXPECT_EQ(edit.GetText(), QStringLiteral("한日한"));
    EXPECT_EQ(edit.GetByteLength(), 4);
    EXPECT_EQ(edit.GetBytes(), "?" + Sjis("日") + "?");  // what a save would ask about
}

TEST_F(EditControlTest, TextInsertedByProgramIsMadeEncodableAtTheNextEventTurn) {
    edit.SetBytes("ab");
    CaretToEnd();
    // A NUL is the one character no text keeps; anything else stays.
    edit.insertPlainText(QString(QChar(0)) + QStringLiteral("한c"));
    QCoreApplication::processEvents();
    EXPECT_EQ(edit.GetText(), QStringLiteral("ab?한c"));
    // The fix is an undo step of its own; undoing it does not make it again, so that
    // the history can be walked both ways.
    edit.Undo();
    QCoreApplication::processEvents();
    EXPECT_EQ(edit.GetText(), QString(QStringLiteral("ab")) + QChar(0) + QStringLiteral("한c"));
    edit.Undo();
    EXPECT_EQ(edit.GetBytes(), "ab");
    edit.Redo();
    edit.Redo();
    QCoreApplication::processEvents();
    EXPECT_EQ(edit.GetText(), QStringLiteral("ab?한c"));
    EXPECT_FALSE(edit.CanRedo());
    ExpectConsistent();
}

class EditLimitTest : public EditControlTest {
protected:
    // A text that is `missing` bytes short of the limit.
    void FillTo(int missing) {
        // Lines of 80 bytes: one huge line would make every layout slow.
        std::string line(78, 'x');
        line += "\r\n";
        std::string text;
        const int size = EditControl::kDefaultTextLimit - missing;
        while (static_cast<int>(text.size()) + 80 <= size) text += line;
        text.append(size - text.size(), 'x');
        edit.SetBytes(text);
        CaretToEnd();
    }
    int Limit() const { return EditControl::kDefaultTextLimit; }
};

TEST_F(EditLimitTest, TypingStopsAtTheLimit) {
    FillTo(1);
    QSignalSpy refused(&edit, &EditControl::maxTextReached);
    Type("a");
    EXPECT_EQ(edit.GetByteLength(), Limit());
    EXPECT_EQ(refused.count(), 0);
    Type("b");
    EXPECT_EQ(edit.GetByteLength(), Limit());
    EXPECT_EQ(refused.count(), 1);
    QTest::keyClick(&edit, Qt::Key_Return);
    EXPECT_EQ(edit.GetByteLength(), Limit());

    FillTo(1);  // a two-byte character does not fit into one byte
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("あ"));
    QApplication::sendEvent(&edit, &press);
    EXPECT_EQ(edit.GetByteLength(), Limit() - 1);
    QTest::keyClick(&edit, Qt::Key_Return);  // CR LF needs two
    EXPECT_EQ(edit.GetByteLength(), Limit() - 1);

    FillTo(0);  // replacing a selection by as many bytes fits
    edit.moveCursor(QTextCursor::Left, QTextCursor::KeepAnchor);
    Type("y");
    EXPECT_EQ(edit.GetByteLength(), Limit());
    EXPECT_EQ(edit.GetText().back(), u'y');
    QTest::keyClick(&edit, Qt::Key_Backspace);
    EXPECT_EQ(edit.GetByteLength(), Limit() - 1);
}

TEST_F(EditLimitTest, PasteAndInputMethodThatWouldPassTheLimitAreRefused) {
    struct Case {
        int missing;
        QString text;
        int expectedLength;
    };
    const Case cases[] = {
        {2, QStringLiteral("ab"), Limit()},     {2, QStringLiteral("abc"), Limit() - 2},
        {2, QStringLiteral("\n"), Limit()},     {1, QStringLiteral("\n"), Limit() - 1},
        {1, QStringLiteral("한"), Limit()},  // "?" takes one byte
        {1, QStringLiteral("漢"), Limit() - 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString() + " with " + std::to_string(c.missing) + " free");
        FillTo(c.missing);
        Paste(c.text);
        EXPECT_EQ(edit.GetByteLength(), c.expectedLength);
        FillTo(c.missing);
        QInputMethodEvent commit;
        commit.setCommitString(c.text);
        QApplication::sendEvent(&edit, &commit);
        EXPECT_EQ(edit.GetByteLength(), c.expectedLength);
        EXPECT_EQ(edit.GetByteLength(), static_cast<int>(edit.GetBytes().size()));
    }
}

TEST_F(EditLimitTest, ALoadedTextMayBeLongerThanTheLimit) {
    FillTo(-1);
    EXPECT_EQ(edit.GetByteLength(), Limit() + 1);
    CaretToEnd();
    Type("a");
    EXPECT_EQ(edit.GetByteLength(), Limit() + 1);
    QTest::keyClick(&edit, Qt::Key_Backspace);
    EXPECT_EQ(edit.GetByteLength(), Limit());
}

TEST_F(EditControlTest, ByteOffsetsOfSelectionAndCaret) {
    edit.SetBytes(Sjis("あa\r\nｶい"));  // あ 0-1, a 2, CR LF 3-4, ｶ 5, い 6-7
    struct Case {
        int start, end;          // byte offsets set
        int wantStart, wantEnd;  // byte offsets read back
    };
    const Case cases[] = {
        {0, 0, 0, 0},  {2, 3, 2, 3},     {0, 8, 0, 8},
        {5, 6, 5, 6},  {3, 5, 3, 5},     {1, 1, 0, 0},   // inside a character: its start
        {7, 8, 6, 8},  {100, 100, 8, 8}, {2, -1, 2, 8},  // -1: to the end
        {-1, 0, 8, 8},  // only removes the selection; the caret stays at the end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << "-" << c.end);
        edit.SetSel(c.start, c.end);
        int start = -1, end = -1;
        edit.GetSel(start, end);
        EXPECT_EQ(start, c.wantStart);
        EXPECT_EQ(end, c.wantEnd);
    }
    edit.SetSel(5, 5);
    EXPECT_EQ(edit.CaretByteOffset(), 5);
    EXPECT_EQ(edit.textCursor().position(), 3);
    edit.SetLineEnd(cp932::LineEnd::Lf);
    EXPECT_EQ(edit.GetByteLength(), 7);
    EXPECT_EQ(edit.CaretByteOffset(), 4);
}

// The byte offsets are those of the text's code page 932 form, where a character outside
// the BMP (𠮷, two UTF-16 units) is one "?": one byte, one character, in a UTF-8 text too.
TEST_F(EditControlTest, ByteOffsetsCountACharacterOutsideTheBmpOnce) {
    edit.SetBytes(
        "\xE3\x81\x82"
        "a\xF0\xA0\xAE\xB7"
        "b");  // あa𠮷b in UTF-8
    ASSERT_EQ(edit.GetEncoding(), TextEncoding::Utf8);
    ASSERT_EQ(edit.GetText(), QString::fromUtf8("あa𠮷b"));  // 𠮷 at positions 2 and 3
    EXPECT_EQ(edit.GetByteLength(), 5);                      // あ 0-1, a 2, 𠮷 3, b 4
    const struct {
        int byte;
        int position;
    } toPosition[] = {{1, 0}, {2, 1}, {3, 2}, {4, 4}, {5, 5}};
    for (const auto& c : toPosition)
        EXPECT_EQ(edit.PositionOfByteOffset(c.byte), c.position) << c.byte;
    EXPECT_EQ(edit.ByteOffsetOfPosition(2), 3);
    EXPECT_EQ(edit.ByteOffsetOfPosition(3), 4);  // inside the pair: after it
    EXPECT_EQ(edit.ByteOffsetOfPosition(4), 4);
    edit.SetSel(3, 5);
    int start = -1, end = -1;
    edit.GetSel(start, end);
    EXPECT_EQ(std::make_pair(start, end), std::make_pair(3, 5));
    EXPECT_EQ(edit.textCursor().selectedText(), QString::fromUtf8("𠮷b"));
}

// The byte index follows every kind of edit: after random inserts and deletions of
// mixed text (line ends, kanji, half-width kana, ASCII) in both line-end styles, every
// position and every byte offset converts as counting the text from its start does.
TEST_F(EditControlTest, ByteIndexAgreesWithCountingFromTheStart) {
    const QString pieces[] = {QStringLiteral("a"),
                              QStringLiteral("漢字"),
                              QStringLiteral("\n"),
                              QStringLiteral("ｶﾅ"),
                              QStringLiteral("あいうえお\nかきくけこ"),
                              QString(700, u'x'),
                              QString(300, u'字')};
    QRandomGenerator rng(2024);
    edit.SetBytes(Sjis("はじめ\r\n") + std::string(1000, 'b'));
    auto bytesBefore = [&](int position) {
        const QString head = edit.GetText().left(position).toString();
        return static_cast<int>(
            cp932::Encode(
                std::u16string_view(reinterpret_cast<const char16_t*>(head.utf16()), head.size()),
                edit.GetLineEnd())
                .size());
    };
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE(round);
        QTextCursor c = edit.textCursor();
        const int n = static_cast<int>(edit.GetText().size());
        const int at = n == 0 ? 0 : rng.bounded(n + 1);
        c.setPosition(at);
        if (rng.bounded(3) == 0) {
            c.setPosition(std::min(n, at + rng.bounded(800)), QTextCursor::KeepAnchor);
            c.removeSelectedText();
        } else {
            c.insertText(pieces[rng.bounded(static_cast<int>(std::size(pieces)))]);
        }
        if (round % 20 == 19)
            edit.SetLineEnd(edit.GetLineEnd() == cp932::LineEnd::CrLf ? cp932::LineEnd::Lf
                                                                      : cp932::LineEnd::CrLf);
        ASSERT_EQ(edit.GetByteLength(), bytesBefore(static_cast<int>(edit.GetText().size())));
        if (round % 6 != 5) continue;
        const int length = static_cast<int>(edit.GetText().size());
        int previous = -1;
        for (int position = 0; position <= length; ++position) {
            const int bytes = bytesBefore(position);
            ASSERT_EQ(edit.ByteOffsetOfPosition(position), bytes) << position;
            for (int b = previous + 1; b <= bytes; ++b)  // inside a character: its start
                ASSERT_EQ(edit.PositionOfByteOffset(b), b == bytes ? position : position - 1) << b;
            previous = bytes;
        }
    }
}

TEST_F(EditControlTest, TabStopsAreEightAverageCharacterWidthsOfTheFont) {
    for (int pointSize : {9, 12, 20}) {
        SCOPED_TRACE(pointSize);
        QFont font = edit.font();
        font.setPointSize(pointSize);
        edit.setFont(font);
        EXPECT_DOUBLE_EQ(edit.tabStopDistance(), 8 * QFontMetricsF(font).averageCharWidth());
    }
}

TEST_F(EditControlTest, WrapSwitchKeepsTextCaretUndoModifiedAndTopLine) {
    std::string bytes;
    for (int i = 0; i < 200; ++i)
        bytes += Sjis("長い行の文字列です。") + std::string(60, 'w') + "\r\n";
    edit.SetBytes(bytes);
    edit.SetSel(500, 500);
    Type("z");
    bytes.insert(500, "z");
    edit.verticalScrollBar()->setValue(40);
    const int top = edit.FirstVisibleLine();
    const int caret = edit.textCursor().position();
    QFont font = edit.font();
    font.setPointSize(15);
    edit.setFont(font);
    const qreal tabs = edit.tabStopDistance();
    edit.SetLimitText(5000000);
    for (bool wrap : {true, false, true}) {
        SCOPED_TRACE(wrap);
        edit.SetWrap(wrap);
        EXPECT_EQ(edit.IsWrapped(), wrap);
        EXPECT_EQ(edit.lineWrapMode(), wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
        EXPECT_EQ(edit.horizontalScrollBarPolicy(),
                  wrap ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
        EXPECT_EQ(edit.GetBytes(), bytes);
        EXPECT_EQ(edit.textCursor().position(), caret);
        EXPECT_EQ(edit.FirstVisibleLine(), top);
        EXPECT_TRUE(edit.CanUndo());
        EXPECT_TRUE(edit.IsModified());
        EXPECT_EQ(edit.font(), font);
        EXPECT_EQ(edit.tabStopDistance(), tabs);
        EXPECT_EQ(edit.GetLimitText(), 5000000);
    }
    edit.Undo();
    bytes.erase(500, 1);
    EXPECT_EQ(edit.GetBytes(), bytes);
    EXPECT_FALSE(edit.IsModified());
}

TEST_F(EditControlTest, WrappedLinesKeepTheJapaneseLineBreakRules) {
    // Every width breaks the text somewhere else; no line may begin with closing
    // punctuation, a small kana or the prolonged sound mark, nor end with an opening
    // bracket.
    const QString noStart =
        QStringLiteral("、。，．」』）】ーぁぃぅぇぉっゃゅょァィゥェォッャュョ！？");
    const QString noEnd = QStringLiteral("「『（【");
    const QString text = QStringLiteral(
        "「きょうは、ケーキ（ショートケーキ）を食べよう。」と言った。ちょっと待って！"
        "『ゆっくり』でいいよ？「ええ」。");
    edit.SetWrap(true);
    edit.setPlainText(text + text + text);
    for (int width = 120; width <= 400; width += 9) {
        SCOPED_TRACE(width);
        edit.resize(width, 300);
        QApplication::processEvents();
        const QTextBlock block = edit.document()->begin();
        const QString line = block.text();
        QTextLayout* layout = block.layout();
        ASSERT_NE(layout, nullptr);
        ASSERT_GT(layout->lineCount(), 1);
        for (int i = 1; i < layout->lineCount(); ++i) {
            const int start = layout->lineAt(i).textStart();
            EXPECT_FALSE(noStart.contains(line[start])) << line.mid(start, 3).toStdString();
            EXPECT_FALSE(noEnd.contains(line[start - 1])) << line.mid(start - 3, 3).toStdString();
        }
    }
}

TEST_F(EditControlTest, MirrorAndByteCountFollowEveryKindOfEdit) {
    // Random edits of every kind against the document's own text.
    edit.SetBytes(Sjis("始まり\r\n二行目\r\n") + std::string("\x80\xFF", 2));
    QRandomGenerator random(1234);
    const QString pieces[] = {QStringLiteral("a"), QStringLiteral("漢字"), QStringLiteral("\n"),
                              QStringLiteral("x\ny\nz"), QStringLiteral("ｶﾅ")};
    for (int step = 0; step < 300; ++step) {
        SCOPED_TRACE(step);
        const int length = static_cast<int>(edit.GetText().size());
        QTextCursor c = edit.textCursor();
        c.setPosition(random.bounded(length + 1));
        c.setPosition(random.bounded(length + 1), QTextCursor::KeepAnchor);
        edit.setTextCursor(c);
        switch (random.bounded(7)) {
            case 0:
                Type(pieces[random.bounded(5)]);
                break;
            case 1:
                Paste(pieces[random.bounded(5)]);
                break;
            case 2:
                QTest::keyClick(&edit, Qt::Key_Backspace);
                break;
            case 3:
                QTest::keyClick(&edit, Qt::Key_Delete);
                break;
            case 4:
                edit.Undo();
                break;
            case 5:
                edit.Redo();
                break;
            case 6:
                edit.Clear();
                break;
        }
        ASSERT_EQ(edit.GetText(), DocumentText(edit));
        ASSERT_EQ(edit.GetByteLength(), static_cast<int>(edit.GetBytes().size()));
    }
}

}  // namespace

TEST_F(EditControlTest, DropsFromAnotherProgramCopyTextAndRefuseFiles) {
    edit.SetBytes("abc");
    struct Case {
        const char* name;
        QList<QUrl> urls;
        QString text;
        bool accepted;
        std::string bytesAfter;
    };
    const Case cases[] = {
        {"a file from a file manager",
         {QUrl::fromLocalFile("/tmp/some file.txt")},
         "file:///tmp/some%20file.txt",
         false,
         "abc"},
        {"text", {}, "xyz", true, "xyzabc"},
        {"a web address",
         {QUrl("https://example.org/")},
         "https://example.org/",
         true,
         "https://example.org/xyzabc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QMimeData data;
        if (!c.urls.isEmpty()) data.setUrls(c.urls);
        data.setText(c.text);
        const QPointF at(2, 2);
        const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction;
        QDragEnterEvent enter(at.toPoint(), offered, &data, Qt::LeftButton, Qt::ShiftModifier);
        QApplication::sendEvent(edit.viewport(), &enter);
        EXPECT_EQ(enter.isAccepted(), c.accepted);
        // Shift proposes a move; the source must keep its text all the same.
        QDropEvent drop(at, offered, &data, Qt::LeftButton, Qt::ShiftModifier);
        ASSERT_EQ(drop.proposedAction(), Qt::MoveAction);
        QApplication::sendEvent(edit.viewport(), &drop);
        EXPECT_EQ(drop.isAccepted(), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(drop.dropAction(), Qt::CopyAction);
        }
        EXPECT_EQ(edit.GetBytes(), c.bytesAfter);
    }
}

// Two controls on one text document, as two windows on one file are.
TEST_F(EditControlTest, ControlsOnOneDocumentShowEachOthersEditsAndShareItsLimit) {
    EditControl other;
    other.resize(200, 300);
    other.show();
    other.SetTextDocument(edit.GetTextDocument());
    edit.SetBytes("ab\r\ncd");
    EXPECT_EQ(DocumentText(other), QStringLiteral("ab\ncd"));
    EXPECT_EQ(other.CaretByteOffset(), 0);

    // Each keeps its own caret, which moves with the other's edits before it.
    other.SetSel(6, 6);
    Type(QStringLiteral("한x"));  // typed at the start of edit: kept in both
    EXPECT_EQ(DocumentText(other), QStringLiteral("한xab\ncd"));
    EXPECT_EQ(other.CaretByteOffset(), 8);
    other.insertPlainText(QStringLiteral("😀"));  // not cleaned beforehand
    QCoreApplication::processEvents();
    EXPECT_EQ(DocumentText(edit), QStringLiteral("한xab\ncd😀"));
    EXPECT_EQ(DocumentText(other), DocumentText(edit));

    // Composing in one shows nothing in the other until committed.
    QInputMethodEvent compose(QStringLiteral("にほ"), {});
    QApplication::sendEvent(&other, &compose);
    EXPECT_EQ(DocumentText(edit), QStringLiteral("한xab\ncd😀"));
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("日本"));
    QApplication::sendEvent(&other, &commit);
    EXPECT_EQ(DocumentText(edit), QStringLiteral("한xab\ncd😀日本"));
    EXPECT_EQ(edit.GetBytes(), "?xab\r\ncd?" + Sjis("日本"));

    // The limit counts the one text, whichever control the input comes to.
    edit.SetLimitText(edit.GetByteLength() + 1);
    other.SetLimitText(edit.GetByteLength() + 1);
    Type(QStringLiteral("1"));
    QKeyEvent two(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("2"));
    QApplication::sendEvent(&other, &two);
    EXPECT_EQ(edit.GetByteLength(), edit.GetLimitText());
    EXPECT_EQ(DocumentText(other), DocumentText(edit));

    // Wrapping is each control's own.
    other.SetWrap(true);
    EXPECT_FALSE(edit.IsWrapped());
    // Undo in either takes back the last edit: the "1" typed in edit, then the commit.
    other.Undo();
    other.Undo();
    EXPECT_EQ(DocumentText(edit), QStringLiteral("한xab\ncd😀"));
    EXPECT_EQ(DocumentText(other), DocumentText(edit));
    ExpectConsistent();
}

// A control that is not on screen takes the edits made meanwhile when it is shown again:
// the text, and its caret and selection where a control on screen has moved them.
TEST_F(EditControlTest, AHiddenControlShowsTheEditsMadeMeanwhileWhenShown) {
    struct Change {
        int position;
        int removed;
        const char16_t* text;
    };
    struct Case {
        const char* name;
        int anchor;  // the selection before the edits
        int position;
        std::vector<Change> changes;
        bool load = false;  // a new text comes after the changes
    };
    // 0123456789 / abcdefghij / ABCDEFGHIJ, each line 11 characters with its line end.
    const Case cases[] = {
        {"an insertion before the caret moves it", 15, 15, {{2, 0, u"xy"}}},
        {"an insertion after the caret leaves it", 5, 5, {{20, 0, u"xy\n"}}},
        {"an insertion at the caret moves it", 5, 5, {{5, 0, u"xy"}}},
        {"a selection that ends at an insertion", 2, 5, {{5, 0, u"xy"}}},
        {"a selection that starts at an insertion", 8, 5, {{5, 0, u"xy"}}},
        {"a removal around the caret takes it to its start", 15, 15, {{12, 6, u""}}},
        {"a replacement inside the selection", 11, 21, {{13, 3, u"long text"}}},
        {"a replacement over one end of the selection", 14, 25, {{10, 6, u"-"}}},
        {"edits on both sides and the caret between them",
         15,
         15,
         {{2, 1, u""}, {25, 0, u"zz\n"}, {0, 0, u"\n\n"}, {30, 2, u"Q"}}},
        {"an edit after the text shrank below the caret", 30, 30, {{0, 25, u""}, {1, 0, u"k"}}},
        {"the whole text removed", 3, 20, {{0, 33, u""}}},
        {"a new text", 3, 20, {{4, 0, u"x"}}, true},
    };
    const std::string start = "0123456789\r\nabcdefghij\r\nABCDEFGHIJ\r\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        edit.SetBytes(start);
        EditControl shown;  // on screen all along: its display moves with every change
        EditControl hidden;
        for (EditControl* twin : {&shown, &hidden}) {
            twin->resize(300, 200);
            twin->SetTextDocument(edit.GetTextDocument());
            twin->show();
            QTextCursor selection = twin->textCursor();
            selection.setPosition(c.anchor);
            selection.setPosition(c.position, QTextCursor::KeepAnchor);
            twin->setTextCursor(selection);
        }
        hidden.hide();
        TextDocument& doc = *edit.GetTextDocument();
        for (const Change& change : c.changes)
            doc.Replace(change.position, change.removed, change.text);
        if (c.load) doc.Load("new\r\ntext");
        EXPECT_FALSE(shown.IsBehind());
        EXPECT_TRUE(hidden.IsBehind());
        hidden.show();
        EXPECT_FALSE(hidden.IsBehind());
        EXPECT_EQ(DocumentText(hidden), edit.GetText());
        EXPECT_EQ(hidden.textCursor().anchor(), shown.textCursor().anchor());
        EXPECT_EQ(hidden.textCursor().position(), shown.textCursor().position());
    }
}

// Whatever reads a hidden control's display sees the document's text: each reader here
// finds the control behind and must bring it up to date first.
TEST_F(EditControlTest, ReadingAHiddenControlsDisplayBringsItUpToDate) {
    struct Reader {
        const char* name;
        std::function<void(EditControl&)> read;
    };
    const Reader readers[] = {
        {"its caret", [](EditControl& e) { EXPECT_EQ(e.CaretByteOffset(), 10); }},
        {"its selection",
         [](EditControl& e) {
             int start = 0, end = 0;
             e.GetSel(start, end);
             EXPECT_EQ(start, 10);
             EXPECT_EQ(end, 10);
         }},
        {"its text",
         [](EditControl& e) { EXPECT_EQ(e.toPlainText(), QStringLiteral("new ab\ncd")); }},
        {"its first line", [](EditControl& e) { EXPECT_EQ(e.FirstVisibleLine(), 0); }},
        {"find",
         [](EditControl& e) {
             ASSERT_TRUE(e.FindText(QStringLiteral("ab"), true, false));
             EXPECT_EQ(e.textCursor().selectionStart(), 4);
         }},
        {"select all and copy",
         [](EditControl& e) {
             e.selectAll();
             e.copy();
             EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("new ab\ncd"));
         }},
        {"a key typed into it",
         [](EditControl& e) {
             QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("!"));
             QApplication::sendEvent(&e, &press);
             EXPECT_EQ(e.GetText(), QStringLiteral("new ab\ncd!"));
         }},
        {"text inserted by the program",
         [](EditControl& e) {
             e.insertPlainText(QStringLiteral("!"));
             EXPECT_EQ(e.GetText(), QStringLiteral("new ab\ncd!"));
         }},
        {"the caret moved by the program",
         [](EditControl& e) {
             e.moveCursor(QTextCursor::Start);
             EXPECT_EQ(e.CaretByteOffset(), 0);
         }},
        {"undo in it",
         [](EditControl& e) {
             e.Undo();
             EXPECT_EQ(DocumentText(e), QStringLiteral("ab\ncd"));
             EXPECT_EQ(e.CaretByteOffset(), 0);
         }},
    };
    for (const Reader& r : readers) {
        SCOPED_TRACE(r.name);
        edit.SetBytes("ab\r\ncd");
        EditControl other;
        other.SetTextDocument(edit.GetTextDocument());
        other.SetSel(6, 6);  // at the end
        QTextCursor start = edit.textCursor();
        start.setPosition(0);
        edit.setTextCursor(start);
        Type(QStringLiteral("new "));  // in the control on screen
        ASSERT_TRUE(other.IsBehind());
        r.read(other);
        EXPECT_FALSE(other.IsBehind());
        EXPECT_EQ(DocumentText(other), other.GetText());
    }
}

// Shown again, a hidden control has the same line at its top as when it was hidden,
// whatever was inserted or removed above or below it, in either wrap mode; text put in at
// the start of that line is on top.
TEST_F(EditControlTest, AHiddenControlKeepsItsTopLineByItsText) {
    struct Case {
        const char* name;
        std::function<void(TextDocument&, int top)> edit;  // top: where "line 40" starts
        const char* topLine;
    };
    const Case cases[] = {
        {"lines inserted and removed above and below",
         [](TextDocument& doc, int top) {
             doc.Replace(top + 100, 0, u"after\n");
             doc.Replace(30, 8, u"");
             doc.Replace(0, 0, u"first line\nsecond line\nthird line\n");
         },
         "line 40"},
        {"a line inserted at its start",
         [](TextDocument& doc, int top) { doc.Replace(top, 0, u"new\n"); }, "new"},
        {"its start replaced", [](TextDocument& doc, int top) { doc.Replace(top, 7, u"other"); },
         "other"},
        {"it and the line above removed",
         [](TextDocument& doc, int top) { doc.Replace(top - 8, 16, u""); }, "line 41"},
    };
    for (bool wrap : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(wrap ? "wrapped: " : "not wrapped: ") + c.name);
            std::string lines;
            for (int i = 0; i < 100; ++i) lines += "line " + std::to_string(i) + "\r\n";
            edit.SetBytes(lines);
            EditControl other;
            other.resize(300, 200);
            other.SetTextDocument(edit.GetTextDocument());
            other.SetWrap(wrap);
            other.show();
            QApplication::processEvents();
            other.verticalScrollBar()->setValue(40);
            ASSERT_EQ(other.document()->findBlockByNumber(other.FirstVisibleLine()).text(),
                      QStringLiteral("line 40"));
            other.hide();
            TextDocument& doc = *edit.GetTextDocument();
            c.edit(doc, static_cast<int>(doc.Text().find(u"line 40\n")));
            ASSERT_TRUE(other.IsBehind());
            other.show();
            QApplication::processEvents();
            EXPECT_EQ(other.document()->findBlockByNumber(other.FirstVisibleLine()).text(),
                      QString::fromUtf8(c.topLine));
        }
    }
}
