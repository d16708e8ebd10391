#include "core/File.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <random>
#include <utility>

#include "core/SystemReason.h"

CFileException::CFileException(int cause, int osError, std::string fileName)
    : m_cause(cause), m_lOsError(osError), m_strFileName(std::move(fileName)) {}

int CFileException::CauseFromErrno(int osError) {
    switch (osError) {
        case 0:
            return none;
        case ENOENT:
            return fileNotFound;
        case ENOTDIR:
        case ENAMETOOLONG:
        case ELOOP:
            return badPath;
        case EMFILE:
        case ENFILE:
            return tooManyOpenFiles;
        case EACCES:
        case EPERM:
        case EROFS:
        case EISDIR:
        case EEXIST:
        case ETXTBSY:
            return accessDenied;
        case EBADF:
            return invalidFile;
        case EBUSY:
            return sharingViolation;
        case EAGAIN:
        case EDEADLK:
        case ENOLCK:
            return lockViolation;
        case ESPIPE:
        case EOVERFLOW:
            return badSeek;
        case EIO:
        case ENXIO:
        case ENODEV:
            return hardIO;
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return diskFull;
        default:
            return generic;
    }
}

const char* CFileException::what() const noexcept {
    if (m_what.empty()) {
        std::string text = "file error " + std::to_string(m_cause);
        if (m_lOsError != 0) text += " (" + SystemReason(m_lOsError) + ")";
        if (!m_strFileName.empty()) text += ": " + m_strFileName;
        const_cast<std::string&>(m_what) = std::move(text);
    }
    return m_what.c_str();
}

namespace {

std::string FullPathOf(int fd, const char* path) {
    char buffer[PATH_MAX + 1];
    std::string link = "/proc/self/fd/" + std::to_string(fd);
    ssize_t length = readlink(link.c_str(), buffer, PATH_MAX);
    if (length > 0 && buffer[0] == '/') return std::string(buffer, static_cast<size_t>(length));
    if (char* resolved = realpath(path, nullptr)) {
        std::string result(resolved);
        free(resolved);
        return result;
    }
    return path;
}

}  // namespace

CFile::~CFile() {
    Abort();
}

bool CFile::Open(const char* path, unsigned flags, CFileException* error) {
    Abort();
    int access = O_RDONLY;
    if ((flags & 0x3) == modeWrite) access = O_WRONLY;
    if ((flags & 0x3) == modeReadWrite) access = O_RDWR;
    int oflags = access;
    if (flags & modeCreate) oflags |= (flags & modeNoTruncate) ? O_CREAT : (O_CREAT | O_EXCL);

    int osError = 0;
    int fd = OpenWithoutBlocking(path, oflags, FileKinds::RegularAndDevices, &osError);
    if (fd < 0) {
        if (error) *error = CFileException(CFileException::CauseFromErrno(osError), osError, path);
        return false;
    }
    m_hFile = fd;
    m_strFilePath = FullPathOf(fd, path);
    return true;
}

void CFile::Throw(int osError) const {
    throw CFileException(CFileException::CauseFromErrno(osError), osError, m_strFilePath);
}

void CFile::ThrowIfNotOpen() const {
    if (m_hFile < 0) throw CFileException(CFileException::invalidFile, EBADF);
}

uint64_t CFile::Seek(int64_t offset, SeekPosition from) {
    ThrowIfNotOpen();
    int whence = from == begin ? SEEK_SET : from == current ? SEEK_CUR : SEEK_END;
    off_t position = lseek(m_hFile, static_cast<off_t>(offset), whence);
    if (position < 0) {
        int osError = errno;
        if (osError == EINVAL)
            throw CFileException(CFileException::badSeek, osError, m_strFilePath);
        Throw(osError);
    }
    return static_cast<uint64_t>(position);
}

