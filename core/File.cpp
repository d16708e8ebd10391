#include "core/File.h"

#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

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
        if (m_lOsError != 0) text += std::string(" (") + std::strerror(m_lOsError) + ")";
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
    int oflags = access | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    if (flags & modeCreate) oflags |= (flags & modeNoTruncate) ? O_CREAT : (O_CREAT | O_EXCL);

    int fd = ::open(path, oflags, 0666);
    int osError = errno;
    if (fd >= 0) {
        // Only files and devices: a directory, pipe or socket under the name would make
        // reads fail or block.
        struct stat st {};
        if (fstat(fd, &st) != 0) {
            osError = errno;
        } else if (S_ISDIR(st.st_mode)) {
            osError = EISDIR;
        } else if (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode)) {
            osError = EACCES;
        } else {
            osError = 0;
            fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        }
        if (osError != 0) {
            ::close(fd);
            fd = -1;
        }
    }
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
