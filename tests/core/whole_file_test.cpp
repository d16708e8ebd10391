// Whole-file writes: a failure at any point leaves the old content; links, owner and mode
// stay; devices and pipes are written as they are only where the caller allows them; and
// opening never waits on what is no regular file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/File.h"

namespace {

class WholeFile : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/murmo-whole-file-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
    }
    void TearDown() override { ASSERT_EQ(std::system(("rm -rf '" + m_dir + "'").c_str()), 0); }

    std::string Path(const std::string& name) const { return m_dir + "/" + name; }
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static void Write(const std::string& path, const std::string& text) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    }
    int Save(const std::string& path, const std::string& text,
             OutputKinds kinds = OutputKinds::RegularFiles) {
        return WriteWholeFile(path.c_str(), text.data(), text.size(), kinds);
    }
    static bool IsLink(const std::string& path) {
        struct stat st {};
        return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
    }
    // Names in the folder, so that a test sees what a write left behind.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        const std::string listing = m_dir + "/.listing";
        std::system(("ls -A '" + m_dir + "' > '" + listing + "'").c_str());
        std::ifstream in(listing);
        for (std::string line; std::getline(in, line);)
            if (line != ".listing") names.push_back(line);
        ::unlink(listing.c_str());
        return names;
    }

    std::string m_dir;
};

// Writes past bytes fail with EFBIG while the object lives.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldSignal = signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &m_old);
        signal(SIGXFSZ, m_oldSignal);
    }

private:
    rlimit m_old{};
    sighandler_t m_oldSignal;
};

TEST_F(WholeFile, NewAndReplacedFilesHoldExactlyTheNewContent) {
    EXPECT_EQ(Save(Path("new.txt"), "first"), 0);
    EXPECT_EQ(Read(Path("new.txt")), "first");
    EXPECT_EQ(Save(Path("new.txt"), "second, longer"), 0);
    EXPECT_EQ(Read(Path("new.txt")), "second, longer");
    EXPECT_EQ(Save(Path("new.txt"), ""), 0);
    EXPECT_EQ(Read(Path("new.txt")), "");
    EXPECT_EQ(Names(), std::vector<std::string>{"new.txt"});
}