void CFile::CheckForeignLock(unsigned count, bool forWriting) const {
    if (count == 0) return;
    struct flock query {};
    // A write meets every lock another description holds, a read only exclusive ones.
    query.l_type = forWriting ? F_WRLCK : F_RDLCK;
    query.l_whence = SEEK_CUR;
    query.l_start = 0;
    query.l_len = static_cast<off_t>(count);
    // A file that cannot be locked at all cannot be locked by anybody else either.
    if (fcntl(m_hFile, F_OFD_GETLK, &query) != 0) return;
    if (query.l_type != F_UNLCK)
        throw CFileException(CFileException::lockViolation, EAGAIN, m_strFilePath);
}

unsigned CFile::Read(void* buffer, unsigned count) {
    ThrowIfNotOpen();
    CheckForeignLock(count, false);
    unsigned done = 0;
    while (done < count) {
        ssize_t n = ::read(m_hFile, static_cast<char*>(buffer) + done, count - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            Throw(errno);
        }
        if (n == 0) break;
        done += static_cast<unsigned>(n);
    }
    return done;
}

void CFile::Write(const void* buffer, unsigned count) {
    ThrowIfNotOpen();
    CheckForeignLock(count, true);
    unsigned done = 0;
    while (done < count) {
        ssize_t n = ::write(m_hFile, static_cast<const char*>(buffer) + done, count - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            Throw(errno);
        }
        if (n == 0) Throw(ENOSPC);
        done += static_cast<unsigned>(n);
    }
}

void CFile::LockRange(uint64_t position, uint64_t count) {
    ThrowIfNotOpen();
    if (count == 0) return;
    // The original platform refuses a lock that overlaps one the same file already
    // holds; OFD locks would merge silently and make the exact unlock impossible.
    for (const Range& held : m_locks) {
        if (position < held.position + held.count && held.position < position + count)
            throw CFileException(CFileException::lockViolation, EAGAIN, m_strFilePath);
    }
    struct flock lock {};
    // A file open for reading only can hold only a shared lock; that keeps every writer
    // out all the same.
    lock.l_type = (fcntl(m_hFile, F_GETFL) & O_ACCMODE) == O_RDONLY ? F_RDLCK : F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = static_cast<off_t>(position);
    lock.l_len = static_cast<off_t>(count);
    if (fcntl(m_hFile, F_OFD_SETLK, &lock) != 0) {
        int osError = errno;
        if (osError == EAGAIN || osError == EACCES)
            throw CFileException(CFileException::lockViolation, osError, m_strFilePath);
        Throw(osError);
    }
    m_locks.push_back({position, count});
}

void CFile::UnlockRange(uint64_t position, uint64_t count) {
    ThrowIfNotOpen();
    // The system unlocks any range without complaint, so the object keeps the ranges it
    // locked and refuses to unlock anything else, as the original platform does.
    auto held = std::find_if(m_locks.begin(), m_locks.end(), [&](const Range& r) {
        return r.position == position && r.count == count;
    });
    if (held == m_locks.end())
        throw CFileException(CFileException::lockViolation, 0, m_strFilePath);
    struct flock lock {};
    lock.l_type = F_UNLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = static_cast<off_t>(position);
    lock.l_len = static_cast<off_t>(count);
    if (fcntl(m_hFile, F_OFD_SETLK, &lock) != 0) Throw(errno);
    m_locks.erase(held);
}

void CFile::Flush() {
    ThrowIfNotOpen();
    if (fsync(m_hFile) != 0) {
        int osError = errno;
        // Devices without a disk behind them have nothing to make durable.
        if (osError == EINVAL || osError == EROFS) return;
        Throw(osError);
    }
}

void CFile::Close() {
    if (m_hFile < 0) return;
    int fd = m_hFile;
    std::string path = std::move(m_strFilePath);
    m_hFile = -1;
    m_strFilePath.clear();
    m_locks.clear();
    // The descriptor is gone after close whatever it reports; EINTR is not a failure.
    if (::close(fd) != 0 && errno != EINTR)
        throw CFileException(CFileException::CauseFromErrno(errno), errno, path);
}

