// The INI profile: what is read from a file, and what a write leaves of it.
#include "framework/Profile.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <climits>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "TestFiles.h"
#include "core/MessageBox.h"
#include "support/MessageRecorder.h"

namespace {

const QByteArray kSample =
    "; a comment = not a key\n"
    "[Main]\n"
    "Alpha = 12\n"
    "beta=-7\n"
    "gamma=  +3xyz\n"
    "delta=abc\n"
    "empty=\n"
    "big=99999999999\n"
    "small=-99999999999\n"
    "quoted=\"  spaced  \"\n"
    "  [ Spaced Section ]  \n"
    "key = value with = sign \n"
    "[main]\n"
    "alpha=99\n"
    "extra=1\n"
    "[日本語]\n"
    "キー=値\n";

}  // namespace

TEST(ProfileTest, ReadsWithTheOriginalPlatformsSemantics) {
    QTemporaryDir dir;
    QString path = dir.filePath("murmo.ini");
    ASSERT_TRUE(WriteAll(path, kSample));
    Profile profile(path);
    struct IntCase {
        const char* section;
        const char* key;
        int expected;
    } ints[] = {
        {"Main", "Alpha", 12},       {"MAIN", "ALPHA", 12},
        {"main", "Beta", -7},        {"Main", "gamma", 3},
        {"Main", "delta", 0},        {"Main", "empty", 0},
        {"Main", "big", INT_MAX},    {"Main", "small", INT_MIN},
        {"Main", "missing", 42},     {"Nowhere", "Alpha", 42},
        {"Main", "extra", 42},  // only the first [Main] counts
        {"Main", "; a comment", 42}, {"Spaced Section", "Alpha", 42},
    };
    for (const IntCase& c : ints) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        EXPECT_EQ(profile.GetInt(QString::fromUtf8(c.section), QString::fromUtf8(c.key), 42),
                  c.expected);
    }
    struct StringCase {
        const char* section;
        const char* key;
        const char* expected;
    } strings[] = {
        {"Main", "quoted", "  spaced  "},
        {"Main", "Alpha", "12"},
        {"Main", "empty", ""},
        {"spaced section", "KEY", "value with = sign"},
        {"日本語", "キー", "値"},
        {"Main", "missing", "default"},
    };
    for (const StringCase& c : strings) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        EXPECT_EQ(profile.GetString(QString::fromUtf8(c.section), QString::fromUtf8(c.key),
                                    QStringLiteral("default")),
                  QString::fromUtf8(c.expected));
    }
}

