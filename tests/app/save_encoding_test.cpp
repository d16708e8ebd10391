// Saving in the file type chosen, and the question before characters code page 932 has
// no form for would be written as "?": what lands on disk, what the window still shows,
// and the undo history, for each answer.
#include <QFileInfo>

#include "AppFixture.h"
#include "core/TextEncoding.h"
#include "framework/ControlBars.h"
#include "resources/ResourceIds.h"
#include "resources/Resources.h"

namespace {

QString Text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

constexpr int kNoType = -1;  // saved under its own name: no dialog
constexpr int kShiftJis = 0, kUtf8 = 1, kUtf8Bom = 2;

}  // namespace

class SaveEncodingTest : public AppFixture {
protected:
    QString EncodingPane() const { return Main()->GetStatusBar()->EncodingText(); }
    QString Note() const { return Main()->GetStatusBar()->MessageText(); }

    // Saves the active document: under its own name (type kNoType), or under target in
    // the type given, noting the type the dialog opened on.
    bool Save(int type, const QString& target) {
        if (type == kNoType) return Main()->SendCommand(ID_FILE_SAVE);
        fileAnswers = {target};
        g_fileTypeHook = [this, type](const QStringList&, int current) {
            dialogOpenedOn = current;
            return type;
        };
        const bool sent = Main()->SendCommand(ID_FILE_SAVE_AS);
        g_fileTypeHook = nullptr;
        return sent;
    }

    int dialogOpenedOn = kNoType;
};

TEST_F(SaveEncodingTest, BytesOnDiskFollowTheTypeChosenAndTheAnswer) {
    const struct Case {
        const char* what;
        QByteArray file;  // the file opened first; empty: a new document
        const char* typed;
        int type;
        int answer;  // to the question; 0: none is asked
        QByteArray written;
        const char* encoding;  // as the status bar names it afterwards
    } cases[] = {
        {"a new text saved as UTF-8", "", "café", kUtf8, 0, "caf\xC3\xA9", "UTF-8"},
        {"a new text saved as UTF-8 (BOM)", "", "café", kUtf8Bom, 0,
         "\xEF\xBB\xBF"
         "caf\xC3\xA9",
         "UTF-8 (BOM)"},
        {"a Shift-JIS file saved as UTF-8", "\x82\xa0\r\n", "", kUtf8, 0, "\xE3\x81\x82\r\n",
         "UTF-8"},
        {"a UTF-8 file saved as Shift-JIS", "\xE3\x81\x82\n", "", kShiftJis, 0, "\x82\xa0\n",
         "ｼﾌﾄJIS"},
        {"accents, then UTF-8 (the default)", "", "éà", kShiftJis, IDYES, "\xC3\xA9\xC3\xA0",
         "UTF-8"},
        {"accents, then \"?\"", "", "éà", kShiftJis, IDNO, "??", "ｼﾌﾄJIS"},
        {"two emoji, then \"?\": one each", "", "😀😀", kShiftJis, IDNO, "??", "ｼﾌﾄJIS"},
        {"two emoji, then UTF-8", "", "😀😀", kShiftJis, IDYES, "\xF0\x9F\x98\x80\xF0\x9F\x98\x80",
         "UTF-8"},
        {"a UTF-8 file saved as Shift-JIS, then UTF-8", "\xC3\xA9\xE3\x81\x82", "", kShiftJis,
         IDYES, "\xC3\xA9\xE3\x81\x82", "UTF-8"},
        {"a UTF-8 file saved as Shift-JIS, then \"?\"", "\xC3\xA9\xE3\x81\x82", "", kShiftJis, IDNO,
         "?\x82\xa0", "ｼﾌﾄJIS"},
        {"Ctrl+S of a Shift-JIS file with an accent, then UTF-8", "\x82\xa0\r\n", "é", kNoType,
         IDYES, "\xC3\xA9\xE3\x81\x82\r\n", "UTF-8"},
        {"Ctrl+S of a Shift-JIS file with an accent, then \"?\"", "\x82\xa0\r\n", "é", kNoType,
         IDNO, "?\x82\xa0\r\n", "ｼﾌﾄJIS"},
        {"Ctrl+S of a UTF-8 file with an emoji", "\xE3\x81\x82", "😀", kNoType, 0,
         "\xF0\x9F\x98\x80\xE3\x81\x82", "UTF-8"},
    };
    ASSERT_TRUE(Start());
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString source = Path(QStringLiteral("source%1.txt").arg(n));
        const QString target = Path(QStringLiteral("target%1.txt").arg(n++));
        if (c.file.isEmpty()) {
            ASSERT_TRUE(Main()->SendCommand(ID_FILE_NEW));
        } else {
            ASSERT_TRUE(WriteAll(source, c.file));
            ASSERT_NE(app->OpenDocumentFile(source), nullptr);
        }
        Type(Text(c.typed));
        const QString shown = ActiveEdit()->GetText().toString();
        messages.shown.clear();
        messages.answers = {c.answer ? c.answer : IDCANCEL};
        ASSERT_TRUE(Save(c.type, target));
        EXPECT_EQ(messages.shown.size(), c.answer ? 1u : 0u);
        const QString written = c.type == kNoType ? source : target;
        EXPECT_EQ(ReadAll(written), c.written);
        EXPECT_EQ(ActiveEdit()->GetText().toString(), shown);  // a save never changes it
        EXPECT_FALSE(ActiveDoc()->IsModified());
        EXPECT_EQ(EncodingPane(), Text(c.encoding));
        // The document keeps the type: saved again under its own name, it writes the same.
        messages.answers = {c.answer ? c.answer : IDCANCEL};
        ASSERT_TRUE(Main()->SendCommand(ID_FILE_SAVE));
        EXPECT_EQ(ReadAll(written), c.written);
        ActiveDoc()->OnCloseDocument();
    }
}