void CFile::Abort() noexcept {
    try {
        Close();
    } catch (const CFileException&) {
    }
}

// ---------------------------------------------------------------------------------
// Opening without blocking, stamps and whole-file writes

int OpenWithoutBlocking(const char* path, int flags, FileKinds kinds, int* osError,
                        struct stat* st) {
    struct stat local {};
    struct stat& status = st ? *st : local;
    status = {};
    int fd = ::open(path, flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
    int error = fd < 0 ? errno : 0;
    if (fd >= 0) {
        if (fstat(fd, &status) != 0) {
            error = errno;
        } else if (S_ISDIR(status.st_mode)) {
            error = EISDIR;
        } else if (!S_ISREG(status.st_mode) &&
                   (kinds == FileKinds::Regular ||
                    !(S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode)))) {
            error = EACCES;
        } else if (fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
            error = errno;
        }
        if (error != 0) {
            ::close(fd);
            fd = -1;
        }
    }
    if (osError) *osError = error;
    return fd;
}

namespace {

FileStamp StampOf(const struct stat& st) {
    FileStamp stamp;
    stamp.exists = true;
    stamp.device = st.st_dev;
    stamp.inode = st.st_ino;
    stamp.size = st.st_size;
    stamp.modifiedNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    stamp.changedNs = static_cast<int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    return stamp;
}

// Writes all of data at the descriptor's position; 0 or errno.
int WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (n == 0) return ENOSPC;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return 0;
}

WriteStepHook g_writeStepHook = nullptr;

void Reached(WriteStep step) {
    if (g_writeStepHook) g_writeStepHook(step);
}

// The folder part of path with its slash ("" for a bare name) and the name after it.
std::pair<std::string, std::string> SplitPath(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {std::string(), path};
    return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

// Hidden files beside a file NAME are ".NAME." followed by eight hex digits: a new content
// being written (renamed over NAME when complete), or with kBackupMark after them, a whole
// copy of the old content kept while NAME is rewritten in place.
constexpr int kSuffixDigits = 8;
constexpr char kBackupMark = '~';

// Makes the folder's entries durable (a new or renamed name survives a crash).
void SyncFolder(const std::string& folder) {
    const int fd =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    ::close(fd);
}

// A new file beside target, named after it and hidden, that nobody else has opened. It is
// locked (flock) for as long as the descriptor is open, so that a search for what an
// interrupted write left passes over a write still going on.
int CreateSibling(const std::string& target, mode_t mode, std::string* made, int* osError) {
    const auto [folder, name] = SplitPath(target);
    static std::mt19937 random{std::random_device{}()};
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, ".%08x", static_cast<unsigned>(random()));
        std::string candidate = folder + "." + name + suffix;
        int fd =
            ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
        if (fd >= 0) {
            flock(fd, LOCK_EX | LOCK_NB);
            *made = std::move(candidate);
            return fd;
        }
        if (errno != EEXIST) {
            *osError = errno;
            return -1;
        }
    }
    *osError = EEXIST;
    return -1;
}

bool Unsupported(int error) {
    return error == ENOTSUP || error == EOPNOTSUPP;
}

