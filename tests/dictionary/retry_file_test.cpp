// CRetryFile: record transfer, result codes, lock modes and waiting out another
// process's locks.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "DictionaryTestSupport.h"
#include "dictionary/RetryFile.h"
#include "gtest/gtest.h"

using namespace dicttest;

namespace {

// Whether some open file description other than probe's holds a lock on the range.
bool RangeLockedByOthers(CFile& probe, off_t start, off_t length) {
    struct flock query {};
    query.l_type = F_WRLCK;
    query.l_whence = SEEK_SET;
    query.l_start = start;
    query.l_len = length;
    EXPECT_EQ(fcntl(probe.Handle(), F_OFD_GETLK, &query), 0);
    return query.l_type != F_UNLCK;
}

// A second process that locks [start, start + length) of path, says so, holds the lock
// for holdMs, says it is letting go and exits (which releases the lock).
class LockingPeer {
public:
    LockingPeer(const std::string& path, off_t start, off_t length, int holdMs) {
        int locked[2], releasing[2];
        if (pipe(locked) != 0 || pipe(releasing) != 0) return;
        m_pid = fork();
        if (m_pid == 0) {
            close(locked[0]);
            close(releasing[0]);
            int fd = open(path.c_str(), O_RDWR);
            struct flock lock {};
            lock.l_type = F_WRLCK;
            lock.l_whence = SEEK_SET;
            lock.l_start = start;
            lock.l_len = length;
            char status = (fd >= 0 && fcntl(fd, F_OFD_SETLK, &lock) == 0) ? 'L' : 'E';
            (void)!write(locked[1], &status, 1);
            usleep(static_cast<useconds_t>(holdMs) * 1000);
            (void)!write(releasing[1], "U", 1);
            _exit(0);
        }
        close(locked[1]);
        close(releasing[1]);
        m_releasing = releasing[0];
        char status = 0;
        m_locked = read(locked[0], &status, 1) == 1 && status == 'L';
        close(locked[0]);
    }
    ~LockingPeer() {
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        if (m_releasing >= 0) close(m_releasing);
    }
    bool locked() const { return m_locked; }
    // True when the peer has already started to let go of its lock.
    bool HasReleased() const {
        struct pollfd p {
            m_releasing, POLLIN, 0
        };
        return poll(&p, 1, 0) == 1;
    }

private:
    pid_t m_pid = -1;
    int m_releasing = -1;
    bool m_locked = false;
};

std::vector<uint8_t> Pattern(size_t size, uint8_t first) {
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(first + i * 7);
    return bytes;
}

}  // namespace

TEST(RetryFileTest, OpenOrCreateOnExistingFileWritesNothing) {
    ScratchDir dir;
    std::string path = dir.File("d");
    WriteBytes(path, {1, 2, 3});
    CRetryFile file;
    std::vector<uint8_t> record = Pattern(64, 9);
    bool created = true;
    EXPECT_EQ(file.OpenOrCreate(path.c_str(), record.data(), 64, 0, &created), 0);
    EXPECT_FALSE(created);
    EXPECT_EQ(file.CloseFile(), 0);
    EXPECT_EQ(ReadBytes(path), (std::vector<uint8_t>{1, 2, 3}));
}

TEST(RetryFileTest, OpenOrCreateWritesRecordUpToAndIncludingLastIndex) {
    ScratchDir dir;
    std::string path = dir.File("d");
    CRetryFile file;
    std::vector<uint8_t> record = Pattern(100, 1);
    bool created = false;
    EXPECT_EQ(file.OpenOrCreate(path.c_str(), record.data(), 100, 2, &created), 0);
    EXPECT_TRUE(created);
    EXPECT_EQ(file.CloseFile(), 0);
    std::vector<uint8_t> expected;
    for (int i = 0; i < 3; ++i) expected.insert(expected.end(), record.begin(), record.end());
    EXPECT_EQ(ReadBytes(path), expected);
}

