// Opening, editing, saving and closing documents with real files.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFileInfo>
#include <cerrno>
#include <optional>
#include <tuple>

#include "AppFixture.h"
#include "resources/ResourceIds.h"
#include "resources/Resources.h"

namespace {
QString Text(const char* utf8) {
    return QString::fromUtf8(utf8);
}
}  // namespace

class DocumentsTest : public AppFixture {};

TEST_F(DocumentsTest, FilesOpenedAndSavedUneditedComeBackByteForByte) {
    const std::vector<std::pair<const char*, QByteArray>> cases = {
        {"CR LF", QByteArray("abc\r\n\x82\xa0\x82\xa2\r\n")},
        {"bare LF", QByteArray("one\ntwo\n")},
        {"mixed line ends", QByteArray("a\r\nb\nc\rd")},
        {"bytes that are no characters", QByteArray("\x80\xa0\xfd\xfe\xff", 5)},
        {"NUL and a lone lead byte at the end", QByteArray("x\0y\x82", 4)},
        {"empty", QByteArray()},
    };
    ASSERT_TRUE(Start());
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        QString path = Path(QString::fromLatin1(name).replace(' ', '_') + ".txt");
        ASSERT_TRUE(WriteAll(path, bytes));
        CDocument* doc = app->OpenDocumentFile(path);
        ASSERT_NE(doc, nullptr);
        EXPECT_FALSE(doc->IsModified());
        EXPECT_EQ(doc->GetTitle(), QFileInfo(path).fileName());
        // The save overwrites what another program wrote meanwhile once the user says so.
        ASSERT_TRUE(WriteAll(path, "changed on disk"));
        messages.shown.clear();
        messages.answers = {IDYES};
        ASSERT_TRUE(Main()->SendCommand(ID_FILE_SAVE));
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(QString::fromStdString(messages.shown[0].text),
                  AfxString(IDS_FILE_CHANGED_SAVE, path));
        EXPECT_EQ(ReadAll(path), bytes);
        doc->OnCloseDocument();
    }
}

