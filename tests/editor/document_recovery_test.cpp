// A document's recovery file on a clock the test drives: written once the text has rested
// for the delay after its last change, never while typing goes on, gone when the text is
// saved or undone back, or the document closes; and the text it kept put back as an edit.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

#include "core/RecoveryStore.h"
#include "core/TextDocument.h"
#include "editor/MURMODoc.h"
#include "framework/ManualClock.h"

namespace {

class DocumentRecoveryTimer : public ::testing::Test {
public:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        store = std::make_shared<RecoveryStore>(m_dir.filePath("murmo").toStdString());
        doc = std::make_unique<CMURMODoc>(store);
        doc->SetTitle(QStringLiteral("無題1"));
    }

    TextDocument& Text() { return *doc->GetTextDocument(); }
    void Type(const std::u16string& text) {
        Text().Replace(Text().Length(), 0, text, TextDocument::Step::Typing);
    }
    std::string File() const { return doc->Recovery()->File(); }
    std::optional<RecoveryRecord> Kept() const {
        QFile file(QString::fromStdString(File()));
        if (File().empty() || !file.open(QIODevice::ReadOnly)) return std::nullopt;
        const QByteArray data = file.readAll();
        return ParseRecovery(std::string_view(data.constData(), static_cast<size_t>(data.size())));
    }

    ManualClock clock;  // before the document: its timer is the clock's
    std::shared_ptr<RecoveryStore> store;
    std::unique_ptr<CMURMODoc> doc;

private:
    QTemporaryDir m_dir;
};

constexpr int kDelay = DocumentRecovery::kDelayMs;

TEST_F(DocumentRecoveryTimer, WrittenOnceTheTextRestsForTheDelay) {
    Type(u"あ");
    clock.Advance(kDelay - 1);
    EXPECT_TRUE(File().empty());
    Type(u"い");  // starts the wait again
    clock.Advance(kDelay - 1);
    EXPECT_TRUE(File().empty()) << "written while typing went on";
    clock.Advance(1);
    const auto kept = Kept();
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(kept->bytes, "\x82\xa0\x82\xa2");
    EXPECT_EQ(kept->title, "無題1");
    EXPECT_TRUE(kept->path.empty());
    EXPECT_FALSE(doc->Recovery()->Pending());

    Type(u"う");
    clock.Advance(kDelay);
    EXPECT_EQ(Kept()->bytes, "\x82\xa0\x82\xa2\x82\xa4") << "each pause writes the text anew";
}

TEST_F(DocumentRecoveryTimer, GoesWhenTheTextIsNoLongerModified) {
    struct Case {
        const char* name;
        std::function<void(DocumentRecoveryTimer&)> unmodify;
    };
    const Case cases[] = {
        {"saved", [](DocumentRecoveryTimer& t) { t.doc->SetModifiedFlag(false); }},
        {"undone", [](DocumentRecoveryTimer& t) { t.Text().Undo(); }},
        {"read again", [](DocumentRecoveryTimer& t) { t.Text().Load("x"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Type(u"abc");
        clock.Advance(kDelay);
        const std::string file = File();
        ASSERT_FALSE(file.empty());
        c.unmodify(*this);
        EXPECT_FALSE(QFile::exists(QString::fromStdString(file)));
        clock.Advance(kDelay);
        EXPECT_TRUE(File().empty()) << "written again with nothing to keep";
    }
}

TEST_F(DocumentRecoveryTimer, GoesWithTheDocumentUnlessKeptForASignal) {
    Type(u"abc");
    clock.Advance(kDelay);
    std::string file = File();
    doc.reset();  // closed without saving
    EXPECT_FALSE(QFile::exists(QString::fromStdString(file)));

    doc = std::make_unique<CMURMODoc>(store);
    Type(u"def");
    doc->Recovery()->WriteNow();  // what a signal does, before the delay is over
    file = File();
    ASSERT_FALSE(file.empty());
    store->Keep();
    doc.reset();
    EXPECT_TRUE(QFile::exists(QString::fromStdString(file)));
}

TEST_F(DocumentRecoveryTimer, KeepsThePathEncodingAndLineEnds) {
    doc->SetPathName(QStringLiteral("/texts/メモ.txt"), false);
    Text().Load("a\nb\n\xe3\x81\x82\xe3\x81\x84\xe3\x81\x86");  // UTF-8, bare LF
    Type(u"😀");
    clock.Advance(kDelay);
    const auto kept = Kept();
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(kept->path, "/texts/メモ.txt");
    EXPECT_EQ(kept->encoding, TextEncoding::Utf8);
    EXPECT_EQ(kept->lineEnd, cp932::LineEnd::Lf);
    EXPECT_EQ(kept->bytes, "a\nb\n\xe3\x81\x82\xe3\x81\x84\xe3\x81\x86\xf0\x9f\x98\x80");
}

TEST(DocumentRestore, PutsTheKeptTextBackAsOneEdit) {
    struct Case {
        const char* name;
        std::string onDisk;
        RecoveryRecord record;
        std::u16string text;
    };
    RecoveryRecord utf8;
    utf8.encoding = TextEncoding::Utf8;
    utf8.lineEnd = cp932::LineEnd::Lf;
    utf8.bytes = "\xf0\x9f\x98\x80\n";  // no code page 932 form: kept in UTF-8
    RecoveryRecord sjis;
    sjis.bytes = "\x82\xa0\r\n";
    const Case cases[] = {
        {"UTF-8 over a code page 932 file", "abc\r\n", utf8, u"😀\n"},
        {"code page 932 over a UTF-8 file", "\xe2\x82\xac\n", sjis, u"あ\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMURMODoc doc;
        TextDocument& text = *doc.GetTextDocument();
        text.Load(c.onDisk);
        const std::u16string fileText = text.Text();
        doc.RestoreText(c.record);
        EXPECT_EQ(text.Text(), c.text);
        EXPECT_EQ(text.GetEncoding(), c.record.encoding);
        EXPECT_EQ(text.GetLineEnd(), c.record.lineEnd);
        EXPECT_EQ(text.GetBytes(), c.record.bytes) << "saved as the copy that lost it would";
        EXPECT_TRUE(doc.IsModified());
        text.Undo();
        EXPECT_EQ(text.Text(), fileText) << "undo brings the file's text back";
    }
}

}  // namespace
