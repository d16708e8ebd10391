// Whole-file writes: a failure at any point leaves the old content; links, owner and mode
// stay; and opening never waits on what is no regular file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/File.h"

namespace {

// Checks whole-file saving, opening and file stamps against real files in a temporary folder that
// is made afresh for each test and removed after it. Tests prepare files with plain stream writes,
// save through WriteWholeFile, then look at the content, the links and the names left in the
// folder. A scoped file size limit forces a save to fail partway, so that the old content can be
// checked afterwards.
class WholeFile : public ::testing::Test {
protected:
    void SetUp() override {
        // A writable array, since mkdtemp replaces the X characters in place; m_dir takes the
        // finished name afterwards.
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
    // Truncates and refills the existing file, so its inode stays, unlike a file replaced under
    // the same name.
    static void Write(const std::string& path, const std::string& text) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    }
    int Save(const std::string& path, const std::string& text) {
        return WriteWholeFile(path.c_str(), text.data(), text.size());
    }
    // Names in the folder, so that a test sees what a write left behind.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        const std::string listing = m_dir + "/.listing";
        // The -A option also lists dot files, so a hidden temporary file would show up. The shell
        // creates .listing before ls runs, hence the filter below. The names come sorted, and
        // expected lists must follow that order.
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
        // By default SIGXFSZ ends the process; once it is ignored, the write returns EFBIG
        // instead. This comes before the limit is lowered.
        m_oldSignal = signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_old;
        // Only the soft limit changes. The hard limit stays as it was, so the destructor can raise
        // the soft one again without privileges.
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
    // A missing file also reads as "", so the list of names is what proves that the emptied file
    // still exists.
    EXPECT_EQ(Names(), std::vector<std::string>{"new.txt"});
}

TEST_F(WholeFile, ALinkIsFollowedAndStaysALink) {
    Write(Path("target.txt"), "old");
    // The relative target is resolved from the folder of the link, not from the current directory
    // of the test.
    ASSERT_EQ(::symlink("target.txt", Path("link.txt").c_str()), 0);
    EXPECT_EQ(Save(Path("link.txt"), "new"), 0);
    EXPECT_EQ(Read(Path("target.txt")), "new");
    struct stat st {};
    // lstat describes the link itself, where stat would follow it and report the target.
    ASSERT_EQ(::lstat(Path("link.txt").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
}

TEST_F(WholeFile, FailuresLeaveTheOldContentAndNothingBeside) {
    const std::string single = Path("single.txt");
    const std::string linked = Path("linked.txt");
    Write(single, "old text");
    Write(linked, "old text");
    // Gives one inode two names. Putting a new file under one of them would leave the other on the
    // old inode, so this case is tried beside the file with a single name.
    ASSERT_EQ(::link(linked.c_str(), Path("second-name.txt").c_str()), 0);
    for (const std::string& path : {single, linked}) {
        SCOPED_TRACE(path);
        int error;
        {
            // Room for a copy of the old content, not for the new one.
            FileSizeLimit limit(16);
            // The old text takes 8 bytes and fits under the limit of 16; the 64 new bytes do not.
            // The limit holds for the whole process and is inherited by child processes, so the
            // scope ends before any checks run.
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
    // A plain blocking open of a pipe waits for the other end, and nobody opens it here, so
    // waiting would hang the test.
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
        // Starts at -1 so that the success case passes only if the call really stores 0.
        int error = -1;
        struct stat st {};
        const int fd = OpenWithoutBlocking(c.path.c_str(), O_RDONLY, c.kinds, &error, &st);
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(fd >= 0, c.error == 0);
        if (fd >= 0) {
            EXPECT_EQ(fcntl(fd, F_GETFL) & O_NONBLOCK, 0) << "the descriptor blocks again";
            ::close(fd);
        }
        // The mode of an existing file includes its type bits and is never 0. So st must be filled
        // even when the kind is refused, and stay zero only for the missing path.
        EXPECT_EQ(st.st_mode != 0, c.error != ENOENT);
    }
}

TEST_F(WholeFile, StampsTellAReplacedOrRewrittenFile) {
    const std::string path = Path("stamped.txt");
    Write(path, "one");
    const FileStamp first = StampOfFile(path.c_str());
    EXPECT_TRUE(first.exists);
    EXPECT_EQ(StampOfFile(path.c_str()), first);
    // The rewrite keeps the inode and grows the file from 3 to 11 bytes, so a stamp made of the
    // inode alone would not pass.
    Write(path, "two, longer");
    EXPECT_NE(StampOfFile(path.c_str()), first);
    const FileStamp rewritten = StampOfFile(path.c_str());
    ASSERT_EQ(Save(path, "three"), 0);  // a new file under the name
    EXPECT_NE(StampOfFile(path.c_str()).inode, rewritten.inode);
    EXPECT_FALSE(StampOfFile(Path("missing").c_str()).exists);
}

}  // namespace