// Copies the extended attributes a user keeps on a file (user.*) and its access ACL from
// from (a path) to the open file to, as cp -a does. A file system that has none or takes
// none is no failure. 0 or errno.
int CopyAttributes(const char* from, int to) {
    std::vector<char> names(1024);
    ssize_t length;
    while ((length = ::listxattr(from, names.data(), names.size())) < 0) {
        if (errno != ERANGE) return Unsupported(errno) ? 0 : errno;
        const ssize_t needed = ::listxattr(from, nullptr, 0);
        if (needed < 0) return Unsupported(errno) ? 0 : errno;
        names.resize(static_cast<size_t>(needed) + 1);
    }
    std::vector<char> value(256);  // never empty: a size of 0 asks for the size only
    for (ssize_t at = 0; at < length; at += static_cast<ssize_t>(std::strlen(&names[at])) + 1) {
        const char* attribute = &names[at];
        if (std::strncmp(attribute, "user.", 5) != 0 &&
            std::strcmp(attribute, "system.posix_acl_access") != 0)
            continue;
        ssize_t size;
        while ((size = ::getxattr(from, attribute, value.data(), value.size())) < 0) {
            if (errno == ENODATA) break;  // removed meanwhile
            if (errno != ERANGE) return errno;
            const ssize_t needed = ::getxattr(from, attribute, nullptr, 0);
            if (needed < 0) return errno;
            value.resize(static_cast<size_t>(needed) + 1);
        }
        if (size < 0) continue;
        if (::fsetxattr(to, attribute, value.data(), static_cast<size_t>(size), 0) != 0 &&
            !Unsupported(errno))
            return errno;
    }
    return 0;
}

// Writes data to a new file beside target and makes it durable. With owner (the status of
// the file it replaces), the new file takes that file's mode, owner, group and extended
// attributes. On success *fd stays open (and locked) for the caller to close after the
// rename; on failure the file is removed again. 0 or errno.
int WriteSibling(const std::string& target, const char* data, size_t size, mode_t mode,
                 const struct stat* owner, std::string* made, int* fd) {
    int error = 0;
    *fd = CreateSibling(target, owner ? 0600 : mode, made, &error);
    if (*fd < 0) return error;
    error = WriteAll(*fd, data, size);
    // The mode exactly as it was (the creation mask would have cut bits off), the owner
    // and group as they were.
    if (error == 0 && owner && fchmod(*fd, owner->st_mode & 07777) != 0) error = errno;
    if (error == 0 && owner && (owner->st_uid != geteuid() || owner->st_gid != getegid()) &&
        fchown(*fd, owner->st_uid, owner->st_gid) != 0)
        error = errno;
    if (error == 0 && owner) error = CopyAttributes(target.c_str(), *fd);
    if (error == 0 && fsync(*fd) != 0 && errno != EINVAL) error = errno;
    if (error != 0) {
        ::unlink(made->c_str());
        ::close(*fd);
        *fd = -1;
    }
    return error;
}

// Reads the whole open file from its start; 0 or errno.
int ReadAll(int fd, std::string* content) {
    content->clear();
    char buffer[65536];
    for (;;) {
        ssize_t n = ::pread(fd, buffer, sizeof buffer, static_cast<off_t>(content->size()));
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (n == 0) return 0;
        content->append(buffer, static_cast<size_t>(n));
    }
}

// Puts data into the open file from its start, cuts it there and makes it durable; 0 or
// errno. The room is reserved first where the file system can, so that a full disk is
// found before the first old byte is overwritten.
int Overwrite(int fd, const char* data, size_t size) {
    if (size > 0 && fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size)) != 0 &&
        !Unsupported(errno) && errno != ENOSYS)
        return errno;
    if (lseek(fd, 0, SEEK_SET) < 0) return errno;
    if (int error = WriteAll(fd, data, size)) return error;
    Reached(WriteStep::ContentWritten);
    if (ftruncate(fd, static_cast<off_t>(size)) != 0) return errno;
    if (fsync(fd) != 0 && errno != EINVAL) return errno;
    return 0;
}

// Whether a failure to create a hidden file beside another means that the folder takes no
// new file (or that the file's name leaves no room for the hidden name's 11 more bytes),
// rather than that something went wrong.
bool FolderRefusesNewFiles(int error) {
    return error == EACCES || error == EPERM || error == EROFS || error == ENAMETOOLONG;
}