TEST_F(SaveEncodingTest, TheSaveDialogOpensOnTheDocumentsType) {
    const struct Case {
        QByteArray file;
        int type;
    } cases[] = {
        {"\x82\xa0", kShiftJis},
        {"\xE3\x81\x82", kUtf8},
        {"\xEF\xBB\xBF\x61", kUtf8Bom},
    };
    ASSERT_TRUE(Start());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const QString path = Path(QStringLiteral("open%1.txt").arg(c.type));
        ASSERT_TRUE(WriteAll(path, c.file));
        ASSERT_NE(app->OpenDocumentFile(path), nullptr);
        dialogOpenedOn = kNoType;
        ASSERT_TRUE(Save(c.type, Path(QStringLiteral("copy%1.txt").arg(c.type))));
        EXPECT_EQ(dialogOpenedOn, c.type);
        ActiveDoc()->OnCloseDocument();
    }
}

TEST_F(SaveEncodingTest, TheQuestionNamesTheFileTheCountAndTheFirstLine) {
    ASSERT_TRUE(Start());
    Type(Text("一行目\n二行目 é\U0001F600\n三行目 à"));
    const QString target = Path(QStringLiteral("named.txt"));
    messages.answers = {IDCANCEL};
    ASSERT_TRUE(Save(kShiftJis, target));
    ASSERT_EQ(messages.shown.size(), 1u);
    const QString question = QString::fromStdString(messages.shown.front().text);
    EXPECT_EQ(question,
              LoadString(IDS_SAVE_UNWRITABLE)
                  .arg(QDir::toNativeSeparators(target), QStringLiteral("3"), QStringLiteral("2")));
    EXPECT_TRUE(question.contains(Text("3 個"))) << question.toStdString();
    EXPECT_TRUE(question.contains(Text("2 行目"))) << question.toStdString();
    EXPECT_TRUE(question.contains(target)) << question.toStdString();
    EXPECT_FALSE(question.contains(QLatin1String("%")));
    // Yes, no and cancel, yes (UTF-8) the default: the first button.
    EXPECT_EQ(messages.shown.front().type & MB_TYPEMASK, static_cast<unsigned>(MB_YESNOCANCEL));
}

