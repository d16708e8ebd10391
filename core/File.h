#pragma once
// Unbuffered file access on POSIX I/O with the original framework's failure causes.
//
// Every open shares reading and writing with everybody else. Byte-range locks are
// open-file-description locks (F_OFD_SETLK), exclusive like the original platform's.
// Linux locks are advisory, so Read and Write first ask (F_OFD_GETLK) whether another
// open file description holds a lock over their range and, if so, fail with
// lockViolation without touching the file: callers see the refusal they would see on
// the original platform and can wait it out.
#include <sys/stat.h>

#include <cstdint>
#include <exception>
#include <string>
#include <vector>

class CFileException : public std::exception {
public:
    // Failure causes, numbered as on the original platform.
    enum Cause {
        none = 0,
        generic = 1,
        fileNotFound = 2,
        badPath = 3,
        tooManyOpenFiles = 4,
        accessDenied = 5,
        invalidFile = 6,
        removeCurrentDir = 7,
        directoryFull = 8,
        badSeek = 9,
        hardIO = 10,
        sharingViolation = 11,
        lockViolation = 12,
        diskFull = 13,
        endOfFile = 14,
    };

    CFileException() = default;
    CFileException(int cause, int osError, std::string fileName = {});

    // The cause that stands for an errno value of a failed file operation.
    static int CauseFromErrno(int osError);

    const char* what() const noexcept override;

    int m_cause = none;
    int m_lOsError = 0;  // errno, 0 when the failure did not come from the system
    std::string m_strFileName;

private:
    std::string m_what;
};

class CFile {
public:
    enum OpenFlags : unsigned {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareDenyNone = 0x0040,  // the only sharing mode: nobody is ever denied
        modeCreate = 0x1000,     // create when missing; the file must not exist yet
                                 // unless modeNoTruncate is given too
        modeNoTruncate = 0x2000,
    };
    enum SeekPosition { begin = 0, current = 1, end = 2 };

    CFile() = default;
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;
    // Closes a file that is still open; never throws.
    virtual ~CFile();

    // Opens path. On failure returns false and, if error is given, fills it in. With
    // modeCreate alone, the file is created and an existing file makes the open fail
    // (cause accessDenied, errno EEXIST), so nothing that exists is ever truncated.
    virtual bool Open(const char* path, unsigned flags, CFileException* error = nullptr);
    // The new position from the start of the file.
    virtual uint64_t Seek(int64_t offset, SeekPosition from);
    // Reads up to count bytes; fewer only at the end of the file. Returns the count read.
    virtual unsigned Read(void* buffer, unsigned count);
    // Writes all count bytes or throws.
    virtual void Write(const void* buffer, unsigned count);
    // Locks count bytes at position exclusively (shared when the file is open for reading
    // only, which keeps writers out too). Fails with lockViolation when any part is
    // locked by another open file or already by this one.
    virtual void LockRange(uint64_t position, uint64_t count);
    // Unlocks a range locked by LockRange on this object, with exactly the same position
    // and count; any other range fails (the system itself would accept it silently).
    virtual void UnlockRange(uint64_t position, uint64_t count);
    // Makes everything written so far durable (fsync).
    virtual void Flush();
    // Closes the file; the object is closed afterwards even when this throws.
    virtual void Close();
    // Closes without reporting failures.
    void Abort() noexcept;

    bool IsOpen() const { return m_hFile >= 0; }
    // The full path of the open file, empty when closed.
    const std::string& GetFilePath() const { return m_strFilePath; }
    int Handle() const { return m_hFile; }

private:
    [[noreturn]] void Throw(int osError) const;
    void ThrowIfNotOpen() const;
    // Throws lockViolation when another open file description holds a lock over the
    // count bytes from the current position that forbids the transfer (any lock for a
    // write, an exclusive one for a read).
    void CheckForeignLock(unsigned count, bool forWriting) const;

    struct Range {
        uint64_t position;
        uint64_t count;
    };

    int m_hFile = -1;
    std::string m_strFilePath;
    std::vector<Range> m_locks;
};

// What a file may be for OpenWithoutBlocking.
enum class FileKinds {
    Regular,            // a regular file only
    RegularAndDevices,  // a regular file or a device
};