// The new file is filled under a temporary name beside it: one that exists already (another
// user's, say) is passed over, never opened or removed.
TEST(RetryFileTest, OpenOrCreatePassesOverTemporaryNamesThatExist) {
    struct Case {
        const char* what;
        std::vector<std::string> suffixes;  // given one after the other, the last again
        int result;
    };
    const Case cases[] = {
        {"the first name is taken", {"taken", "free"}, 0},
        {"every name is taken", {"taken"}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir dir;
        const std::string path = dir.File("d");
        const std::string taken = path + ".new-taken";
        WriteBytes(taken, {7, 7});
        CRetryFile file;
        size_t next = 0;
        file.SetTemporarySuffixes([&] {
            const std::string suffix = c.suffixes[std::min(next, c.suffixes.size() - 1)];
            ++next;
            return suffix;
        });
        std::vector<uint8_t> record = Pattern(8, 1);
        EXPECT_EQ(file.OpenOrCreate(path.c_str(), record.data(), 8, 0), c.result);
        file.CloseFile();
        EXPECT_EQ(ReadBytes(taken), (std::vector<uint8_t>{7, 7}));
        EXPECT_EQ(std::filesystem::exists(path), c.result == 0);
        if (c.result == 0) {
            EXPECT_EQ(ReadBytes(path), record);
        } else {
            EXPECT_EQ(file.LastError(), EEXIST);
        }
        int entries = 0;
        for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path()))
            ++entries;
        EXPECT_EQ(entries, c.result == 0 ? 2 : 1);
    }
}

// Names another user could make beforehand (the process id and a count) are not the ones
// used: each temporary's name ends in 16 random hexadecimal digits, never the same twice.
TEST(RetryFileTest, TemporaryNamesCannotBeForeseen) {
    ScratchDir dir;
    const std::string path = dir.File("d");
    for (int n = 0; n < 100; ++n)
        WriteBytes(path + ".new-" + std::to_string(getpid()) + "-" + std::to_string(n), {});
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, dir.path().c_str(), IN_CREATE), 0);
    std::vector<uint8_t> record = Pattern(8, 1);
    for (int i = 0; i < 3; ++i) {
        CRetryFile file;
        ASSERT_EQ(file.OpenOrCreate(path.c_str(), record.data(), 8, 0), 0);
        file.CloseFile();
        ::unlink(path.c_str());
    }
    std::set<std::string> names;
    alignas(struct inotify_event) char events[4096];
    const ssize_t got = read(watch, events, sizeof events);
    close(watch);
    for (ssize_t at = 0; at < got;) {
        const auto* event = reinterpret_cast<const struct inotify_event*>(events + at);
        const std::string name = event->name;
        if (name != "d") names.insert(name);
        at += static_cast<ssize_t>(sizeof(struct inotify_event) + event->len);
    }
    ASSERT_EQ(names.size(), 3u);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        ASSERT_EQ(name.rfind("d.new-", 0), 0u);
        const std::string suffix = name.substr(6);
        EXPECT_EQ(suffix.size(), 16u);
        EXPECT_EQ(suffix.find_first_not_of("0123456789abcdef"), std::string::npos);
    }
}

TEST(RetryFileTest, OpenFailuresGiveMinusOne) {
    ScratchDir dir;
    std::filesystem::create_directory(dir.File("folder"));
    const std::string cases[] = {dir.File("missing/d"), dir.File("folder")};
    for (const std::string& path : cases) {
        SCOPED_TRACE(path);
        CRetryFile file;
        char record[4] = {};
        EXPECT_EQ(file.OpenExisting(path.c_str()), -1);
        EXPECT_EQ(file.OpenOrCreate(path.c_str(), record, 4, 0), -1);
        EXPECT_FALSE(file.IsOpen());
    }
}

TEST(RetryFileTest, ShortReadGivesMinusOneWithTheBytesThatWereThere) {
    ScratchDir dir;
    std::string path = dir.File("d");
    std::vector<uint8_t> content = Pattern(100, 3);
    WriteBytes(path, content);
    CRetryFile file;
    ASSERT_EQ(file.OpenExisting(path.c_str()), 0);
    std::vector<uint8_t> buffer(32768, 0xEE);
    unsigned got = 0;
    EXPECT_EQ(file.ReadRecord(buffer.data(), 32768, 0, LOCK_NONE, &got), -1);
    EXPECT_EQ(got, 100u);
    EXPECT_TRUE(std::equal(content.begin(), content.end(), buffer.begin()));
    EXPECT_EQ(buffer[100], 0xEE);
    EXPECT_EQ(buffer[32767], 0xEE);
}