// Keeps a whole, durable copy of old beside target under the backup name (marked as
// complete only once it is synced). *backup is empty when the folder takes no new file.
// 0 or errno.
int KeepBackup(const std::string& target, const std::string& old, std::string* backup, int* fd) {
    std::string made;
    const int error = WriteSibling(target, old.data(), old.size(), 0600, nullptr, &made, fd);
    if (FolderRefusesNewFiles(error)) return 0;
    if (error != 0) return error;
    const std::string complete = made + kBackupMark;
    if (::rename(made.c_str(), complete.c_str()) != 0) {
        const int renameError = errno;
        ::unlink(made.c_str());
        ::close(*fd);
        *fd = -1;
        return renameError;
    }
    SyncFolder(SplitPath(target).first);
    *backup = complete;
    return 0;
}

// The file's other names, owner and attributes stay: the file itself takes the new
// content. A whole copy of the old content is made durable beside it first and stays
// there until the new content is durable, so that a kill at any moment leaves either the
// old file untouched or that copy to restore it from (FindWriteLeftovers). Where the
// folder takes no new file, there is no such copy: the file is rewritten with both the old
// and the new content whole in memory, and a failed write puts the old one back.
int RewriteInPlace(const std::string& target, const char* data, size_t size) {
    int error = 0;
    int fd = OpenWithoutBlocking(target.c_str(), O_RDWR, FileKinds::Regular, &error);
    if (fd < 0) return error;
    std::string old;
    std::string backup;
    int backupFd = -1;
    error = ReadAll(fd, &old);
    if (error == 0) error = KeepBackup(target, old, &backup, &backupFd);
    if (error == 0) {
        Reached(WriteStep::BackupKept);
        error = Overwrite(fd, data, size);
        if (error != 0 && Overwrite(fd, old.data(), old.size()) != 0)
            backup.clear();  // the copy is all that is left of the old content: it stays
    }
    ::close(fd);
    if (!backup.empty()) ::unlink(backup.c_str());
    if (backupFd >= 0) ::close(backupFd);
    return error;
}

// Where a write of a path lands.
struct WriteTarget {
    std::string path;     // the file the path's links lead to
    bool exists = false;  // st holds its status
    struct stat st {};
    int descriptor = -1;       // this process's descriptor that the path names (/dev/stdout)
    bool throughLink = false;  // a link of /proc names an open file: written through it
};

// Follows the links of path one by one, so that a link whose file is missing leads to the
// file to create there (the link stays a link) and a link of /proc, which names an open
// file rather than a path (/dev/stdout, /dev/fd/N), is written through as it is.
int FindWriteTarget(const char* path, WriteTarget* target) {
    std::string current = path;
    for (int hops = 0;; ++hops) {
        struct stat st {};
        if (::lstat(current.c_str(), &st) != 0) {
            if (errno != ENOENT) return errno;
            target->path = current;
            return 0;
        }
        if (!S_ISLNK(st.st_mode)) {
            target->path = current;
            target->exists = true;
            target->st = st;
            return 0;
        }
        if (hops == 40) return ELOOP;
        const size_t slash = current.rfind('/');
        const std::string folder =
            slash == std::string::npos ? std::string() : current.substr(0, slash + 1);
        if (char* real = realpath(folder.empty() ? "." : folder.c_str(), nullptr)) {
            const std::string where = real;
            free(real);
            if (where.rfind("/proc/", 0) == 0) {
                const std::string own = "/proc/" + std::to_string(::getpid()) + "/fd";
                const std::string name = current.substr(slash + 1);
                char* end = nullptr;
                const long fd = std::strtol(name.c_str(), &end, 10);
                if (where == own && !name.empty() && *end == '\0' && fd >= 0 && fd <= INT_MAX)
                    target->descriptor = static_cast<int>(fd);
                target->throughLink = true;
                target->path = current;
                if (::stat(current.c_str(), &target->st) != 0) return errno;
                target->exists = true;
                return 0;
            }
        }
        char link[PATH_MAX + 1];
        const ssize_t length = ::readlink(current.c_str(), link, PATH_MAX);
        if (length <= 0) return length < 0 ? errno : ENOENT;
        const std::string next(link, static_cast<size_t>(length));
        current = next[0] == '/' ? next : folder + next;
    }
}

