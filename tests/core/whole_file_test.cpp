// Whole-file writes: a failure at any point leaves the old content; links, owner and mode
// stay; devices and pipes are written as they are only where the caller allows them; and
// opening never waits on what is no regular file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "core/File.h"
#include "support/FileSizeLimit.h"

namespace {

// Gives each test an empty folder of its own under /tmp and removes it afterwards. Tests lay out
// files with Write or plain system calls, run the writer through Save, and judge the outcome with
// Read, IsLink and Names, none of which goes through the writer.
class WholeFile : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/murmo-whole-file-XXXXXX";
        // mkdtemp puts the real name over the X's in place, so pattern has to be a writable array
        // and m_dir can take it only after the call.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
    }
    // rm fails on a folder without write permission that still has files in it, so a test that
    // takes the permission away gives it back before it ends.
    void TearDown() override { ASSERT_EQ(std::system(("rm -rf '" + m_dir + "'").c_str()), 0); }

    std::string Path(const std::string& name) const { return m_dir + "/" + name; }
    // A file that cannot be opened reads as "", just like an empty one; where the difference
    // matters, a test also looks at Names.
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Truncates and rewrites the file under its name, so inode, hard links and symbolic links
    // stay. The temporary stream closes at the end of the statement, so the text is in the file
    // when this returns.
    static void Write(const std::string& path, const std::string& text) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    }
    // Hands on the writer's result: 0, or the errno value of the step that failed.
    int Save(const std::string& path, const std::string& text,
             OutputKinds kinds = OutputKinds::RegularFiles) {
        return WriteWholeFile(path.c_str(), text.data(), text.size(), kinds);
    }
    static bool IsLink(const std::string& path) {
        // lstat looks at the link itself; stat would report the file it leads to.
        struct stat st {};
        return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
    }
    // Names in the folder, so that a test sees what a write left behind.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        const std::string listing = m_dir + "/.listing";
        // The shell makes .listing before ls starts, so ls finds it too and the loop below drops
        // it. ls sorts its output, which lets tests compare with a list in fixed order. The folder
        // has to be writable here.
        std::system(("ls -A '" + m_dir + "' > '" + listing + "'").c_str());
        std::ifstream in(listing);
        for (std::string line; std::getline(in, line);)
            if (line != ".listing") names.push_back(line);
        ::unlink(listing.c_str());
        return names;
    }

    std::string m_dir;
};

TEST_F(WholeFile, NewAndReplacedFilesHoldExactlyTheNewContent) {
    EXPECT_EQ(Save(Path("new.txt"), "first"), 0);
    EXPECT_EQ(Read(Path("new.txt")), "first");
    // The sizes go from 5 bytes to 14 and then to 0, so both a cut-off end and a tail of older
    // text would show.
    EXPECT_EQ(Save(Path("new.txt"), "second, longer"), 0);
    EXPECT_EQ(Read(Path("new.txt")), "second, longer");
    EXPECT_EQ(Save(Path("new.txt"), ""), 0);
    EXPECT_EQ(Read(Path("new.txt")), "");
    // Shows that the empty file is really there, which Read cannot tell, and that no helper file
    // stayed behind.
    EXPECT_EQ(Names(), std::vector<std::string>{"new.txt"});
}