TEST(RetryFileTest, RecordsAreAddressedBySizeTimesIndex) {
    ScratchDir dir;
    std::string path = dir.File("d");
    CRetryFile file;
    std::vector<uint8_t> zero(16, 0);
    ASSERT_EQ(file.OpenOrCreate(path.c_str(), zero.data(), 16, 3), 0);
    std::vector<uint8_t> record = Pattern(16, 5);
    EXPECT_EQ(file.WriteRecord(record.data(), 16, 2, LOCK_NONE), 0);
    std::vector<uint8_t> back(16);
    EXPECT_EQ(file.ReadRecord(back.data(), 16, 2, LOCK_NONE), 0);
    EXPECT_EQ(back, record);
    EXPECT_EQ(file.ReadRecord(back.data(), 16, 1, LOCK_NONE), 0);
    EXPECT_EQ(back, zero);
    EXPECT_EQ(file.ReadRecord(back.data(), 16, -1, LOCK_NONE), -2);  // before the start
    EXPECT_EQ(file.WriteRecord(record.data(), 16, -1, LOCK_NONE), -2);
    file.CloseFile();
    std::vector<uint8_t> bytes = ReadBytes(path);
    ASSERT_EQ(bytes.size(), 64u);
    EXPECT_TRUE(std::equal(record.begin(), record.end(), bytes.begin() + 32));
}

TEST(RetryFileTest, OperationsOnAClosedObject) {
    CRetryFile file;
    char buffer[8] = {};
    EXPECT_EQ(file.ReadRecord(buffer, 8, 0, LOCK_NONE), -2);
    EXPECT_EQ(file.WriteRecord(buffer, 8, 0, LOCK_NONE), -2);
    EXPECT_EQ(file.LockRecord(8, 0), -1);
    EXPECT_EQ(file.UnlockRecord(8, 0), -1);
    EXPECT_EQ(file.CloseFile(), 0);
}

TEST(RetryFileTest, UnlockNeedsARangeThisObjectLocked) {
    ScratchDir dir;
    std::string path = dir.File("d");
    WriteBytes(path, Pattern(64, 0));
    CRetryFile file;
    ASSERT_EQ(file.OpenExisting(path.c_str()), 0);
    EXPECT_EQ(file.UnlockRecord(32, 0), -1);  // never locked
    EXPECT_EQ(file.LockRecord(32, 1), 0);
    EXPECT_EQ(file.UnlockRecord(32, 0), -1);  // another range
    EXPECT_EQ(file.UnlockRecord(16, 2), -1);  // part of the locked one
    EXPECT_EQ(file.UnlockRecord(32, 1), 0);
    EXPECT_EQ(file.UnlockRecord(32, 1), -1);  // already unlocked
}

TEST(RetryFileTest, LockModesLeaveTheRangeAsTheyPromise) {
    ScratchDir dir;
    std::string path = dir.File("d");
    WriteBytes(path, Pattern(64, 0));
    struct Case {
        LockMode mode;
        bool write;
        bool lockAlreadyHeld;
        int result;
        bool lockedAfter;
    } cases[] = {
        {LOCK_NONE, false, false, 0, false},     {LOCK_BEFORE, false, false, 0, true},
        {UNLOCK_AFTER, false, true, 0, false},   {LOCK_AROUND, false, false, 0, false},
        {LOCK_NONE, true, false, 0, false},      {LOCK_BEFORE, true, false, 0, true},
        {UNLOCK_AFTER, true, true, 0, false},    {LOCK_AROUND, true, false, 0, false},
        {UNLOCK_AFTER, false, false, -3, false}, {UNLOCK_AFTER, true, false, -3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << int(c.mode) << (c.write ? " write" : " read")
                                        << (c.lockAlreadyHeld ? " held" : ""));
        CRetryFile file, probe;
        ASSERT_EQ(file.OpenExisting(path.c_str()), 0);
        ASSERT_EQ(probe.OpenExisting(path.c_str()), 0);
        if (c.lockAlreadyHeld) {
            ASSERT_EQ(file.LockRecord(32, 1), 0);
        }
        std::vector<uint8_t> buffer(32, 0x41);
        int result = c.write ? file.WriteRecord(buffer.data(), 32, 1, c.mode)
                             : file.ReadRecord(buffer.data(), 32, 1, c.mode);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(RangeLockedByOthers(probe, 32, 32), c.lockedAfter);
    }
}