// Writes data to a device, a pipe or an open file as it is: nothing is replaced. This
// process's own descriptor is written at its position, as a shell's redirection left it; a
// regular file that another process has open is cut first, as a redirection would.
int WriteThrough(const char* path, const WriteTarget& target, const char* data, size_t size) {
    if (target.descriptor >= 0) return WriteAll(target.descriptor, data, size);
    const int truncate = S_ISREG(target.st.st_mode) ? O_TRUNC : 0;
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC | O_NOCTTY | truncate);
    if (fd < 0) return errno;
    int error = WriteAll(fd, data, size);
    if (::close(fd) != 0 && error == 0 && errno != EINTR) error = errno;
    return error;
}

// Renames the complete new file made over target and closes it; 0 or errno.
int RenameOver(const std::string& made, int fd, const std::string& target) {
    Reached(WriteStep::NewFileWritten);
    int error = 0;
    if (::rename(made.c_str(), target.c_str()) != 0) {
        error = errno;
        ::unlink(made.c_str());
    }
    ::close(fd);
    return error;
}

}  // namespace

std::string RandomSuffix() {
    uint64_t bits = 0;
    if (::getrandom(&bits, sizeof bits, 0) != static_cast<ssize_t>(sizeof bits)) {
        static std::mt19937_64 fallback{std::random_device{}()};
        bits = fallback();
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(bits));
    return text;
}

bool MakeFolders(const std::string& folder, mode_t mode, std::vector<std::string>* made) {
    for (size_t end = folder.find('/', 1);; end = folder.find('/', end + 1)) {
        const std::string part = folder.substr(0, end);
        if (!part.empty()) {
            if (::mkdir(part.c_str(), mode) == 0) {
                if (made) made->push_back(part);
            } else if (errno != EEXIST) {
                return false;
            }
        }
        if (end == std::string::npos) break;
    }
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0) return false;
    if (!S_ISDIR(st.st_mode)) {
        errno = ENOTDIR;
        return false;
    }
    return true;
}

FileStamp StampOfFile(const char* path) {
    struct stat st {};
    if (::stat(path, &st) != 0) return {};
    return StampOf(st);
}

FileStamp StampOfDescriptor(int fd) {
    struct stat st {};
    if (fstat(fd, &st) != 0) return {};
    return StampOf(st);
}

WriteStepHook SetWriteStepHook(WriteStepHook hook) {
    WriteStepHook previous = g_writeStepHook;
    g_writeStepHook = hook;
    return previous;
}

int WriteWholeFile(const char* path, const void* data, size_t size, OutputKinds kinds) {
    const char* bytes = static_cast<const char*>(data);
    WriteTarget target;
    if (int error = FindWriteTarget(path, &target)) return error;
    if (target.exists && S_ISDIR(target.st.st_mode)) return EISDIR;
    if (target.throughLink || (target.exists && !S_ISREG(target.st.st_mode))) {
        if (kinds == OutputKinds::RegularFiles) return EACCES;
        return WriteThrough(path, target, bytes, size);
    }
    std::string made;
    int fd = -1;
    if (!target.exists) {
        const int error = WriteSibling(target.path, bytes, size, 0666, nullptr, &made, &fd);
        return error != 0 ? error : RenameOver(made, fd, target.path);
    }
    if (target.st.st_nlink > 1) return RewriteInPlace(target.path, bytes, size);
    const int error = WriteSibling(target.path, bytes, size, 0666, &target.st, &made, &fd);
    // Another user's file (or group) that this user may write, whose new file would be this
    // user's, or a file this user may write in a folder that takes no new file (as a shell's
    // `>>` would): the file itself is rewritten.
    if (error == EPERM || FolderRefusesNewFiles(error))
        return RewriteInPlace(target.path, bytes, size);
    return error != 0 ? error : RenameOver(made, fd, target.path);
}