TEST_F(WholeFile, ALinkIsFollowedAndStaysALink) {
    Write(Path("target.txt"), "old");
    ASSERT_EQ(::symlink("target.txt", Path("link.txt").c_str()), 0);
    EXPECT_EQ(Save(Path("link.txt"), "new"), 0);
    EXPECT_EQ(Read(Path("target.txt")), "new");
    struct stat st {};
    ASSERT_EQ(::lstat(Path("link.txt").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
}

TEST_F(WholeFile, FailuresLeaveTheOldContentAndNothingBeside) {
    const std::string single = Path("single.txt");
    const std::string linked = Path("linked.txt");
    Write(single, "old text");
    Write(linked, "old text");
    ASSERT_EQ(::link(linked.c_str(), Path("second-name.txt").c_str()), 0);
    for (const std::string& path : {single, linked}) {
        SCOPED_TRACE(path);
        int error;
        {
            // Room for a copy of the old content, not for the new one.
            FileSizeLimit limit(16);
            error = Save(path, std::string(64, 'n'));
        }
        EXPECT_EQ(error, EFBIG);
        EXPECT_EQ(Read(path), "old text");
    }
    EXPECT_EQ(Read(Path("second-name.txt")), "old text");
    EXPECT_EQ(Names(), (std::vector<std::string>{"linked.txt", "second-name.txt", "single.txt"}));
}

TEST_F(WholeFile, WhatIsNoRegularFileIsRefused) {
    ASSERT_EQ(::mkdir(Path("folder").c_str(), 0755), 0);
    ASSERT_EQ(::mkfifo(Path("pipe").c_str(), 0600), 0);
    EXPECT_EQ(Save(Path("folder"), "x"), EISDIR);
    EXPECT_EQ(Save(Path("pipe"), "x"), EACCES);
    EXPECT_EQ(Save(Path("none/x.txt"), "x"), ENOENT);

    struct Case {
        std::string path;
        FileKinds kinds;
        int error;
    };
    const Case cases[] = {
        {Path("folder"), FileKinds::RegularAndDevices, EISDIR},
        {Path("pipe"), FileKinds::RegularAndDevices, EACCES},  // never waits for a writer
        {"/dev/null", FileKinds::Regular, EACCES},
        {"/dev/null", FileKinds::RegularAndDevices, 0},
        {Path("missing"), FileKinds::Regular, ENOENT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        int error = -1;
        struct stat st {};
        const int fd = OpenWithoutBlocking(c.path.c_str(), O_RDONLY, c.kinds, &error, &st);
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(fd >= 0, c.error == 0);
        if (fd >= 0) {
            EXPECT_EQ(fcntl(fd, F_GETFL) & O_NONBLOCK, 0) << "the descriptor blocks again";
            ::close(fd);
        }
        EXPECT_EQ(st.st_mode != 0, c.error != ENOENT);
    }
}

TEST_F(WholeFile, EachKindOfPathIsWrittenByItsRule) {
    Write(Path("regular"), "old");
    Write(Path("target"), "old");
    ASSERT_EQ(::symlink("target", Path("link").c_str()), 0);
    ASSERT_EQ(::symlink("made", Path("dangling").c_str()), 0);
    ASSERT_EQ(::symlink("none/made", Path("dangling-in-missing").c_str()), 0);
    ASSERT_EQ(::symlink("loop-b", Path("loop-a").c_str()), 0);
    ASSERT_EQ(::symlink("loop-a", Path("loop-b").c_str()), 0);
    ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0600), 0);
    ASSERT_EQ(::mkdir(Path("folder").c_str(), 0755), 0);

    constexpr OutputKinds kFiles = OutputKinds::RegularFiles;
    constexpr OutputKinds kAll = OutputKinds::FilesDevicesAndPipes;
    struct Case {
        std::string path;
        OutputKinds kinds;
        int error;
        std::string holder;  // where the new content lands; empty when nowhere to look
    };
    const Case cases[] = {
        {Path("regular"), kFiles, 0, Path("regular")},
        {Path("regular"), kAll, 0, Path("regular")},
        {Path("link"), kFiles, 0, Path("target")},
        {Path("link"), kAll, 0, Path("target")},
        {Path("dangling"), kFiles, 0, Path("made")},  // the link's file is made
        {Path("dangling"), kAll, 0, Path("made")},
        {Path("dangling-in-missing"), kAll, ENOENT, ""},
        {Path("loop-a"), kAll, ELOOP, ""},
        {Path("regular/x"), kAll, ENOTDIR, ""},
        {Path("none/x"), kFiles, ENOENT, ""},
        {Path("none/x"), kAll, ENOENT, ""},
        {Path("folder"), kFiles, EISDIR, ""},
        {Path("folder"), kAll, EISDIR, ""},
        {Path("fifo"), kFiles, EACCES, ""},  // refused without waiting for a reader
        {"/dev/null", kFiles, EACCES, ""},
        {"/dev/null", kAll, 0, ""},
        {"/dev/full", kFiles, EACCES, ""},
        {"/dev/full", kAll, ENOSPC, ""},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string text = "content " + std::to_string(++n);
        SCOPED_TRACE(c.path + (c.kinds == kAll ? " (devices and pipes too)" : ""));
        EXPECT_EQ(Save(c.path, text, c.kinds), c.error);
        if (!c.holder.empty()) {
            EXPECT_EQ(Read(c.holder), text);
        }
    }
    EXPECT_TRUE(IsLink(Path("link")));
    EXPECT_TRUE(IsLink(Path("dangling")));
    struct stat st {};
    ASSERT_EQ(::lstat(Path("fifo").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    for (const std::string& name : Names()) EXPECT_NE(name[0], '.') << name << " was left behind";
}

TEST_F(WholeFile, APipeIsWrittenAsItIs) {
    // A named pipe with its reader waiting.
    ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0600), 0);
    const int reader = ::open(Path("fifo").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EXPECT_EQ(Save(Path("fifo"), "through the pipe", OutputKinds::FilesDevicesAndPipes), 0);
    char got[64] = {};
    EXPECT_EQ(::read(reader, got, sizeof got), 16);
    EXPECT_STREQ(got, "through the pipe");
    ::close(reader);

    // This process's own descriptor, as /dev/stdout names it: written where it stands.
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    const std::string name = "/dev/fd/" + std::to_string(ends[1]);
    EXPECT_EQ(Save(name, "to the descriptor", OutputKinds::FilesDevicesAndPipes), 0);
    EXPECT_EQ(Save(name, "x", OutputKinds::RegularFiles), EACCES);
    ::close(ends[1]);
    std::memset(got, 0, sizeof got);
    EXPECT_EQ(::read(ends[0], got, sizeof got), 17);
    EXPECT_STREQ(got, "to the descriptor");
    ::close(ends[0]);

    // A regular file open on a descriptor (a shell's `>> file`) is written on, not replaced.
    Write(Path("log"), "before ");
    const int log = ::open(Path("log").c_str(), O_WRONLY | O_APPEND);
    ASSERT_GE(log, 0);
    const ino_t inode = StampOfFile(Path("log").c_str()).inode;
    EXPECT_EQ(Save("/dev/fd/" + std::to_string(log), "after", OutputKinds::FilesDevicesAndPipes),
              0);
    ::close(log);
    EXPECT_EQ(Read(Path("log")), "before after");
    EXPECT_EQ(StampOfFile(Path("log").c_str()).inode, inode);
}

// Fails for root, who may write anywhere: an unprivileged run of its own takes it.
TEST_F(WholeFile, AFolderWithoutWritePermissionKeepsTheFile) {
    if (::geteuid() == 0) GTEST_SKIP() << "root may write into any folder";
    Write(Path("kept.txt"), "old");
    ASSERT_EQ(::chmod(m_dir.c_str(), 0555), 0);
    for (OutputKinds kinds : {OutputKinds::RegularFiles, OutputKinds::FilesDevicesAndPipes}) {
        EXPECT_EQ(Save(Path("kept.txt"), "new", kinds), EACCES);
        EXPECT_EQ(Save(Path("new.txt"), "new", kinds), EACCES);
    }
    ASSERT_EQ(::chmod(m_dir.c_str(), 0755), 0);
    EXPECT_EQ(Read(Path("kept.txt")), "old");
    EXPECT_EQ(Names(), std::vector<std::string>{"kept.txt"});
}

TEST_F(WholeFile, StampsTellAReplacedOrRewrittenFile) {
    const std::string path = Path("stamped.txt");
    Write(path, "one");
    const FileStamp first = StampOfFile(path.c_str());
    EXPECT_TRUE(first.exists);
    EXPECT_EQ(StampOfFile(path.c_str()), first);
    Write(path, "two, longer");
    EXPECT_NE(StampOfFile(path.c_str()), first);
    const FileStamp rewritten = StampOfFile(path.c_str());
    ASSERT_EQ(Save(path, "three"), 0);  // a new file under the name
    EXPECT_NE(StampOfFile(path.c_str()).inode, rewritten.inode);
    EXPECT_FALSE(StampOfFile(Path("missing").c_str()).exists);
}

}  // namespace