TEST(RetryFileTest, FailedLockedTransferReleasesItsLock) {
    ScratchDir dir;
    std::string path = dir.File("d");
    WriteBytes(path, Pattern(40, 0));  // record 1 of 32 bytes is cut short
    for (LockMode mode : {LOCK_BEFORE, LOCK_AROUND}) {
        SCOPED_TRACE(int(mode));
        CRetryFile file, probe;
        ASSERT_EQ(file.OpenExisting(path.c_str()), 0);
        ASSERT_EQ(probe.OpenExisting(path.c_str()), 0);
        std::vector<uint8_t> buffer(32);
        EXPECT_EQ(file.ReadRecord(buffer.data(), 32, 1, mode), -1);
        EXPECT_FALSE(RangeLockedByOthers(probe, 32, 32));
        EXPECT_EQ(file.WriteRecord(buffer.data(), 32, -1, mode), -3);  // lock of a bad range
        EXPECT_FALSE(RangeLockedByOthers(probe, 0, 0));
    }
}

TEST(RetryFileTest, ForeignLockRefusesTransfersWithLockViolation) {
    ScratchDir dir;
    std::string path = dir.File("d");
    WriteBytes(path, Pattern(64, 0));
    CFile holder, other;
    ASSERT_TRUE(holder.Open(path.c_str(), CFile::modeReadWrite));
    ASSERT_TRUE(other.Open(path.c_str(), CFile::modeReadWrite));
    holder.LockRange(10, 10);
    char buffer[64];
    struct Case {
        int64_t position;
        unsigned count;
        bool refused;
    } cases[] = {{0, 10, false}, {0, 11, true}, {19, 1, true}, {20, 30, false}, {5, 40, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.position << "+" << c.count);
        for (bool write : {false, true}) {
            other.Seek(c.position, CFile::begin);
            try {
                if (write)
                    other.Write(buffer, c.count);
                else
                    other.Read(buffer, c.count);
                EXPECT_FALSE(c.refused);
            } catch (const CFileException& e) {
                EXPECT_TRUE(c.refused);
                EXPECT_EQ(e.m_cause, CFileException::lockViolation);
            }
        }
        // The holder itself is never refused.
        holder.Seek(c.position, CFile::begin);
        EXPECT_EQ(holder.Read(buffer, c.count), c.count);
    }
    EXPECT_THROW(other.LockRange(15, 1), CFileException);
    EXPECT_THROW(holder.LockRange(12, 1), CFileException);  // overlaps its own lock

    // Another program's shared lock lets reads through and refuses writes.
    CFile sharer;
    ASSERT_TRUE(sharer.Open(path.c_str(), CFile::modeReadWrite));
    struct flock shared {};
    shared.l_type = F_RDLCK;
    shared.l_whence = SEEK_SET;
    shared.l_start = 40;
    shared.l_len = 10;
    ASSERT_EQ(fcntl(sharer.Handle(), F_OFD_SETLK, &shared), 0);
    other.Seek(40, CFile::begin);
    EXPECT_EQ(other.Read(buffer, 10), 10u);
    other.Seek(40, CFile::begin);
    EXPECT_THROW(other.Write(buffer, 10), CFileException);
}

TEST(RetryFileTest, FailureCausesKeepTheFrameworkNumbers) {
    struct Case {
        int osError;
        int cause;
    } cases[] = {{ENOENT, 2},  {ENOTDIR, 3}, {EMFILE, 4}, {EACCES, 5}, {EISDIR, 5},
                 {EBADF, 6},   {ESPIPE, 9},  {EIO, 10},   {EBUSY, 11}, {EAGAIN, 12},
                 {ENOSPC, 13}, {EDQUOT, 13}, {EXDEV, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.osError);
        EXPECT_EQ(CFileException::CauseFromErrno(c.osError), c.cause);
    }
    ScratchDir dir;
    CFileException error;
    CFile file;
    EXPECT_FALSE(file.Open(dir.File("none").c_str(), CFile::modeReadWrite, &error));
    EXPECT_EQ(error.m_cause, CFileException::fileNotFound);
    EXPECT_EQ(error.m_lOsError, ENOENT);
}

