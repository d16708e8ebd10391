// UTF-8 files: detected, shown in the status bar, kept byte for byte, offered when saving
// under a new name, and spoken in code page 932.
#include <QFileInfo>

#include "AppFixture.h"
#include "core/TextEncoding.h"
#include "editor/MURMOView.h"
#include "framework/ControlBars.h"
#include "resources/ResourceIds.h"

namespace {

QString Text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

template <size_t N>
QByteArray Bytes(const char (&bytes)[N]) {
    return QByteArray(bytes, N - 1);  // NUL bytes too
}

struct FileCase {
    const char* name;
    QByteArray bytes;
    const char* encoding;  // as the status bar names it
    const char* shown;     // the start of the text the window shows (UTF-8)
};

const FileCase kFiles[] = {
    {"UTF-8", Bytes("\xE3\x81\x93\xE3\x82\x93\xE3\x81\xAB\xE3\x81\xA1\xE3\x81\xAF\r\n"), "UTF-8",
     "こんにちは"},
    {"UTF-8 with a byte order mark", Bytes("\xEF\xBB\xBF\xE4\xB8\x96\xE7\x95\x8C\n"), "UTF-8 (BOM)",
     "世界"},
    {"UTF-8 beyond code page 932", Bytes("caf\xC3\xA9 \xF0\x9F\x98\x80 \xE2\x82\xAC\n"), "UTF-8",
     "café 😀 €"},
    {"byte order mark, then bytes that are no UTF-8",
     Bytes("\xEF\xBB\xBF"
           "a\xFF\x80\xE3\x81"
           "b\0c\r"),
     "UTF-8 (BOM)", "a"},
    {"UTF-8 holding the escape range", Bytes("\xEF\x9C\x80\xE3\x81\x82"), "UTF-8", ""},
    {"code page 932", Bytes("\x82\xb1\x82\xf1\x82\xc9\x82\xbf\x82\xcd\r\n"), "ｼﾌﾄJIS",
     "こんにちは"},
    {"two-byte UTF-8 that is code page 932 text too", Bytes("\xC2\xA7"), "ｼﾌﾄJIS", "ﾂｧ"},
    {"ASCII", Bytes("plain\n"), "ｼﾌﾄJIS", "plain"},
};

}  // namespace

class Utf8DocumentsTest : public AppFixture {
protected:
    QString EncodingPane() const { return Main()->GetStatusBar()->EncodingText(); }
};

TEST_F(Utf8DocumentsTest, EncodingIsDetectedShownAndKeptByteForByte) {
    ASSERT_TRUE(Start());
    for (const FileCase& c : kFiles) {
        SCOPED_TRACE(c.name);
        const QByteArray& bytes = c.bytes;
        const QString path = Path(QString::fromLatin1(c.name).replace(' ', '_') + ".txt");
        ASSERT_TRUE(WriteAll(path, bytes));
        ASSERT_NE(app->OpenDocumentFile(path), nullptr);
        EXPECT_EQ(EncodingPane(), Text(c.encoding));
        EXPECT_TRUE(ActiveEdit()->GetText().startsWith(Text(c.shown)))
            << ActiveEdit()->GetText().toString().toStdString();
        ASSERT_TRUE(Main()->SendCommand(ID_FILE_SAVE));
        EXPECT_EQ(ReadAll(path), bytes);
        ActiveDoc()->OnCloseDocument();
    }
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(Utf8DocumentsTest, EditsAreSavedInTheEncodingTheFileHad) {
    const QString path = Path("utf8.txt");
    ASSERT_TRUE(WriteAll(path, "\xE6\x97\xA5 caf\xC3\xA9\n"));  // 日 café
    ASSERT_TRUE(Start({path}));
    Type(Text("あ😀"));  // a character beyond code page 932 stays in a UTF-8 text
    ASSERT_TRUE(Main()->SendCommand(ID_FILE_SAVE));
    EXPECT_EQ(ReadAll(path), "\xE3\x81\x82\xF0\x9F\x98\x80\xE6\x97\xA5 caf\xC3\xA9\n");
    // It is spoken in code page 932: what has no form there is a "?", a silent step.
    auto* view = dynamic_cast<CMURMOView*>(ActiveView());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->RunText(), "\x82\xa0?\x93\xfa caf?\n");
}

TEST_F(Utf8DocumentsTest, SaveAsOffersEveryEncoding) {
    const QString path = Path("sjis.txt");
    ASSERT_TRUE(WriteAll(path, "\x82\xa0\r\n"));
    ASSERT_TRUE(Start({path}));
    const struct Case {
        int type;
        QByteArray bytes;
        const char* shown;
    } cases[] = {
        {2, "\xEF\xBB\xBF\xE3\x81\x82\r\n", "UTF-8 (BOM)"},
        {0, "\x82\xa0\r\n", "ｼﾌﾄJIS"},
        {1, "\xE3\x81\x82\r\n", "UTF-8"},
    };
    QStringList offered;
    int current = -1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        const QString target = Path(QStringLiteral("as-%1.txt").arg(c.type));
        fileAnswers = {target};
        g_fileTypeHook = [&](const QStringList& types, int now) {
            offered = types;
            current = now;
            return c.type;
        };
        ASSERT_TRUE(Main()->SendCommand(ID_FILE_SAVE_AS));
        g_fileTypeHook = nullptr;
        EXPECT_EQ(ReadAll(target), c.bytes);
        EXPECT_EQ(ActiveDoc()->GetPathName(), target);
        EXPECT_EQ(EncodingPane(), Text(c.shown));
    }
    EXPECT_EQ(offered, (QStringList{Text("ｼﾌﾄJIS のﾃｷｽﾄ (*.*)"), Text("UTF-8 のﾃｷｽﾄ (*.*)"),
                                    Text("UTF-8 (BOM) のﾃｷｽﾄ (*.*)")}));
    EXPECT_EQ(current, 0);  // the type in use is the one offered first
    // A second window shows the same text in the same encoding.
    Main()->SendCommand(ID_WINDOW_NEW);
    EXPECT_EQ(WindowCount(), 2);
    EXPECT_EQ(ActiveEdit()->GetEncoding(), TextEncoding::Utf8);
}
