// Recovery files: their format survives any bytes and refuses a torn file; a copy's own
// files go on a normal exit and stay after a signal; only the files of copies that are
// gone are offered, each to one copy at a time.
#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "core/RecoveryStore.h"

using namespace std::string_literals;

namespace {

RecoveryRecord Record(std::string path, std::string bytes,
                      TextEncoding encoding = TextEncoding::Cp932,
                      cp932::LineEnd lineEnd = cp932::LineEnd::CrLf) {
    RecoveryRecord record;
    record.path = std::move(path);
    record.title = record.path.empty() ? "無題1" : "doc.txt";
    record.encoding = encoding;
    record.lineEnd = lineEnd;
    record.savedAt = 1798000000;
    record.pid = 4242;
    record.bytes = std::move(bytes);
    return record;
}

TEST(RecoveryFormat, EveryRecordReadsBackAsWritten) {
    struct Case {
        const char* name;
        RecoveryRecord record;
    };
    const Case cases[] = {
        {"untitled, code page 932", Record("", "\x82\xa0\x82\xa2\r\nabc")},
        {"name with a line end and bytes that are no UTF-8",
         Record("/home/u/a\nb\xff.txt", "x\ny\n", TextEncoding::Utf8, cp932::LineEnd::Lf)},
        {"empty text, UTF-8 with a mark", Record("/d/e.txt", "", TextEncoding::Utf8Bom)},
        {"text that looks like fields", Record("/f", "text 3\nabc\npid 1\n\0\0"s)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto back = ParseRecovery(FormatRecovery(c.record));
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(*back, c.record);
    }
}

TEST(RecoveryFormat, TornOrForeignFilesAreRefused) {
    const std::string whole = FormatRecovery(Record("/a.txt", "\x82\xa0\x82\xa2"));
    for (size_t cut = 0; cut < whole.size(); ++cut)
        EXPECT_FALSE(ParseRecovery(whole.substr(0, cut)).has_value()) << "cut at " << cut;
    EXPECT_FALSE(ParseRecovery(whole + "x").has_value());
    std::string otherEncoding = whole;
    otherEncoding.replace(otherEncoding.find("cp932"), 5, "latin");
    EXPECT_FALSE(ParseRecovery(otherEncoding).has_value());
}

TEST(RecoveryFormat, TextIsDecodedInItsOwnEncoding) {
    // E3 81 82 is あ in UTF-8 and three characters in code page 932: the recorded encoding
    // decides, never a guess.
    EXPECT_EQ(RecoveredText(Record("", "\xe3\x81\x82", TextEncoding::Utf8)), u"あ");
    EXPECT_EQ(RecoveredText(Record("", "\x82\xa0\r\n", TextEncoding::Cp932)), u"あ\n");
    EXPECT_EQ(RecoveredText(Record("", "a\nb", TextEncoding::Utf8, cp932::LineEnd::Lf)), u"a\nb");
}

class RecoveryFolder : public ::testing::Test {
protected:
    void SetUp() override {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp ? tmp : "/tmp") + "/murmo-recovery-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_root = pattern;
        folder = m_root + "/state/murmo";  // made, with its parent, at the first write
    }
    void TearDown() override { ASSERT_EQ(std::system(("rm -rf '" + m_root + "'").c_str()), 0); }

    std::set<std::string> Names() const {
        std::set<std::string> names;
        if (DIR* dir = opendir(folder.c_str())) {
            while (const dirent* entry = readdir(dir))
                if (entry->d_name[0] != '.') names.insert(entry->d_name);
            closedir(dir);
        }
        return names;
    }
    // A copy that wrote record and ended on a signal (its files kept).
    void LeaveAbandoned(const RecoveryRecord& record) {
        RecoveryStore gone(folder);
        ASSERT_EQ(gone.Write(gone.NewSlot(), record), 0);
        gone.Keep();
    }

    std::string folder;

private:
    std::string m_root;
};

TEST_F(RecoveryFolder, OwnFilesGoOnRemoveAndOnExitButStayWhenKept) {
    {
        RecoveryStore store(folder);
        const int a = store.NewSlot(), b = store.NewSlot();
        ASSERT_EQ(store.Write(a, Record("/a", "1")), 0);
        ASSERT_EQ(store.Write(b, Record("/b", "2")), 0);
        ASSERT_EQ(store.Write(b, Record("/b", "22")), 0);  // rewritten, still one file
        EXPECT_EQ(Names().size(), 3u);                     // two files and the lock
        struct stat st {};
        ASSERT_EQ(stat(folder.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u);  // other users never read the texts
        store.Remove(a);
        EXPECT_FALSE(store.Has(a));
        EXPECT_EQ(Names().size(), 2u);
    }
    EXPECT_TRUE(Names().empty()) << "a normal exit leaves nothing";

    {
        RecoveryStore store(folder);
        ASSERT_EQ(store.Write(store.NewSlot(), Record("/c", "3")), 0);
        store.Keep();
        store.Remove(1);  // ignored once kept
    }
    EXPECT_EQ(Names().size(), 2u);
}

TEST_F(RecoveryFolder, LiveCopiesAreNeverOfferedGoneOnesToOneCopyAtATime) {
    RecoveryStore live(folder);
    ASSERT_EQ(live.Write(live.NewSlot(), Record("/live", "L")), 0);
    LeaveAbandoned(Record("/gone", "G"));

    RecoveryStore first(folder), second(folder);
    const auto offered = first.TakeAbandoned();
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_EQ(offered[0].record.path, "/gone");
    EXPECT_EQ(offered[0].record.bytes, "G");
    EXPECT_TRUE(second.TakeAbandoned().empty()) << "claimed by the first copy";

    first.Release();  // "later": kept, and free for the next copy
    const auto again = second.TakeAbandoned();
    ASSERT_EQ(again.size(), 1u);
    second.Discard(again[0]);
    second.Release();
    EXPECT_EQ(Names().size(), 2u) << "only the live copy's file and lock are left";
    EXPECT_TRUE(first.TakeAbandoned().empty());
}

TEST_F(RecoveryFolder, TornFilesOfGoneCopiesAreNotOffered) {
    LeaveAbandoned(Record("/a", "A"));
    const std::string lock = *Names().begin();
    const std::string owner = lock.substr(0, lock.find('.'));
    std::ofstream(folder + "/" + owner + ".9.recovery") << "MURMO recovery 1\npid 1\n";
    RecoveryStore store(folder);
    const auto offered = store.TakeAbandoned();
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_EQ(offered[0].record.path, "/a");
}

TEST_F(RecoveryFolder, DiscardingTheLastFileLeavesNothingOfTheGoneCopy) {
    LeaveAbandoned(Record("/a", "A"));
    const std::string owner = Names().begin()->substr(0, Names().begin()->find('.'));
    // What a write it was killed in left: a hidden temporary beside the file.
    std::ofstream(folder + "/." + owner + ".1.recovery.0badf00d") << "MURMO";
    RecoveryStore store(folder);
    for (const auto& found : store.TakeAbandoned()) store.Discard(found);
    store.Release();
    DIR* dir = opendir(folder.c_str());
    ASSERT_NE(dir, nullptr);
    std::set<std::string> left;
    while (const dirent* entry = readdir(dir)) left.insert(entry->d_name);
    closedir(dir);
    EXPECT_EQ(left, (std::set<std::string>{".", ".."}));
}

// The lock is the process's: a copy killed by SIGKILL runs no code, and its files are
// offered only once it is gone.
TEST_F(RecoveryFolder, AnotherProcessIsLiveUntilKilled) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        RecoveryStore store(folder);
        const bool ok = store.Write(store.NewSlot(), Record("/child", "C")) == 0;
        [[maybe_unused]] ssize_t n = write(ready[1], ok ? "y" : "n", 1);
        pause();
        _exit(0);
    }
    char answer = 0;
    ASSERT_EQ(read(ready[0], &answer, 1), 1);
    ASSERT_EQ(answer, 'y');
    RecoveryStore store(folder);
    EXPECT_TRUE(store.TakeAbandoned().empty()) << "the child still runs";
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    const auto offered = store.TakeAbandoned();
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_EQ(offered[0].record.path, "/child");
    close(ready[0]);
    close(ready[1]);
}

TEST(RecoveryStoreFolder, FollowsXdgStateHome) {
    const char* old = std::getenv("XDG_STATE_HOME");
    const std::string saved = old ? old : "";
    setenv("XDG_STATE_HOME", "/s", 1);
    EXPECT_EQ(RecoveryStore::DefaultFolder(), "/s/murmo");
    setenv("XDG_STATE_HOME", "relative", 1);  // not absolute: ignored, as the standard says
    const std::string home = std::getenv("HOME");
    EXPECT_EQ(RecoveryStore::DefaultFolder(), home + "/.local/state/murmo");
    if (old)
        setenv("XDG_STATE_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_STATE_HOME");
}

}  // namespace