TEST(RetryFileTest, FullPathOfTheOpenFile) {
    ScratchDir dir;
    std::filesystem::create_directory(dir.File("sub"));
    WriteBytes(dir.File("sub/d"), {0});
    std::string relative = dir.File("sub/../sub/./d");
    CRetryFile file;
    ASSERT_EQ(file.OpenExisting(relative.c_str()), 0);
    EXPECT_EQ(file.GetFilePath(), std::filesystem::canonical(dir.File("sub/d")).string());
    file.CloseFile();
    EXPECT_EQ(file.GetFilePath(), "");
}

TEST(RetryFileTest, SpecialFilesNeverBlock) {
    ScratchDir dir;
    std::string fifo = dir.File("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    CRetryFile file;
    EXPECT_EQ(file.OpenExisting(fifo.c_str()), -1);
    // A device that refuses writes fails the write, not the program.
    ASSERT_EQ(file.OpenExisting("/dev/full"), 0);
    char buffer[32] = {};
    EXPECT_EQ(file.WriteRecord(buffer, 32, 0, LOCK_NONE), -1);
    EXPECT_EQ(file.CloseFile(), 0);
}

// Another process holds a lock for a few hundred milliseconds: the operation waits and
// then succeeds.
TEST(RetryFileTest, WaitsOutAnotherProcesssLock) {
    ScratchDir dir;
    std::string path = dir.File("d");
    WriteBytes(path, Pattern(32768, 0));
    std::vector<uint8_t> record = Pattern(32768, 77);
    struct Case {
        const char* name;
        std::function<int(CRetryFile&, std::vector<uint8_t>&)> run;
    } cases[] = {
        {"write",
         [&](CRetryFile& f, std::vector<uint8_t>&) {
             return f.WriteRecord(record.data(), 32768, 0, LOCK_NONE);
         }},
        {"read",
         [](CRetryFile& f, std::vector<uint8_t>& buffer) {
             return f.ReadRecord(buffer.data(), 32768, 0, LOCK_NONE);
         }},
        {"lock", [](CRetryFile& f, std::vector<uint8_t>&) { return f.LockRecord(32768, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LockingPeer peer(path, 1000, 10, 400);
        ASSERT_TRUE(peer.locked());
        CRetryFile file;
        ASSERT_EQ(file.OpenExisting(path.c_str()), 0);
        std::vector<uint8_t> buffer(32768);
        EXPECT_EQ(c.run(file, buffer), 0);
        EXPECT_TRUE(peer.HasReleased());
    }
    EXPECT_EQ(ReadBytes(path), record);
}

// A lock that outlasts the retry limit: -1 after 50 attempts 100 ms apart (the pauses are
// counted, not slept), and the file is left as it was.
TEST(RetryFileTest, GivesUpOnALockThatIsNeverReleased) {
    ScratchDir dir;
    std::string path = dir.File("d");
    std::vector<uint8_t> content = Pattern(32768, 1);
    WriteBytes(path, content);
    LockingPeer peer(path, 0, 0, 60000);
    ASSERT_TRUE(peer.locked());
    CRetryFile file;
    std::vector<std::chrono::milliseconds> pauses;
    file.SetPause([&](std::chrono::milliseconds pause) { pauses.push_back(pause); });
    ASSERT_EQ(file.OpenExisting(path.c_str()), 0);
    std::vector<uint8_t> record(32768, 0);
    const std::vector<std::chrono::milliseconds> retryLimit(CRetryFile::kMaxAttempts - 1,
                                                            std::chrono::milliseconds(100));
    EXPECT_EQ(file.WriteRecord(record.data(), 32768, 0, LOCK_AROUND), -3);
    EXPECT_EQ(pauses, retryLimit) << "the lock";
    pauses.clear();
    EXPECT_EQ(file.WriteRecord(record.data(), 32768, 0, LOCK_NONE), -1);
    EXPECT_EQ(pauses, retryLimit) << "the write";
    EXPECT_FALSE(peer.HasReleased());
    EXPECT_EQ(file.CloseFile(), 0);
    EXPECT_EQ(ReadBytes(path), content);
}