TEST_F(WholeFile, ALinkIsFollowedAndStaysALink) {
    Write(Path("target.txt"), "old");
    // The target is relative, so it counts from the link's folder and not from the directory the
    // test runs in.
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
    // With a second hard link the file is rewritten in place, since a new file renamed over one
    // name would leave the other with the old text. The loop so takes both ways of writing through
    // the same failure.
    ASSERT_EQ(::link(linked.c_str(), Path("second-name.txt").c_str()), 0);
    for (const std::string& path : {single, linked}) {
        SCOPED_TRACE(path);
        int error;
        {
            // Room for a copy of the old content, not for the new one.
            FileSizeLimit limit(16);
            // The old text has 8 bytes and the new one 64, against a limit of 16. The limit lives
            // only in this block, because the checks after it write files too, such as the
            // listing.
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
    // Nobody reads this pipe, so an ordinary blocking open for writing would hang here instead of
    // returning an error.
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
        // -1 is neither success nor an errno value, so a call that leaves error unset fails the
        // check.
        int error = -1;
        // Zeroed, so that the last check of the loop can tell whether the call filled it in.
        struct stat st {};
        const int fd = OpenWithoutBlocking(c.path.c_str(), O_RDONLY, c.kinds, &error, &st);
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(fd >= 0, c.error == 0);
        if (fd >= 0) {
            // The open itself must not wait, but the caller gets a descriptor with ordinary
            // blocking reads, so the flag has to be off by now.
            EXPECT_EQ(fcntl(fd, F_GETFL) & O_NONBLOCK, 0) << "the descriptor blocks again";
            ::close(fd);
        }
        // The file type is part of st_mode, so any existing file gives a value other than 0. The
        // folder and the refused devices and pipes are therefore described too; only the missing
        // path leaves st empty.
        EXPECT_EQ(st.st_mode != 0, c.error != ENOENT);
    }
}

TEST_F(WholeFile, EachKindOfPathIsWrittenByItsRule) {
    Write(Path("regular"), "old");
    Write(Path("target"), "old");
    ASSERT_EQ(::symlink("target", Path("link").c_str()), 0);
    // Neither target exists yet. "made" can be created in the test's folder, while "none/made"
    // lacks its folder and must end in ENOENT.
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
    // The cases run in order on shared files: once the first dangling case has made its target,
    // the second one writes through a link to an existing file. /dev/full opens normally and fails
    // at the write, so its ENOSPC shows that write errors reach the caller.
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
        // The number makes each text different, so a case cannot pass on what an earlier one left
        // in the same file.
        const std::string text = "content " + std::to_string(++n);
        SCOPED_TRACE(c.path + (c.kinds == kAll ? " (devices and pipes too)" : ""));
        EXPECT_EQ(Save(c.path, text, c.kinds), c.error);
        if (!c.holder.empty()) {
            EXPECT_EQ(Read(c.holder), text);
        }
    }
    // Both links were written through several times; a rename onto the link's own name would have
    // turned them into regular files.
    EXPECT_TRUE(IsLink(Path("link")));
    EXPECT_TRUE(IsLink(Path("dangling")));
    struct stat st {};
    // The refused write must also not have put a regular file in the pipe's place.
    ASSERT_EQ(::lstat(Path("fifo").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    // The writer's helper files have names that start with a dot, and no file laid out here does.
    for (const std::string& name : Names()) EXPECT_NE(name[0], '.') << name << " was left behind";
}

TEST_F(WholeFile, APipeIsWrittenAsItIs) {
    // A named pipe with its reader waiting.
    ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0600), 0);
    // A non-blocking open for reading returns at once although there is no writer yet. With this
    // end open, the writer's open finds a reader and can go ahead.
    const int reader = ::open(Path("fifo").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EXPECT_EQ(Save(Path("fifo"), "through the pipe", OutputKinds::FilesDevicesAndPipes), 0);
    char got[64] = {};
    // Save has already returned at this point: 16 bytes fit into the pipe's buffer, so one thread
    // can write first and read later.
    EXPECT_EQ(::read(reader, got, sizeof got), 16);
    EXPECT_STREQ(got, "through the pipe");
    ::close(reader);

    // This process's own descriptor, as /dev/stdout names it: written where it stands.
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    const std::string name = "/dev/fd/" + std::to_string(ends[1]);
    EXPECT_EQ(Save(name, "to the descriptor", OutputKinds::FilesDevicesAndPipes), 0);
    // The same descriptor is refused when only regular files are allowed, and the "x" must not get
    // into the pipe.
    EXPECT_EQ(Save(name, "x", OutputKinds::RegularFiles), EACCES);
    ::close(ends[1]);
    std::memset(got, 0, sizeof got);
    // Exactly the 17 bytes of the allowed write; with the refused "x" there would be 18.
    EXPECT_EQ(::read(ends[0], got, sizeof got), 17);
    EXPECT_STREQ(got, "to the descriptor");
    ::close(ends[0]);

    // A regular file open on a descriptor (a shell's `>> file`) is written on, not replaced.
    Write(Path("log"), "before ");
    // O_APPEND belongs to this open descriptor. Opening the file anew without it would start at
    // byte 0 and put "after" over "before ".
    const int log = ::open(Path("log").c_str(), O_WRONLY | O_APPEND);
    ASSERT_GE(log, 0);
    const ino_t inode = StampOfFile(Path("log").c_str()).inode;
    EXPECT_EQ(Save("/dev/fd/" + std::to_string(log), "after", OutputKinds::FilesDevicesAndPipes),
              0);
    ::close(log);
    EXPECT_EQ(Read(Path("log")), "before after");
    // The same inode shows that the file was added to and not replaced by another one of that
    // name.
    EXPECT_EQ(StampOfFile(Path("log").c_str()).inode, inode);
}

// Fails for root, who may write anywhere: an unprivileged run of its own takes it.
TEST_F(WholeFile, AFolderWithoutWritePermissionHasItsWritableFilesRewrittenInPlace) {
    if (::geteuid() == 0) GTEST_SKIP() << "root may write into any folder";
    Write(Path("kept.txt"), "old text");
    Write(Path("read-only.txt"), "old text");
    ASSERT_EQ(::chmod(Path("read-only.txt").c_str(), 0444), 0);
    const ino_t inode = StampOfFile(Path("kept.txt").c_str()).inode;
    // In a 0555 folder no name can be added or renamed, so neither a new file nor a copy can be
    // put beside the old one. What is left is to rewrite files whose own mode allows it.
    ASSERT_EQ(::chmod(m_dir.c_str(), 0555), 0);
    for (OutputKinds kinds : {OutputKinds::RegularFiles, OutputKinds::FilesDevicesAndPipes}) {
        SCOPED_TRACE(kinds == OutputKinds::RegularFiles ? "files" : "devices and pipes too");
        EXPECT_EQ(Save(Path("kept.txt"), "new, and longer than before"), 0);
        EXPECT_EQ(Read(Path("kept.txt")), "new, and longer than before");
        // From 27 bytes down to 5: without cutting the file, the rest of the longer text would
        // follow "short".
        EXPECT_EQ(Save(Path("kept.txt"), "short", kinds), 0);
        EXPECT_EQ(Read(Path("kept.txt")), "short");
        EXPECT_EQ(Save(Path("new.txt"), "new", kinds), EACCES);
        // The file's own mode counts: the writer reports the refusal and does not change the
        // permission to get its way.
        EXPECT_EQ(Save(Path("read-only.txt"), "new", kinds), EACCES);
        int error;
        {
            FileSizeLimit limit(16);
            // The 64 bytes exceed the limit while the old 5 fit. No copy can lie beside the file
            // in this folder, so the old text has to be put back without one.
            error = Save(Path("kept.txt"), std::string(64, 'n'), kinds);
        }
        EXPECT_EQ(error, EFBIG);
        EXPECT_EQ(Read(Path("kept.txt")), "short") << "a failed write puts the old text back";
    }
    // Needed before Names, which writes its listing into the folder, and before TearDown, which
    // deletes from it.
    ASSERT_EQ(::chmod(m_dir.c_str(), 0755), 0);
    // The inode is still the first one after all saves, including the failed ones.
    EXPECT_EQ(StampOfFile(Path("kept.txt").c_str()).inode, inode);
    EXPECT_EQ(Read(Path("read-only.txt")), "old text");
    EXPECT_EQ(Names(), (std::vector<std::string>{"kept.txt", "read-only.txt"}));
}

TEST_F(WholeFile, ANameWithNoRoomForAHiddenOneBesideIsRewrittenInPlace) {
    // A hidden name adds a dot in front and a dot with eight digits behind: 250 + 10 = 260 bytes,
    // over the limit, although the file's own name is allowed.
    const std::string path = Path(std::string(250, 'x'));  // 255 bytes at most per name
    Write(path, "old text");
    const ino_t inode = StampOfFile(path.c_str()).inode;
    EXPECT_EQ(Save(path, "new"), 0);
    EXPECT_EQ(Read(path), "new");
    EXPECT_EQ(StampOfFile(path.c_str()).inode, inode);
    EXPECT_EQ(Names(), std::vector<std::string>{std::string(250, 'x')});
}

TEST_F(WholeFile, StampsTellAReplacedOrRewrittenFile) {
    const std::string path = Path("stamped.txt");
    Write(path, "one");
    const FileStamp first = StampOfFile(path.c_str());
    EXPECT_TRUE(first.exists);
    EXPECT_EQ(StampOfFile(path.c_str()), first);
    Write(path, "two, longer");
    // Write keeps the inode, so the stamps must differ by something else; the size, for one, went
    // from 3 bytes to 11.
    EXPECT_NE(StampOfFile(path.c_str()), first);
    const FileStamp rewritten = StampOfFile(path.c_str());
    ASSERT_EQ(Save(path, "three"), 0);  // a new file under the name
    // The new file is made while the old one still exists, so the two cannot share an inode
    // number.
    EXPECT_NE(StampOfFile(path.c_str()).inode, rewritten.inode);
    EXPECT_FALSE(StampOfFile(Path("missing").c_str()).exists);
}

// Whether the folder's file system keeps user attributes (tmpfs before Linux 6.6 does not).
bool TakesUserAttributes(const std::string& file) {
    // Tries it out on the file itself and then takes the probe off again, so that it is not among
    // the attributes a save carries over.
    if (::setxattr(file.c_str(), "user.probe", "1", 1, 0) != 0) return false;
    ::removexattr(file.c_str(), "user.probe");
    return true;
}

std::string Attribute(const std::string& path, const char* name) {
    // Room for the largest value used here, 3000 bytes. A value that did not fit would make
    // getxattr fail and would read as "(none)".
    std::string value(4096, '\0');
    const ssize_t n = ::getxattr(path.c_str(), name, value.data(), value.size());
    // A missing attribute has to look different from an empty one, because a test stores an empty
    // value and expects it back.
    if (n < 0) return "(none)";
    value.resize(static_cast<size_t>(n));
    return value;
}

// An access ACL that gives user 12345 read permission besides the mode's entries, in the
// form the kernel keeps it (version 2, then tag, permissions and id per entry).
std::string AccessAclWithOneUser() {
    std::string acl;
    auto put16 = [&acl](uint16_t v) { acl.append(reinterpret_cast<const char*>(&v), 2); };
    auto put32 = [&acl](uint32_t v) { acl.append(reinterpret_cast<const char*>(&v), 4); };
    put32(2);
    const uint32_t kUndefined = 0xFFFFFFFF;
    // Owner, named user, owning group, mask and others, in the rising tag order the kernel
    // expects; a named user makes the mask entry necessary. Entries that name nobody carry the
    // undefined id. The result is 4 + 5 * 8 = 44 bytes.
    const struct {
        uint16_t tag, permissions;
        uint32_t id;
    } entries[] = {{0x01, 6, kUndefined},
                   {0x02, 4, 12345},
                   {0x04, 4, kUndefined},
                   {0x10, 4, kUndefined},
                   {0x20, 0, kUndefined}};
    for (const auto& e : entries) {
        put16(e.tag);
        put16(e.permissions);
        put32(e.id);
    }
    return acl;
}

TEST_F(WholeFile, ExtendedAttributesAndTheAccessAclSurviveASave) {
    const std::string single = Path("single.txt");
    const std::string linked = Path("linked.txt");
    Write(single, "old");
    Write(linked, "old");
    // As above, the second name leads to a rewrite in place. For the single file the save makes a
    // new one, to which the attributes have to be carried over.
    ASSERT_EQ(::link(linked.c_str(), Path("other-name.txt").c_str()), 0);
    if (!TakesUserAttributes(single)) GTEST_SKIP() << "this file system keeps no user attributes";
    const std::string acl = AccessAclWithOneUser();
    const bool takesAcl =
        ::setxattr(single.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) == 0;
    if (!takesAcl) std::cout << "this file system keeps no ACL: only user attributes checked\n";
    for (const std::string& path : {single, linked}) {
        SCOPED_TRACE(path);
        ASSERT_EQ(::setxattr(path.c_str(), "user.author", "Sato", 4, 0), 0);
        ASSERT_EQ(::setxattr(path.c_str(), "user.empty", "", 0, 0), 0);
        const std::string large(3000, 'v');  // more than a first guess of the size holds
        ASSERT_EQ(::setxattr(path.c_str(), "user.large", large.data(), large.size(), 0), 0);
        ASSERT_EQ(Save(path, "new"), 0);
        EXPECT_EQ(Read(path), "new");
        EXPECT_EQ(Attribute(path, "user.author"), "Sato");
        EXPECT_EQ(Attribute(path, "user.empty"), "");
        // Compared inside EXPECT_TRUE, so a failure does not print thousands of characters.
        EXPECT_TRUE(Attribute(path, "user.large") == large);
    }
    if (takesAcl) {
        EXPECT_EQ(Attribute(single, "system.posix_acl_access"), acl);
    }
    EXPECT_EQ(Attribute(Path("other-name.txt"), "user.author"), "Sato");
}

// The writer's steps at which a test kills it: the hook of the child process.
WriteStep g_killAt;
// SIGKILL cannot be caught, so no destructor or cleanup of the writer runs, as in a sudden end of
// the process.
void KillAtStep(WriteStep step) {
    if (step == g_killAt) ::raise(SIGKILL);
}

// Saves text to path in a child process killed at the step given; true when it was killed.
bool SaveKilledAt(const std::string& path, const std::string& text, WriteStep step) {
    const pid_t child = fork();
    if (child == 0) {
        // Set after the fork, so the step and the hook exist only in the child and the test
        // process keeps saving normally.
        g_killAt = step;
        SetWriteStepHook(KillAtStep);
        WriteWholeFile(path.c_str(), text.data(), text.size());
        // Reached only if the save ended without coming to the step. _exit skips the test
        // framework's exit work in the child, and the ordinary exit makes the function return
        // false.
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

TEST_F(WholeFile, AKilledSaveLeavesTheFileWholeOrItsCopyBeside) {
    const std::string kOld = "the old text, longer than the new one\n";
    const std::string kNew = "new text\n";
    struct Case {
        const char* name;
        bool linked;  // a second name makes the file be rewritten in place
        WriteStep step;
        std::string file;          // what the file holds after the kill
        WriteLeftover::Kind kind;  // what is left beside it
        std::string leftover;      // and what that holds
    };
    // The third case with its numbers: the old text has 38 bytes, the new one 9. Killed before the
    // cut, the file holds the 9 new bytes and then old bytes 9 to 37, "ext, longer than the new
    // one". Only the copy still has the old text whole.
    const Case cases[] = {
        {"before the rename", false, WriteStep::NewFileWritten, kOld, WriteLeftover::NewContent,
         kNew},
        {"with the copy kept", true, WriteStep::BackupKept, kOld, WriteLeftover::OldContent, kOld},
        {"before the old tail is cut", true, WriteStep::ContentWritten,
         kNew + kOld.substr(kNew.size()), WriteLeftover::OldContent, kOld},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Path("killed.txt");
        Write(path, kOld);
        if (c.linked) {
            ASSERT_EQ(::link(path.c_str(), Path("second.txt").c_str()), 0);
        }
        ASSERT_TRUE(SaveKilledAt(path, kNew, c.step));
        EXPECT_EQ(Read(path), c.file);
        const std::vector<WriteLeftover> left = FindWriteLeftovers(path.c_str());
        ASSERT_EQ(left.size(), 1u);
        EXPECT_EQ(left[0].kind, c.kind);
        EXPECT_EQ(Read(left[0].path), c.leftover);
        // True only for the kill right after the copy was made, when file and copy both hold the
        // old text.
        EXPECT_EQ(left[0].sameAsFile, c.file == c.leftover);
        // Restored, the file holds the leftover's content under every name, and nothing
        // hidden stays.
        EXPECT_EQ(RestoreWriteLeftover(path.c_str(), left[0]), 0);
        // Restoring brings back whichever content was left: the new text after the kill before the
        // rename, the old one in the other two cases.
        EXPECT_EQ(Read(path), c.leftover);
        if (c.linked) {
            // The second name shows the content as well only if restoring wrote into the shared
            // file instead of renaming the copy over one name.
            EXPECT_EQ(Read(Path("second.txt")), c.leftover);
        }
        EXPECT_TRUE(FindWriteLeftovers(path.c_str()).empty());
        ::unlink(path.c_str());
        ::unlink(Path("second.txt").c_str());
        EXPECT_TRUE(Names().empty());
    }
}

TEST_F(WholeFile, LeftoversAreFoundByTheWritersNamesOnly) {
    Write(Path("a.txt"), "file");
    ASSERT_EQ(::symlink("a.txt", Path("link.txt").c_str()), 0);
    struct Case {
        std::string name;
        bool found;
        WriteLeftover::Kind kind;
    };
    // A leftover's name is a dot, the file's name, a dot and eight lower-case hex digits, with one
    // "~" at the end for old content. Capitals, seven or nine digits, a second "~" or a missing
    // leading dot rule a name out.
    const Case cases[] = {
        {".a.txt.0123abcd", true, WriteLeftover::NewContent},
        {".a.txt.0123abcd~", true, WriteLeftover::OldContent},
        {".a.txt.0123ABCD", false, {}},
        {".a.txt.0123abc", false, {}},
        {".a.txt.0123abcde", false, {}},
        {".a.txt.0123abc~~", false, {}},
        {".a.txt.b.0123abcd", false, {}},  // a leftover of a.txt.b
        {"a.txt.0123abcd", false, {}},
        {".a.txt~", false, {}},
    };
    // Each text differs from the "file" in a.txt, so sameAsFile has to be false for all of these.
    for (const Case& c : cases) Write(Path(c.name), "left " + c.name);
    Write(Path(".a.txt.00000000"), "file");  // the same content as the file
    // This link and the folder after it have fitting names but are no regular files, so they must
    // not be listed.
    ASSERT_EQ(::symlink("a.txt", Path(".a.txt.11111111").c_str()), 0);
    ASSERT_EQ(::mkdir(Path(".a.txt.22222222").c_str(), 0755), 0);
    // One that a write going on holds.
    const int held = ::open(Path(".a.txt.33333333").c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(held, 0);
    // flock locks belong to the open file, not to the process. An open by the search is a separate
    // one and meets the lock, though both happen in this process.
    ASSERT_EQ(flock(held, LOCK_EX), 0);

    // Asked about the link, the search has to give the leftovers of a.txt, because the writer
    // follows links and works beside the target.
    for (const std::string& path : {Path("a.txt"), Path("link.txt")}) {
        SCOPED_TRACE(path);
        const std::vector<WriteLeftover> left = FindWriteLeftovers(path.c_str());
        std::vector<std::string> names;
        for (const WriteLeftover& l : left) names.push_back(l.path.substr(m_dir.size() + 1));
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            const auto at = std::find(names.begin(), names.end(), c.name);
            // Stops the test on a mismatch, so at is valid when it is used as an index below.
            // names and left have the same order.
            ASSERT_EQ(at != names.end(), c.found);
            if (c.found) {
                const WriteLeftover& l = left[static_cast<size_t>(at - names.begin())];
                EXPECT_EQ(l.kind, c.kind);
                EXPECT_FALSE(l.sameAsFile);
            }
        }
        const auto same = std::find(names.begin(), names.end(), ".a.txt.00000000");
        ASSERT_NE(same, names.end());
        EXPECT_TRUE(left[static_cast<size_t>(same - names.begin())].sameAsFile);
        // The two found cases and the one ending in 00000000; the link, the folder and the locked
        // file are not counted.
        EXPECT_EQ(names.size(), 3u) << "only the writer's regular files, none in use";
    }
    ::close(held);
    // Closing the only descriptor drops the lock, so the file ending in 33333333 joins the three
    // others.
    EXPECT_EQ(FindWriteLeftovers(Path("a.txt").c_str()).size(), 4u) << "free once let go";
    EXPECT_TRUE(FindWriteLeftovers(Path("b.txt").c_str()).empty());
    // A folder that does not exist gives an empty list as well, not an error the caller must
    // handle.
    EXPECT_TRUE(FindWriteLeftovers(Path("none/a.txt").c_str()).empty());
}

// Kills in-place saves at moments the test does not choose, each step widened by a pause:
// after each kill the file holds one of the two texts whole, or the copy beside it holds
// one of them and gives it back.
TEST_F(WholeFile, KillsDuringInPlaceSavesNeverLeaveATornFileWithoutItsCopy) {
    const char* asked = std::getenv("MURMO_KILL_TRIALS");
    const int trials = asked ? std::atoi(asked) : 60;
    const std::string path = Path("trial.txt");
    const std::string second = Path("second.txt");
    int torn = 0;
    int restored = 0;
    int tornWithoutCopy = 0;
    int leftovers = 0;
    for (int trial = 0; trial < trials; ++trial) {
        // The lengths vary so that saves both shrink and grow the file: trial 0 has 3000 and 1000
        // letters, trial 14 has 3000 and 3800. As each text has its own letter, a mixture equals
        // neither.
        const std::string a = std::string(3000 + trial % 7 * 500, 'a') + "\n";
        const std::string b = std::string(1000 + trial % 5 * 700, 'b') + "\n";
        Write(path, a);
        // Made once: Write and in-place saves keep the inode, so the link lasts through the later
        // trials and keeps the saves in place.
        if (::access(second.c_str(), F_OK) != 0) {
            ASSERT_EQ(::link(path.c_str(), second.c_str()), 0);
        }
        const pid_t child = fork();
        if (child == 0) {
            // The pause at each step makes it likelier that the kill falls between two steps. The
            // hook is set in the child only.
            SetWriteStepHook([](WriteStep) { usleep(300); });
            // Runs until the kill, so the child never gets back into the test's code. It starts
            // with b because the file already holds a.
            for (int i = 0;; ++i) {
                const std::string& text = i % 2 == 0 ? b : a;
                WriteWholeFile(path.c_str(), text.data(), text.size());
            }
        }
        // Spreads the kills over 500 to 20499 microseconds in a repeatable way: trial 0 waits 500,
        // trial 1 waits 8419, trial 3 waits 4257.
        usleep(static_cast<useconds_t>(500 + (trial * 7919) % 20000));
        kill(child, SIGKILL);
        // Only when the child is gone do its writes stop and its locks fall away; before that the
        // file could still change and its copy would count as in use.
        waitpid(child, nullptr, 0);
        const std::string now = Read(path);
        const std::vector<WriteLeftover> left = FindWriteLeftovers(path.c_str());
        leftovers += static_cast<int>(left.size());
        if (now != a && now != b) {
            ++torn;
            // Kind alone is not enough: the copy must also hold one of the two texts whole, or it
            // could not repair the file.
            const auto copy = std::find_if(left.begin(), left.end(), [&](const WriteLeftover& l) {
                const std::string held = Read(l.path);
                return l.kind == WriteLeftover::OldContent && (held == a || held == b);
            });
            if (copy == left.end()) {
                ++tornWithoutCopy;
            } else {
                const std::string held = Read(copy->path);
                // Read through the second name, so that a restore which parted the two names would
                // not count.
                if (RestoreWriteLeftover(path.c_str(), *copy) == 0 && Read(second) == held)
                    ++restored;
            }
        }
        // Searched again, since a restore may have used up one of them. Clearing the rest keeps
        // the next trial from counting or restoring leftovers of this one.
        for (const WriteLeftover& l : FindWriteLeftovers(path.c_str())) RemoveWriteLeftover(l);
    }
    std::cout << trials << " saves killed: " << leftovers << " leftovers found, " << torn
              << " files left torn, " << restored << " of them restored from their copy, "
              << tornWithoutCopy << " torn without a copy\n";
    EXPECT_EQ(tornWithoutCopy, 0);
    // Every torn file had to be brought back, not merely have a copy.
    EXPECT_EQ(restored, torn);
}

}  // namespace