// Opens path with the open flags given (O_RDONLY, O_RDWR, O_CREAT ...) without ever
// waiting: a pipe with no writer or a device that is slow to open would block a plain
// open. A folder (EISDIR), a pipe or socket and, for FileKinds::Regular, a device
// (EACCES) are refused. Returns the descriptor, blocking again, or -1 with *osError set.
// st (if given) receives the file's status, also when its kind was refused; st_mode is 0
// when the file was not reached.
int OpenWithoutBlocking(const char* path, int flags, FileKinds kinds, int* osError,
                        struct stat* st = nullptr);

// Where a file on disk stands: enough to tell that another program replaced or rewrote it.
struct FileStamp {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    int64_t modifiedNs = 0;  // modification time, nanoseconds since the epoch
    // Status change time: a rewrite that puts the modification time back still moves it.
    int64_t changedNs = 0;

    bool operator==(const FileStamp&) const = default;
};
// The stamp of path (following links); exists is false when it cannot be had.
FileStamp StampOfFile(const char* path);
FileStamp StampOfDescriptor(int fd);

// 64 bits from the system's random source, as 16 hexadecimal digits: a part of a file
// name that no other writer picks.
std::string RandomSuffix();

// Makes folder and each missing folder above it, as mkdir -p does, appending those it made
// to made when given. False with errno when one cannot be made or folder is no folder.
bool MakeFolders(const std::string& folder, mode_t mode, std::vector<std::string>* made = nullptr);

// What WriteWholeFile may write besides regular files.
enum class OutputKinds {
    RegularFiles,          // documents, the profile: anything else is refused (EACCES)
    FilesDevicesAndPipes,  // outputs of the terminal modes: /dev/stdout, /dev/null, a FIFO
};

// Writes size bytes at data as the whole content of path, so that a failure at any point
// leaves the old content in place. A link is followed to its file and stays a link; a link
// whose file is missing makes that file.
// - a new file, or one that has a single name and whose owner and group the new file can
//   be given, is replaced by a complete new file renamed over it (mode, owner, group, the
//   user's extended attributes and the access ACL kept);
// - a file with several names (hard links), one whose owner or group a new file could not
//   take, or one in a folder that takes no new file (but that this user may write), is
//   rewritten in place, so that every name shows the new text and the file keeps its
//   owner; a whole copy of the old content beside it is made durable first and removed
//   once the new content is durable (a failed write puts the old content back). Where
//   the folder takes no new file there is no such copy: both contents are whole in memory
//   before the file is touched, and only a kill or crash during the write itself can
//   leave it torn;
// - with OutputKinds::FilesDevicesAndPipes, a device, a pipe or an open file named by a
//   link of /proc (/dev/stdout, /dev/fd/N) is written as it is: a FIFO waits for its
//   reader, and this process's own descriptor is written at its position.
// A folder is refused (EISDIR). Returns 0, or the errno of the failure.
int WriteWholeFile(const char* path, const void* data, size_t size,
                   OutputKinds kinds = OutputKinds::RegularFiles);

// The steps of WriteWholeFile at which a kill leaves something to find. The hook, when set,
// is called at each (tests stop or kill the writer there); returns the one set before.
enum class WriteStep {
    NewFileWritten,  // the complete new file is beside the old one, not yet renamed over it
    BackupKept,      // the copy of the old content is durable, the file not yet touched
    ContentWritten,  // the new content is in the file, its old tail not yet cut off
};
using WriteStepHook = void (*)(WriteStep step);
WriteStepHook SetWriteStepHook(WriteStepHook hook);

// A hidden file that an interrupted WriteWholeFile left beside the file it wrote.
struct WriteLeftover {
    enum Kind {
        NewContent,  // the content being written; may be incomplete; the file is as it was
        OldContent,  // a whole copy of the file's old content; the file may be torn
    };
    std::string path;
    Kind kind = NewContent;
    FileStamp stamp;
    bool sameAsFile = false;  // holds exactly what the file holds now
};
// What interrupted writes of path (its links followed) left beside its file, oldest first.
// Files that a write still going on holds are passed over.
std::vector<WriteLeftover> FindWriteLeftovers(const char* path);
// The file of path takes the leftover's content (as WriteWholeFile writes it) and the
// leftover is removed. 0 or the errno of the failure.
int RestoreWriteLeftover(const char* path, const WriteLeftover& leftover);
// Removes the leftover. 0 or errno.
int RemoveWriteLeftover(const WriteLeftover& leftover);
