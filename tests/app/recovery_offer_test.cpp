// The offer at start-up of what copies that are gone kept in recovery files: one question
// per file naming it and its time; recovering opens the document with the kept text,
// modified, its file untouched; discarding removes the file; "later" asks again next time.
#include <QDateTime>
#include <QTemporaryDir>

#include "AppFixture.h"
#include "core/RecoveryStore.h"
#include "editor/MURMODoc.h"

namespace {

class RecoveryOffer : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        ASSERT_TRUE(m_state.isValid());
        folder = m_state.filePath("murmo").toStdString();
    }
    // A copy that kept record and ended on a signal.
    void LeaveAbandoned(const RecoveryRecord& record) {
        RecoveryStore gone(folder);
        ASSERT_EQ(gone.Write(gone.NewSlot(), record), 0);
        gone.Keep();
    }
    size_t Abandoned() {
        RecoveryStore probe(folder);
        return probe.TakeAbandoned().size();
    }
    bool StartWithRecovery() {
        app = std::make_unique<CMURMOApp>();
        app->SetRecoveryFolder(folder);
        const bool ok = app->InitInstance();
        QApplication::processEvents();
        return ok;
    }
    static RecoveryRecord Kept(const QString& path, const char* bytes) {
        RecoveryRecord record;
        record.path = QFile::encodeName(path).toStdString();
        record.title = "無題3";
        record.savedAt =
            QDateTime(QDate(2027, 1, 3), QTime(22, 15, 40), Qt::UTC).toSecsSinceEpoch();
        record.bytes = bytes;
        return record;
    }
    CMURMODoc* OnlyDocument() const {
        const auto& docs = app->GetDocTemplate()->Documents();
        return docs.size() == 1 ? dynamic_cast<CMURMODoc*>(docs.front().get()) : nullptr;
    }

    std::string folder;

private:
    QTemporaryDir m_state;
};

TEST_F(RecoveryOffer, RecoveringOpensTheFileWithTheKeptTextModified) {
    const QString path = Path("memo.txt");
    WriteAll(path, QByteArray("old\r\n"));
    LeaveAbandoned(Kept(path, "\x82\xa0new\r\n"));
    messages.answers = {IDYES};
    ASSERT_TRUE(StartWithRecovery());

    ASSERT_EQ(messages.shown.size(), 1u);
    const std::string& text = messages.shown[0].text;
    EXPECT_NE(text.find(QDir::toNativeSeparators(path).toStdString()), std::string::npos) << text;
    EXPECT_NE(text.find("2027/01/03 22:15:40"), std::string::npos) << text;
    EXPECT_EQ(messages.shown[0].type & MB_TYPEMASK, unsigned(MB_YESNOCANCEL));

    auto* doc = dynamic_cast<CMURMODoc*>(app->GetDocTemplate()->FindDocument(path));
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(ActiveDoc(), doc);
    EXPECT_EQ(doc->Text().GetBytes(), "\x82\xa0new\r\n");
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(ReadAll(path), QByteArray("old\r\n")) << "the file waits for a save";
    EXPECT_EQ(Abandoned(), 0u) << "the old recovery file is gone";
    EXPECT_FALSE(doc->Recovery()->File().empty()) << "this copy keeps the text itself";

    doc->OnFileSave();
    EXPECT_EQ(ReadAll(path), QByteArray("\x82\xa0new\r\n"));
    EXPECT_TRUE(doc->Recovery()->File().empty());
}

TEST_F(RecoveryOffer, EachAnswerDoesWhatItSays) {
    struct Case {
        const char* name;
        int answer;
        size_t left;  // recovery files still offered afterwards
        bool recovered;
    };
    const Case cases[] = {
        {"recover", IDYES, 0, true},
        {"discard", IDNO, 0, false},
        {"later", IDCANCEL, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LeaveAbandoned(Kept(QString(), "draft"));  // an untitled document
        messages.shown.clear();
        messages.answers = {c.answer};
        ASSERT_TRUE(StartWithRecovery());
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_NE(messages.shown[0].text.find("無題3"), std::string::npos);
        CMURMODoc* doc = OnlyDocument();
        ASSERT_NE(doc, nullptr) << "the start's untitled document was used, not left beside it";
        EXPECT_EQ(doc->Text().GetBytes(), c.recovered ? "draft" : "");
        EXPECT_EQ(doc->IsModified(), c.recovered);
        EXPECT_TRUE(doc->GetPathName().isEmpty());
        messages.answers.assign(4, IDNO);
        app->CloseAllDocuments(true);
        app.reset();
        EXPECT_EQ(Abandoned(), c.left);
        // Clean up for the next case.
        RecoveryStore sweep(folder);
        for (const auto& found : sweep.TakeAbandoned()) sweep.Discard(found);
    }
}

TEST_F(RecoveryOffer, AGoneFileIsMadeAgainByTheFirstSave) {
    const QString path = Path("gone.txt");
    LeaveAbandoned(Kept(path, "back"));
    messages.answers = {IDYES};
    ASSERT_TRUE(StartWithRecovery());
    CMURMODoc* doc = OnlyDocument();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetPathName(), path);
    EXPECT_FALSE(QFile::exists(path));
    doc->OnFileSave();
    EXPECT_EQ(ReadAll(path), QByteArray("back"));
}

TEST_F(RecoveryOffer, ASignalKeepsEveryModifiedDocument) {
    ASSERT_TRUE(StartWithRecovery());
    Type(QStringLiteral("unsaved"));
    app->KeepEditsForSignal();  // before the delay is over
    messages.answers.assign(4, IDNO);
    app->CloseAllDocuments(true);  // what follows a signal may close them: they stay
    app.reset();
    RecoveryStore next(folder);
    const auto offered = next.TakeAbandoned();
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_EQ(offered[0].record.bytes, "unsaved");
}

}  // namespace