TEST_F(DocumentsTest, TextLimitOnOpening) {
    ASSERT_TRUE(Start());
    QByteArray fits(1048575, 'a');
    QByteArray tooLong(1048576, 'a');
    ASSERT_TRUE(WriteAll(Path("fits.txt"), fits));
    ASSERT_TRUE(WriteAll(Path("long.txt"), tooLong));
    CDocument* doc = app->OpenDocumentFile(Path("fits.txt"));
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(ActiveView()->GetWindowTextLength(), 1048575);
    ASSERT_TRUE(WriteAll(Path("5mb.txt"), QByteArray(5 * 1024 * 1024, 'a')));
    // The message names the file, the limit and the file's size.
    const struct {
        const char* name;
        const char* sizeLine;
    } cases[] = {
        {"long.txt", "上限は 1,048,575 ﾊﾞｲﾄ、このﾌｧｲﾙは 1,048,576 ﾊﾞｲﾄです。"},
        {"5mb.txt", "上限は 1,048,575 ﾊﾞｲﾄ、このﾌｧｲﾙは 5,242,880 ﾊﾞｲﾄです。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        messages.shown.clear();
        int before = DocumentCount();
        EXPECT_EQ(app->OpenDocumentFile(Path(c.name)), nullptr);
        EXPECT_EQ(DocumentCount(), before);
        EXPECT_EQ(WindowCount(), before);
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(QString::fromStdString(messages.shown[0].text),
                  Text("ﾌｧｲﾙが大きすぎて開けません。\n") + Path(c.name) + QLatin1Char('\n') +
                      Text(c.sizeLine));
        EXPECT_FALSE(app->RecentFileList()->Files().contains(Path(c.name)));
    }
}

TEST_F(DocumentsTest, OpenFailuresNameTheFile) {
    ASSERT_TRUE(Start());
    QDir(Path("")).mkdir("folder");
    // Not regular files: refused at once, never waited on or read without end.
    TestFifo fifo(Path("pipe.txt"));
    ASSERT_TRUE(fifo.Made());
    ASSERT_TRUE(QFile::link("/dev/zero", Path("zero.txt")));
    // The message names the file and, on its last line, the system's reason.
    const std::vector<std::tuple<QString, unsigned, int>> cases = {
        {Path("missing.txt"), AFX_IDP_FILE_NOT_FOUND, ENOENT},
        {Path("no/such/dir/a.txt"), AFX_IDP_FILE_BAD_PATH, ENOENT},
        {Path("folder"), AFX_IDP_FILE_ACCESS_DENIED, EISDIR},
        {Path("pipe.txt"), AFX_IDP_FILE_ACCESS_DENIED, EACCES},
        {Path("zero.txt"), AFX_IDP_FILE_ACCESS_DENIED, EACCES},
        {"/dev/null", AFX_IDP_FILE_ACCESS_DENIED, EACCES},
    };
    for (const auto& [path, id, reason] : cases) {
        SCOPED_TRACE(path.toStdString());
        messages.shown.clear();
        EXPECT_EQ(app->OpenDocumentFile(path), nullptr);
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(QString::fromStdString(messages.shown[0].text),
                  AfxString(id, path) + "\n" + CDocument::SystemReason(reason));
        EXPECT_TRUE(messages.shown[0].text.find(path.toStdString()) != std::string::npos);
    }
    EXPECT_FALSE(fifo.Unblocked()) << "the open waited for a writer";
    EXPECT_EQ(DocumentCount(), 1);
}

TEST_F(DocumentsTest, OpeningAnOpenFileShowsItsWindow) {
    ASSERT_TRUE(WriteAll(Path("a.txt"), "a"));
    ASSERT_TRUE(Start({Path("a.txt")}));
    Main()->SendCommand(ID_FILE_NEW);
    CDocument* again = app->OpenDocumentFile(Path("a.txt"));
    EXPECT_EQ(DocumentCount(), 2);
    EXPECT_EQ(ActiveDoc(), again);
}

TEST_F(DocumentsTest, SavingAnUntitledDocumentAsksForAName) {
    ASSERT_TRUE(Start());
    Type(Text("こんにちは\n"));
    EXPECT_TRUE(ActiveDoc()->IsModified());
    fileAnswers = {Path("new.txt")};
    ASSERT_TRUE(Main()->SendCommand(ID_FILE_SAVE));
    ASSERT_EQ(fileDialogs.size(), 1u);
    EXPECT_FALSE(fileDialogs[0].open);
    EXPECT_EQ(fileDialogs[0].initial, Text("無題  1").trimmed());
    EXPECT_EQ(ReadAll(Path("new.txt")), QByteArray("\x82\xb1\x82\xf1\x82\xc9\x82\xbf\x82\xcd\r\n"));
    EXPECT_EQ(ActiveDoc()->GetTitle(), "new.txt");
    EXPECT_EQ(app->RecentFileList()->Files().value(0), Path("new.txt"));
    // Cancelling the dialog saves nothing.
    Main()->SendCommand(ID_FILE_NEW);
    Type("x");
    EXPECT_TRUE(Main()->SendCommand(ID_FILE_SAVE_AS));
    EXPECT_TRUE(ActiveDoc()->IsModified());
}

TEST_F(DocumentsTest, FailedSaveKeepsTheOldFileAndSaysWhy) {
    ASSERT_TRUE(WriteAll(Path("keep.txt"), "old text"));
    ASSERT_TRUE(Start({Path("keep.txt")}));
    Type("new ");
    QDir(Path("")).mkdir("adir");
    ASSERT_TRUE(WriteAll(Path("plainfile"), "p"));
    const std::vector<std::tuple<QString, unsigned, int>> cases = {
        // a folder where the file should be
        {Path("adir"), AFX_IDP_FILE_ACCESS_DENIED, EISDIR},
        // a file where the folder should be
        {Path("plainfile/x.txt"), AFX_IDP_FILE_BAD_PATH, ENOTDIR},
        {Path("none/x.txt"), AFX_IDP_FILE_BAD_PATH, ENOENT},
    };
    for (const auto& [target, id, reason] : cases) {
        SCOPED_TRACE(target.toStdString());
        messages.shown.clear();
        fileAnswers = {target};
        Main()->SendCommand(ID_FILE_SAVE_AS);
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(QString::fromStdString(messages.shown[0].text),
                  AfxString(id, target) + "\n" + CDocument::SystemReason(reason));
        EXPECT_TRUE(ActiveDoc()->IsModified());
        EXPECT_EQ(ActiveDoc()->GetPathName(), Path("keep.txt"));
    }
    EXPECT_EQ(ReadAll(Path("keep.txt")), "old text");
    EXPECT_TRUE(QFileInfo(Path("adir")).isDir());
}

// A file the user may write is saved in a folder that takes no new file (rewritten in
// place); a new file there cannot be made, and the message says why.
TEST_F(DocumentsTest, SaveIntoFolderWithoutWritePermission) {
    if (geteuid() == 0) GTEST_SKIP() << "permissions do not hold for root";
    QDir(Path("")).mkdir("locked");
    QString path = Path("locked/file.txt");
    ASSERT_TRUE(WriteAll(path, "old"));
    ASSERT_TRUE(Start({path}));
    Type("new ");
    QFile::setPermissions(Path("locked"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    Main()->SendCommand(ID_FILE_SAVE);
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(ReadAll(path), "new old");
    EXPECT_FALSE(ActiveDoc()->IsModified());

    Type("x");
    fileAnswers = {Path("locked/copy.txt")};
    Main()->SendCommand(ID_FILE_SAVE_AS);
    QFile::setPermissions(Path("locked"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    ASSERT_EQ(messages.shown.size(), 1u);
    const QString copy = Path("locked/copy.txt");
    EXPECT_EQ(QString::fromStdString(messages.shown[0].text),
              AfxString(AFX_IDP_FILE_ACCESS_DENIED, copy) + "\n" + CDocument::SystemReason(EACCES));
    EXPECT_FALSE(QFileInfo::exists(copy));
    EXPECT_TRUE(ActiveDoc()->IsModified());
    EXPECT_EQ(
        QDir(Path("locked")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList{"file.txt"});
}

TEST_F(DocumentsTest, SavingAReadOnlyFileAsksForAnotherName) {
    if (geteuid() == 0) GTEST_SKIP() << "permissions do not hold for root";
    QString path = Path("readonly.txt");
    ASSERT_TRUE(WriteAll(path, "old"));
    QFile::setPermissions(path, QFileDevice::ReadOwner);
    ASSERT_TRUE(Start({path}));
    Type("new ");
    fileAnswers = {Path("copy.txt")};
    Main()->SendCommand(ID_FILE_SAVE);
    EXPECT_EQ(fileDialogs.size(), 1u);
    EXPECT_EQ(ReadAll(path), "old");
    EXPECT_EQ(ReadAll(Path("copy.txt")), "new old");
}

TEST_F(DocumentsTest, SavingKeepsPermissions) {
    QString path = Path("perm.txt");
    ASSERT_TRUE(WriteAll(path, "old"));
    auto perms = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
    QFile::setPermissions(path, perms);
    ASSERT_TRUE(Start({path}));
    Type("x");
    Main()->SendCommand(ID_FILE_SAVE);
    EXPECT_EQ(ReadAll(path), "xold");
    EXPECT_EQ(QFile::permissions(path) & QFileDevice::Permissions(0x7077), perms);
}

TEST_F(DocumentsTest, ClosingAModifiedDocumentAsks) {
    struct Case {
        const char* name;
        int answer;
        bool closed;
        QByteArray onDisk;
    };
    const std::vector<Case> cases = {
        {"cancel", IDCANCEL, false, "old"},
        {"no", IDNO, true, "old"},
        {"yes", IDYES, true, "newold"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString path = Path(QString::fromLatin1(c.name) + ".txt");
        ASSERT_TRUE(WriteAll(path, "old"));
        ASSERT_TRUE(Start({path}));
        Type("new");
        messages.shown.clear();
        messages.answers = {c.answer};
        Main()->SendCommand(ID_FILE_CLOSE);
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(QString::fromStdString(messages.shown[0].text),
                  path + Text(" への変更を保存しますか？"));
        EXPECT_EQ(messages.shown[0].type & MB_TYPEMASK, static_cast<unsigned>(MB_YESNOCANCEL));
        EXPECT_EQ(DocumentCount(), c.closed ? 0 : 1);
        EXPECT_EQ(ReadAll(path), c.onDisk);
        app->CloseAllDocuments(true);
        app.reset();
    }
}

TEST_F(DocumentsTest, ExitAsksAboutEveryModifiedDocument) {
    ASSERT_TRUE(Start());
    Type("a");
    Main()->SendCommand(ID_FILE_NEW);
    Type("b");
    Main()->SendCommand(ID_FILE_NEW);
    messages.answers = {IDNO, IDCANCEL};
    Main()->SendCommand(ID_APP_EXIT);
    EXPECT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(DocumentCount(), 3);  // cancelled: nothing closed
    messages.answers = {IDNO, IDNO};
    Main()->SendCommand(ID_APP_EXIT);
    EXPECT_EQ(DocumentCount(), 0);
    EXPECT_FALSE(Main()->isVisible());
}

TEST_F(DocumentsTest, RecentFileListKeepsFourMostRecentFirst) {
    ASSERT_TRUE(Start());
    QStringList paths;
    for (int i = 1; i <= 5; ++i) {
        paths << Path(QStringLiteral("f%1.txt").arg(i));
        ASSERT_TRUE(WriteAll(paths.last(), "x"));
        ASSERT_NE(app->OpenDocumentFile(paths.last()), nullptr);
    }
    app->OpenDocumentFile(paths[2]);  // already open: shown, and not moved
    EXPECT_EQ(app->RecentFileList()->Files(),
              (QStringList{paths[4], paths[3], paths[2], paths[1]}));
    app->CloseAllDocuments(true);
    app->ExitInstance();
    Profile profile(Path("murmo.ini"));
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(profile.GetString("Recent File List", QStringLiteral("File%1").arg(i), ""),
                  paths[5 - i]);
    EXPECT_EQ(profile.GetString("Settings", "PreviewPages", "none"), "0");
    // The next run reads the list back.
    app.reset();
    ASSERT_TRUE(Start());
    EXPECT_EQ(app->RecentFileList()->Files(),
              (QStringList{paths[4], paths[3], paths[2], paths[1]}));
}

TEST_F(DocumentsTest, StartWithAFileOrWithout) {
    ASSERT_TRUE(WriteAll(Path("given.txt"), "given"));
    ASSERT_TRUE(Start({Path("given.txt")}));
    EXPECT_EQ(DocumentCount(), 1);
    EXPECT_EQ(ActiveDoc()->GetTitle(), "given.txt");
    EXPECT_TRUE(Main()->isVisible());
    app->CloseAllDocuments(true);
    app.reset();
    EXPECT_FALSE(Start({Path("absent.txt")}));
    EXPECT_EQ(messages.shown.size(), 1u);
    EXPECT_FALSE(Main()->isVisible());
}

TEST_F(DocumentsTest, PrintSwitchOpensTheFileAndEndsWithoutShowingTheWindow) {
    // No such printer, so no job: the message, and a status that says so.
    ASSERT_TRUE(WriteAll(Path("print.txt"), "print me"));
    for (const QStringList& args :
         {QStringList{"-pt", Path("print.txt"), "murmo-no-such-queue"},
          QStringList{"/pt", Path("absent.txt"), "murmo-no-such-queue"}}) {
        SCOPED_TRACE(args.join(' ').toStdString());
        messages.shown.clear();
        EXPECT_FALSE(Start(args));
        EXPECT_FALSE(Main()->isVisible());
        ASSERT_EQ(messages.shown.size(), 1u);
        if (DocumentCount() == 1) {
            EXPECT_EQ(
                messages.shown[0].text,
                "印刷を開始できませんでした。\nプリンタ「murmo-no-such-queue」が見つかりません。");
        }
        EXPECT_EQ(app->ExitCode(), 1);
        app->CloseAllDocuments(true);
        app.reset();
    }
}

TEST_F(DocumentsTest, ExitInstanceRunsAfterAFailedStart) {
    QByteArray program = "murmo";
    QByteArray missing = Path("missing.txt").toLocal8Bit();
    char* argv[] = {program.data(), missing.data(), nullptr};
    app = std::make_unique<CMURMOApp>();
    int code = app->Run(2, argv);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(messages.shown.size(), 1u);
    Profile profile(Path("murmo.ini"));
    EXPECT_EQ(profile.GetString("Settings", "PreviewPages", "none"), "0");
    EXPECT_EQ(profile.GetString(Text("ミュルモWin95のセッティング"), Text("ページ印字"), "none"),
              "1");
    EXPECT_EQ(profile.GetString(Text("フォント"), "Height", "none"), "0");
}

// A pipe or a device where the profile should be: the program starts and ends as usual,
// with the defaults, after one message, and leaves it as it was.
TEST_F(DocumentsTest, StartsAndEndsWithAProfileThatIsNoFile) {
    for (bool pipe : {true, false}) {
        SCOPED_TRACE(pipe ? "pipe" : "link to /dev/zero");
        QFile::remove(Path("murmo.ini"));
        std::optional<TestFifo> fifo;
        if (pipe)
            ASSERT_TRUE(fifo.emplace(Path("murmo.ini")).Made());
        else
            ASSERT_TRUE(QFile::link("/dev/zero", Path("murmo.ini")));
        SetProfilePath(Path("murmo.ini"));  // as a new run of the program
        messages.shown.clear();
        ASSERT_TRUE(Start());
        EXPECT_EQ(DocumentCount(), 1);
        app->CloseAllDocuments(true);
        app->ExitInstance();
        app.reset();
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_NE(messages.shown[0].text.find("通常のファイルではない"), std::string::npos);
        EXPECT_EQ(QFileInfo(Path("murmo.ini")).isSymLink(), !pipe);
        if (fifo) {
            EXPECT_FALSE(fifo->Unblocked()) << "the start waited for a writer";
        }
    }
}

// The file a command line names opens and saves under its own bytes: a name that is not
// UTF-8 (code page 932, Latin-1) and one that starts with "-" after "--"; no other file
// appears beside it.
TEST_F(DocumentsTest, TheCommandLinesFileOpensAndSavesUnderItsOwnName) {
    struct Case {
        const char* name;
        std::vector<QByteArray> words;  // after the program's name
        QByteArray fileName;            // in the test's folder
    } cases[] = {
        {"code page 932", {}, "\x93\xFA\x96\x7B.txt"},
        {"Latin-1", {}, "caf\xE9.txt"},
        {"a name like a switch", {"--"}, "-x.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray path = QFile::encodeName(Path(QString())) + "/" + c.fileName;
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, "old", 3), 3);
        ::close(fd);
        std::vector<QByteArray> words = c.words;
        words.push_back(c.fileName);
        std::vector<char*> argv{const_cast<char*>("murmo")};
        for (QByteArray& word : words) argv.push_back(word.data());
        ASSERT_TRUE(Start(CWinApp::Arguments(static_cast<int>(argv.size()), argv.data())));
        EXPECT_TRUE(messages.shown.empty()) << messages.shown[0].text;
        ASSERT_NE(ActiveView(), nullptr);
        EXPECT_EQ(ActiveView()->GetWindowText(), QStringLiteral("old"));
        const qsizetype files = QDir(Path(QString())).entryList(QDir::Files).size();
        Type("x");
        Main()->SendCommand(ID_FILE_SAVE);
        struct stat st {};
        ASSERT_EQ(::stat(path.constData(), &st), 0);
        EXPECT_EQ(st.st_size, 4);
        EXPECT_EQ(QDir(Path(QString())).entryList(QDir::Files).size(), files);
        app->CloseAllDocuments(true);
        app.reset();
        ::unlink(path.constData());
    }
}