TEST_F(SaveEncodingTest, CancelWritesNothingAndChangesNothing) {
    const QString path = Path(QStringLiteral("kept.txt"));
    ASSERT_TRUE(WriteAll(path, "\x82\xa0\r\n"));
    ASSERT_TRUE(Start({path}));
    Type(Text("é"));
    for (int type : {kNoType, kShiftJis}) {
        SCOPED_TRACE(type);
        messages.answers = {IDCANCEL};
        const QString target = type == kNoType ? path : Path(QStringLiteral("new.txt"));
        ASSERT_TRUE(Save(type, target));
        EXPECT_EQ(ReadAll(path), "\x82\xa0\r\n");
        EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("new.txt"))));
        EXPECT_EQ(ActiveDoc()->GetPathName(), QFileInfo(path).absoluteFilePath());
        EXPECT_TRUE(ActiveDoc()->IsModified());
        EXPECT_EQ(ActiveEdit()->GetText(), Text("éあ\n"));
        EXPECT_EQ(EncodingPane(), Text("ｼﾌﾄJIS"));
    }
    // Closing asks to save; cancelling the question keeps the window.
    messages.answers = {IDYES, IDCANCEL};
    ActiveDoc()->OnFileClose();
    EXPECT_EQ(DocumentCount(), 1);
    EXPECT_EQ(ReadAll(path), "\x82\xa0\r\n");
}

TEST_F(SaveEncodingTest, SavingWithQuestionMarksKeepsTheTextTheUndoHistoryAndTellsTheCount) {
    const QString path = Path(QStringLiteral("marks.txt"));
    ASSERT_TRUE(WriteAll(path, "ab\r\n"));
    ASSERT_TRUE(Start({path}));
    Type(Text("😀"));
    Type(Text("\n"));
    Type(Text("😀"));
    messages.answers = {IDNO};
    ASSERT_TRUE(Save(kNoType, path));
    EXPECT_EQ(ReadAll(path), "?\r\n?ab\r\n");
    EXPECT_EQ(ActiveEdit()->GetText(), Text("😀\n😀ab\n"));
    EXPECT_EQ(Note(), AfxString(IDS_SAVED_WITH_QUESTION_MARKS, QStringLiteral("2")));
    // Undo takes back the typing, not the save: the text comes back to what was read.
    while (ActiveEdit()->CanUndo()) ActiveEdit()->Undo();
    EXPECT_EQ(ActiveEdit()->GetText(), Text("ab\n"));
    EXPECT_TRUE(ActiveDoc()->IsModified());
    while (ActiveEdit()->CanRedo()) ActiveEdit()->Redo();
    EXPECT_EQ(ActiveEdit()->GetText(), Text("😀\n😀ab\n"));
    EXPECT_FALSE(ActiveDoc()->IsModified());
}

TEST_F(SaveEncodingTest, AFailedSaveAfterChoosingUtf8KeepsTheEncoding) {
    ASSERT_TRUE(Start());
    Type(Text("é"));
    messages.answers = {IDYES};
    ASSERT_TRUE(Save(kShiftJis, Path(QStringLiteral("missing/folder/x.txt"))));
    ASSERT_EQ(messages.shown.size(), 2u);  // the question, then why the save failed
    EXPECT_EQ(EncodingPane(), Text("ｼﾌﾄJIS"));
    EXPECT_EQ(ActiveEdit()->GetEncoding(), TextEncoding::Cp932);
    EXPECT_TRUE(ActiveDoc()->IsModified());
    EXPECT_EQ(ActiveEdit()->GetText(), Text("é"));
}
