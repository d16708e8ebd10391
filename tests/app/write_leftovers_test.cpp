// Opening a file beside which a killed save left a hidden file: the user is asked about it,
// each answer does what the question says, and nothing hidden stays unmentioned.
#include <QFileInfo>
#include <string>

#include "AppFixture.h"
#include "resources/ResourceIds.h"

namespace {

class WriteLeftoversTest : public AppFixture {
protected:
    // Names in the test's folder that start with a dot.
    QStringList Hidden() const {
        return QDir(Path("")).entryList({QStringLiteral(".doc*")}, QDir::Files | QDir::Hidden);
    }
};

TEST_F(WriteLeftoversTest, OpeningAFileOffersWhatAKilledSaveLeftBesideIt) {
    const QByteArray kOld = "old text, the longer one\r\n";
    const QByteArray kNew = "new text\r\n";
    const QByteArray kTorn = kNew + kOld.mid(kNew.size());  // the old tail not yet cut off
    const QString kCopy = QStringLiteral(".doc.txt.0123abcd~");
    const QString kTemporary = QStringLiteral(".doc.txt.0123abcd");
    struct Case {
        const char* name;
        QString leftover;
        QByteArray file;   // what the file holds when it is opened
        QByteArray holds;  // and the leftover
        int answer;
        QByteArray shown;  // what the document shows (and the file holds) afterwards
        bool stays;        // the leftover is still there
    };
    const Case cases[] = {
        {"a copy of the old text put back", kCopy, kTorn, kOld, IDYES, kOld, false},
        {"a copy of the old text removed", kCopy, kTorn, kOld, IDNO, kTorn, false},
        {"a copy of the old text kept for later", kCopy, kTorn, kOld, IDCANCEL, kTorn, true},
        {"a temporary removed", kTemporary, kOld, kNew, IDYES, kOld, false},
        {"a temporary put in", kTemporary, kOld, kNew, IDNO, kNew, false},
        {"a temporary kept for later", kTemporary, kOld, kNew, IDCANCEL, kOld, true},
    };
    ASSERT_TRUE(Start());
    const QString path = Path("doc.txt");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WriteAll(path, c.file));
        ASSERT_TRUE(WriteAll(Path(c.leftover), c.holds));
        messages.shown.clear();
        messages.answers = {c.answer};
        CDocument* doc = app->OpenDocumentFile(path);
        ASSERT_NE(doc, nullptr);
        ASSERT_EQ(messages.shown.size(), 1u);
        const QString text = QString::fromStdString(messages.shown[0].text);
        const unsigned id =
            c.leftover == kCopy ? IDS_LEFTOVER_OLD_CONTENT : IDS_LEFTOVER_NEW_CONTENT;
        EXPECT_TRUE(text.startsWith(AfxString(id).section(QLatin1Char('\n'), 0, 0)))
            << text.toStdString();
        EXPECT_TRUE(text.contains(path)) << text.toStdString();
        EXPECT_TRUE(text.contains(c.leftover + QStringLiteral(" (") +
                                  QString::number(c.holds.size()) + QStringLiteral(" バイト")))
            << text.toStdString();
        EXPECT_EQ(messages.shown[0].type, MB_YESNOCANCEL | MB_ICONQUESTION);
        EXPECT_EQ(ActiveEdit()->toPlainText().toUtf8(), QByteArray(c.shown).replace("\r\n", "\n"));
        EXPECT_EQ(ReadAll(path), c.shown);
        EXPECT_EQ(QFileInfo::exists(Path(c.leftover)), c.stays);
        doc->OnCloseDocument();
        if (c.stays) {
            // Asked again at the next open.
            messages.shown.clear();
            messages.answers = {IDCANCEL};
            doc = app->OpenDocumentFile(path);
            ASSERT_NE(doc, nullptr);
            EXPECT_EQ(messages.shown.size(), 1u);
            doc->OnCloseDocument();
            QFile::remove(Path(c.leftover));
        }
        EXPECT_TRUE(Hidden().isEmpty()) << Hidden().join(' ').toStdString();
    }
}

TEST_F(WriteLeftoversTest, ALeftoverThatHoldsTheFilesTextGoesWithoutAQuestion) {
    const QString path = Path("doc.txt");
    ASSERT_TRUE(WriteAll(path, "same text"));
    ASSERT_TRUE(WriteAll(Path(".doc.txt.89abcdef~"), "same text"));
    ASSERT_TRUE(WriteAll(Path(".doc.txt.01234567"), "same text"));
    ASSERT_TRUE(Start({path}));
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(ReadAll(path), "same text");
    EXPECT_TRUE(Hidden().isEmpty()) << Hidden().join(' ').toStdString();
}

}  // namespace