TEST(ProfileTest, WritesChangeOnlyTheirOwnLine) {
    QTemporaryDir dir;
    QString path = dir.filePath("murmo.ini");
    struct Case {
        const char* name;
        QByteArray before;
        const char* section;
        const char* key;
        const char* value;
        QByteArray after;
    } cases[] = {
        {"existing key, other spelling", "; c\n[A]\nx=1\nY=2\n[B]\ny=3\n", "a", "y", "9",
         "; c\n[A]\nx=1\ny=9\n[B]\ny=3\n"},
        {"new key after the section's last line", "[A]\nx=1\n\n[B]\ny=3\n", "A", "z", "5",
         "[A]\nx=1\nz=5\n\n[B]\ny=3\n"},
        {"new section at the end", "[A]\nx=1\n", "B", "k", "v", "[A]\nx=1\n\n[B]\nk=v\n"},
        {"no final newline", "[A]\nx=1", "A", "z", "2", "[A]\nx=1\nz=2\n"},
        {"no final newline, new section", "[A]\nx=1", "B", "z", "2", "[A]\nx=1\n\n[B]\nz=2\n"},
        {"CR LF line ends", "[A]\r\nx=1\r\n", "A", "z", "2", "[A]\r\nx=1\r\nz=2\r\n"},
        {"empty file", "", "A", "x", "1", "[A]\nx=1\n"},
        {"value on one line", "", "A", "x", "a\nb", "[A]\nx=a b\n"},
        {"negative number", "[A]\nx=1\n", "A", "x", "-16", "[A]\nx=-16\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WriteAll(path, c.before));
        Profile profile(path);
        EXPECT_TRUE(profile.WriteString(QString::fromUtf8(c.section), QString::fromUtf8(c.key),
                                        QString::fromUtf8(c.value)));
        EXPECT_EQ(ReadAll(path), c.after);
    }
}

// Files the program did not write: read as far as they make sense, and every line a
// write does not touch stays byte for byte.
TEST(ProfileTest, OddFilesAreReadAsFarAsTheyMakeSense) {
    QTemporaryDir dir;
    QString path = dir.filePath("murmo.ini");
    QByteArray longLine(2 * 1024 * 1024, 'x');
    struct Case {
        const char* name;
        QByteArray content;
        int expected;  // GetInt("A", "x", -1)
    } cases[] = {
        {"not UTF-8", "[A]\n\x82\xA0\xFF=1\nx=5\n\x93\xFA=\x96\x7B\n", 5},
        {"NUL bytes", QByteArray("[A]\nx=7\0junk\ny=\0\n", 17), 7},
        {"NUL inside a name", QByteArray("[A\0B]\nx=7\n", 10), 7},
        {"very long lines", "[A]\n" + longLine + "\nx=3\n" + longLine, 3},
        {"no final newline", "[A]\nx=4", 4},
        {"byte order mark", "\xEF\xBB\xBF[A]\nx=6\n", 6},
        {"only a bracket", "[", -1},
        {"section never closed", "[A\nx=8\n", 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WriteAll(path, c.content));
        Profile profile(path);
        EXPECT_EQ(profile.GetInt("A", "x", -1), c.expected);
        ASSERT_TRUE(profile.WriteInt("Z", "k", 1));
        QByteArray after = ReadAll(path);
        EXPECT_TRUE(after.startsWith(c.content)) << after.left(80).toStdString();
        EXPECT_EQ(profile.GetInt("Z", "k", -1), 1);
    }
}

TEST(ProfileTest, MissingFileGivesDefaultsAndIsCreatedOnWrite) {
    QTemporaryDir dir;
    QString path = dir.filePath("sub/folder/murmo.ini");
    Profile profile(path);
    EXPECT_EQ(profile.GetInt("A", "x", 3), 3);
    EXPECT_EQ(profile.GetString("A", "x", "d"), "d");
    EXPECT_TRUE(profile.WriteInt("A", "x", 4));
    EXPECT_EQ(profile.GetInt("A", "x", 3), 4);
}

TEST(ProfileTest, FailedWritesAreReportedAndDestroyNothing) {
    QTemporaryDir dir;
    ASSERT_TRUE(WriteAll(dir.filePath("file"), "x"));
    QDir(dir.path()).mkdir("folder.ini");
    const char* cases[] = {"file/murmo.ini",  // a file where a folder should be
                           "folder.ini"};     // a folder where the file should be
    for (const char* name : cases) {
        SCOPED_TRACE(name);
        Profile profile(dir.filePath(name));
        EXPECT_FALSE(profile.WriteInt("A", "x", 1));
        EXPECT_EQ(profile.GetInt("A", "x", 3), 3);
    }
    EXPECT_EQ(ReadAll(dir.filePath("file")), "x");
    EXPECT_TRUE(QFileInfo(dir.filePath("folder.ini")).isDir());
}

TEST(ProfileTest, UnreadableFileIsNeverReplaced) {
    if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
    QTemporaryDir dir;
    QString path = dir.filePath("murmo.ini");
    ASSERT_TRUE(WriteAll(path, "[A]\nx=1\n"));
    QFile::setPermissions(path, QFileDevice::WriteOwner);
    Profile profile(path);
    EXPECT_FALSE(profile.WriteInt("A", "y", 2));
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(ReadAll(path), "[A]\nx=1\n");
}

TEST(ProfileTest, TheProgramsProfileIsMurmoIniInTheConfigFolder) {
    EXPECT_TRUE(TheProfile().path().endsWith("/murmo.ini"));
    QTemporaryDir dir;
    {
        ScopedProfilePath other(dir.filePath("other.ini"));
        EXPECT_EQ(TheProfile().path(), dir.filePath("other.ini"));
    }
    EXPECT_TRUE(TheProfile().path().endsWith("/murmo.ini"));
}

// A pipe, a device, a folder or an oversized file under the profile's name: read without
// waiting, told once, the defaults used, and never replaced.
TEST(ProfileTest, OnlyARegularFileOfBoundedSizeIsRead) {
    const QString notRegular = QStringLiteral(
        "設定ファイル %1 は通常のファイルではないため読み込めません。"
        "既定の設定で動作し、設定は保存しません。");
    const QString tooLarge = QStringLiteral(
        "設定ファイル %1 は 16 MB を超えているため読み込めません。"
        "既定の設定で動作し、設定は保存しません。");
    QByteArray atCap = "[A]\nx=5\n;";
    atCap.append(Profile::kMaxSize - atCap.size(), 'c');
    std::optional<TestFifo> fifo;
    struct Case {
        const char* name;
        std::function<bool(const QString&)> make;
        int expected;         // GetInt("A", "x", -1)
        const QString* told;  // the message, or none
    } cases[] = {
        {"pipe", [&](const QString& path) { return fifo.emplace(path).Made(); }, -1, &notRegular},
        {"link to /dev/zero", [](const QString& path) { return QFile::link("/dev/zero", path); },
         -1, &notRegular},
        {"folder", [](const QString& path) { return QDir().mkdir(path); }, -1, &notRegular},
        {"one byte too large", [&](const QString& path) { return WriteAll(path, atCap + 'c'); }, -1,
         &tooLarge},
        {"exactly at the cap", [&](const QString& path) { return WriteAll(path, atCap); }, 5,
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        QString path = dir.filePath("murmo.ini");
        ASSERT_TRUE(c.make(path));
        QFileInfo before(path);
        MessageRecorder messages;
        {
            ScopedProfilePath profilePath(path);  // as the program reads it at start
            EXPECT_EQ(TheProfile().GetInt("A", "x", -1), c.expected);
            EXPECT_EQ(TheProfile().GetString("A", "x", "d"), c.expected == -1 ? "d" : "5");
            EXPECT_EQ(TheProfile().WriteInt("B", "y", 1), c.told == nullptr);
        }
        if (fifo) {
            EXPECT_FALSE(fifo->Unblocked()) << "the read waited for a writer";
        }
        fifo.reset();
        if (c.told) {
            ASSERT_EQ(messages.shown.size(), 1u);
            EXPECT_EQ(QString::fromStdString(messages.shown[0].text), c.told->arg(path));
            QFileInfo after(path);
            EXPECT_EQ(after.isSymLink(), before.isSymLink());
            EXPECT_EQ(after.isFile(), before.isFile());
            EXPECT_EQ(after.size(), before.size());
        } else {
            EXPECT_TRUE(messages.shown.empty());
        }
    }
}

// Within a batch the file is read once: at the start, and again under the lock at the
// first write, which reaches the file when the batch ends.
TEST(ProfileTest, ABatchReadsOnceAndWritesAtItsEnd) {
    QTemporaryDir dir;
    QString path = dir.filePath("murmo.ini");
    ASSERT_TRUE(WriteAll(path, "[A]\nx=1\n"));
    Profile profile(path);
    {
        Profile::Batch batch(profile);
        EXPECT_EQ(profile.GetInt("A", "x", -1), 1);
        ASSERT_TRUE(WriteAll(path, "[A]\nx=2\ny=3\n"));  // another copy wrote meanwhile
        EXPECT_EQ(profile.GetInt("A", "y", -1), -1);
        EXPECT_TRUE(profile.WriteInt("A", "z", 4));
        EXPECT_EQ(profile.GetInt("A", "y", -1), 3);
        EXPECT_EQ(profile.GetInt("A", "z", -1), 4);
        {
            Profile::Batch inner(profile);
            EXPECT_TRUE(profile.WriteInt("B", "k", 5));
        }
        EXPECT_EQ(ReadAll(path), "[A]\nx=2\ny=3\n");
    }
    EXPECT_EQ(ReadAll(path), "[A]\nx=2\ny=3\nz=4\n\n[B]\nk=5\n");
    EXPECT_FALSE(QFileInfo::exists(path + ".lock"));
}

// A write of another copy waits while a batch holds the lock, then keeps its keys.
TEST(ProfileTest, AWriteWaitsForAnotherCopysBatch) {
    QTemporaryDir dir;
    QString path = dir.filePath("murmo.ini");
    Profile first(path);
    std::atomic<bool> written{false};
    std::thread second;
    {
        Profile::Batch batch(first);
        ASSERT_TRUE(first.WriteInt("A", "x", 1));
        second = std::thread([&] {
            Profile other(path);
            written = other.WriteInt("B", "y", 2);
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_FALSE(written);
    }
    second.join();
    EXPECT_TRUE(written);
    Profile profile(path);
    EXPECT_EQ(profile.GetInt("A", "x", -1), 1);
    EXPECT_EQ(profile.GetInt("B", "y", -1), 2);
}

// Copies of the program exiting at once, each writing its own keys into the same
// profile, in one batch as at exit or key by key: every key of every copy is kept.
TEST(ProfileTest, CopiesWritingAtOnceKeepEveryKey) {
    constexpr int kCopies = 8;
    constexpr int kKeys = 50;
    constexpr int kRounds = 1;
    for (bool batched : {true, false}) {
        SCOPED_TRACE(batched ? "one batch per copy" : "one write per key");
        for (int round = 0; round < kRounds; ++round) {
            QTemporaryDir dir;
            QString path = dir.filePath("murmo.ini");
            ASSERT_TRUE(WriteAll(path, "; kept\n[Other]\nkey=value\n"));
            int go[2];
            ASSERT_EQ(pipe(go), 0);
            std::vector<pid_t> children;
            for (int copy = 0; copy < kCopies; ++copy) {
                pid_t pid = fork();
                ASSERT_GE(pid, 0);
                if (pid == 0) {
                    ::close(go[1]);
                    char byte;
                    (void)!::read(go[0], &byte, 1);  // all start together
                    bool ok = true;
                    Profile profile(path);
                    std::optional<Profile::Batch> batch;
                    if (batched) batch.emplace(profile);
                    for (int key = 0; key < kKeys; ++key)
                        ok &= profile.WriteInt(QString("Copy%1").arg(copy), QString("K%1").arg(key),
                                               copy * 1000 + key);
                    batch.reset();
                    _exit(ok ? 0 : 1);
                }
                children.push_back(pid);
            }
            ::close(go[0]);
            ::close(go[1]);
            for (pid_t pid : children) {
                int status = 0;
                ASSERT_EQ(waitpid(pid, &status, 0), pid);
                EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
            }
            Profile profile(path);
            int kept = 0;
            for (int copy = 0; copy < kCopies; ++copy)
                for (int key = 0; key < kKeys; ++key)
                    kept += profile.GetInt(QString("Copy%1").arg(copy), QString("K%1").arg(key),
                                           -1) == copy * 1000 + key;
            EXPECT_EQ(kept, kCopies * kKeys) << "round " << round;
            EXPECT_TRUE(ReadAll(path).startsWith("; kept\n[Other]\nkey=value\n"));
        }
    }
}