namespace {

bool IsLeftoverSuffix(const std::string& rest) {
    if (rest.size() != kSuffixDigits &&
        !(rest.size() == kSuffixDigits + 1 && rest[kSuffixDigits] == kBackupMark))
        return false;
    for (int i = 0; i < kSuffixDigits; ++i)
        if (!std::isxdigit(static_cast<unsigned char>(rest[i])) ||
            std::isupper(static_cast<unsigned char>(rest[i])))
            return false;
    return true;
}

// Opens the regular file at path (no link) for reading; -1 with *osError on failure.
int OpenRegular(const std::string& path, int* osError) {
    return OpenWithoutBlocking(path.c_str(), O_RDONLY | O_NOFOLLOW, FileKinds::Regular, osError);
}

// Whether the two open files hold the same bytes, read side by side in pieces.
bool SameBytes(int a, int b) {
    char left[65536];
    char right[sizeof left];
    for (off_t at = 0;;) {
        const ssize_t n = ::pread(a, left, sizeof left, at);
        if (n < 0 || ::pread(b, right, sizeof right, at) != n) return false;
        if (n == 0) return true;
        if (std::memcmp(left, right, static_cast<size_t>(n)) != 0) return false;
        at += n;
    }
}

}  // namespace

std::vector<WriteLeftover> FindWriteLeftovers(const char* path) {
    std::vector<WriteLeftover> found;
    WriteTarget target;
    if (FindWriteTarget(path, &target) != 0 || target.throughLink) return found;
    const auto [folder, name] = SplitPath(target.path);
    const std::string prefix = "." + name + ".";
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return found;
    int error = 0;
    const int current = target.exists ? OpenRegular(target.path, &error) : -1;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string entryName = entry->d_name;
        if (entryName.compare(0, prefix.size(), prefix) != 0 ||
            !IsLeftoverSuffix(entryName.substr(prefix.size())))
            continue;
        WriteLeftover leftover;
        leftover.path = folder + entryName;
        struct stat st {};
        if (::lstat(leftover.path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        leftover.kind =
            entryName.back() == kBackupMark ? WriteLeftover::OldContent : WriteLeftover::NewContent;
        leftover.stamp = StampOf(st);
        const int fd = OpenRegular(leftover.path, &error);
        if (fd >= 0) {
            const bool inUse = flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
            leftover.sameAsFile = !inUse && current >= 0 &&
                                  StampOfDescriptor(current).size == leftover.stamp.size &&
                                  SameBytes(fd, current);
            ::close(fd);
            if (inUse) continue;
        }
        found.push_back(std::move(leftover));
    }
    ::closedir(dir);
    if (current >= 0) ::close(current);
    std::sort(found.begin(), found.end(), [](const WriteLeftover& a, const WriteLeftover& b) {
        return a.stamp.modifiedNs != b.stamp.modifiedNs ? a.stamp.modifiedNs < b.stamp.modifiedNs
                                                        : a.path < b.path;
    });
    return found;
}

int RestoreWriteLeftover(const char* path, const WriteLeftover& leftover) {
    std::string content;
    int error = 0;
    const int fd = OpenRegular(leftover.path, &error);
    if (fd < 0) return error;
    error = ReadAll(fd, &content);
    ::close(fd);
    if (error != 0) return error;
    if ((error = WriteWholeFile(path, content.data(), content.size()))) return error;
    return RemoveWriteLeftover(leftover);
}

int RemoveWriteLeftover(const WriteLeftover& leftover) {
    return ::unlink(leftover.path.c_str()) == 0 || errno == ENOENT ? 0 : errno;
}
