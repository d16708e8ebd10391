#include "dictionary/RetryFile.h"

#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <thread>

namespace {

constexpr unsigned kOpenMode = CFile::modeReadWrite | CFile::shareDenyNone;
constexpr unsigned kReadMode = CFile::modeRead | CFile::shareDenyNone;

bool IsTransient(const CFileException& e) {
    return e.m_cause == CFileException::accessDenied || e.m_cause == CFileException::lockViolation;
}

// Runs attempt until it succeeds (0), fails for good (-1) or has been refused
// kMaxAttempts times (-1). A failure's error number goes to file.
template <typename Attempt>
int WithRetry(CRetryFile& file, Attempt attempt) {
    for (int tries = 1;; ++tries) {
        try {
            return attempt();
        } catch (const CFileException& e) {
            file.SetLastError(e.m_lOsError);
            if (!IsTransient(e) || tries >= CRetryFile::kMaxAttempts) return -1;
        }
        file.PauseBeforeRetry();
    }
}

int64_t RecordOffset(int size, int index) {
    return static_cast<int64_t>(size) * static_cast<int64_t>(index);
}

// The common steps of reading and writing one record: the lock of the lock mode, the
// positioning, the transfer retried from the same position, the unlock. A failure after
// the lock was taken releases it again: nobody else would.
template <typename Transfer>
int TransferRecord(CRetryFile& file, int size, int index, LockMode mode, Transfer transfer) {
    if (!file.IsOpen()) return -2;  // the last error says why it is not
    file.SetLastError(0);
    if (size < 0) return -1;
    const bool locked = mode == LOCK_BEFORE || mode == LOCK_AROUND;
    if (locked && file.LockRecord(size, index) != 0) return -3;
    auto fail = [&](int result) {
        if (locked) file.UnlockRecord(size, index);
        return result;
    };
    try {
        file.Seek(RecordOffset(size, index), CFile::begin);
    } catch (const CFileException& e) {
        file.SetLastError(e.m_lOsError);
        return fail(-2);
    }
    bool again = false;
    const int result = WithRetry(file, [&] {
        if (again) file.Seek(RecordOffset(size, index), CFile::begin);
        again = true;
        return transfer();
    });
    if (result != 0) return fail(-1);
    const bool unlock = mode == UNLOCK_AFTER || mode == LOCK_AROUND;
    if (unlock && file.UnlockRecord(size, index) != 0) return -3;
    return 0;
}

}  // namespace

CRetryFile::~CRetryFile() = default;

void CRetryFile::PauseBeforeRetry() const {
    const std::chrono::milliseconds pause(kRetryPauseMs);
    if (m_pause)
        m_pause(pause);
    else
        std::this_thread::sleep_for(pause);
}

namespace {

// Open with the error number of a failure kept in file.
bool OpenKeepingError(CRetryFile& file, const char* path, unsigned mode) {
    CFileException error;
    if (file.Open(path, mode, &error)) return true;
    file.SetLastError(error.m_lOsError);
    return false;
}

}  // namespace

int CRetryFile::OpenExisting(const char* path) {
    return OpenKeepingError(*this, path, kOpenMode) ? 0 : -1;
}

int CRetryFile::OpenReadOnly(const char* path) {
    return OpenKeepingError(*this, path, kReadMode) ? 0 : -1;
}

int CRetryFile::OpenOrCreate(const char* path, const void* record, int size, int lastIndex,
                             bool* created) {
    if (created) *created = false;
    if (Open(path, kOpenMode)) return 0;
    // The new file is filled under a name of its own in the same folder and then linked
    // to path in one step: no other copy ever opens it half filled, and a fill that
    // fails leaves nothing behind. The name is random and made with O_EXCL: nobody can
    // guess it beforehand, and a name that exists already is passed over.
    std::string temporary;
    CFileException error;
    bool made = false;
    for (int attempt = 0; attempt < kMaxNameAttempts && !made; ++attempt) {
        temporary = std::string(path) + ".new-" + (m_suffixes ? m_suffixes() : RandomSuffix());
        made = Open(temporary.c_str(), kOpenMode | modeCreate, &error);
        if (!made && error.m_lOsError != EEXIST) break;
    }
    if (!made) {
        // No folder, or one we may not write in: path may still exist (another process
        // may have created it since the first attempt); open what is there.
        if (OpenKeepingError(*this, path, kOpenMode)) return 0;
        // Of a name that exists, why it cannot be opened; else why none can be made.
        if (m_lastError == ENOENT) m_lastError = error.m_lOsError;
        return -1;
    }
    bool filled = true;
    for (int index = 0; index <= lastIndex && filled; ++index)
        filled = WriteRecord(record, size, index, LOCK_NONE) == 0;
    const bool linked = filled && ::link(temporary.c_str(), path) == 0;
    const int linkError = errno;
    ::unlink(temporary.c_str());
    Abort();
    if (!filled) return -1;
    if (!linked && linkError != EEXIST)
        return CreateInPlace(path, record, size, lastIndex, created);
    // Linked: the complete file is there. Not linked because the name exists: another
    // process created it meanwhile; open that one and leave it as it is.
    if (!Open(path, kOpenMode)) return -1;
    if (created) *created = linked;
    return 0;
}

int CRetryFile::CreateInPlace(const char* path, const void* record, int size, int lastIndex,
                              bool* created) {
    // A file system without hard links: create the file under its name and fill it.
    CFileException error;
    if (!Open(path, kOpenMode | modeCreate, &error)) {
        if (error.m_lOsError == EEXIST && Open(path, kOpenMode)) return 0;
        return -1;
    }
    if (created) *created = true;
    for (int index = 0; index <= lastIndex; ++index) {
        if (WriteRecord(record, size, index, LOCK_NONE) != 0) {
            Abort();
            return -1;
        }
    }
    return 0;
}

int CRetryFile::ReadRecord(void* buffer, int size, int index, LockMode mode, unsigned* bytesRead) {
    unsigned count = 0;
    const int result = TransferRecord(*this, size, index, mode, [&] {
        count = Read(buffer, static_cast<unsigned>(size));
        return count < static_cast<unsigned>(size) ? -1 : 0;  // a short read is a failure
    });
    if (bytesRead) *bytesRead = count;
    return result;
}

int CRetryFile::WriteRecord(const void* buffer, int size, int index, LockMode mode) {
    return TransferRecord(*this, size, index, mode, [&] {
        Write(buffer, static_cast<unsigned>(size));
        Flush();  // 0 means the record is on the disk
        return 0;
    });
}

int CRetryFile::LockRecord(int size, int index) {
    if (!IsOpen() || size < 0 || index < 0) return -1;
    return WithRetry(*this, [&] {
        LockRange(static_cast<uint64_t>(RecordOffset(size, index)), static_cast<uint64_t>(size));
        return 0;
    });
}

int CRetryFile::UnlockRecord(int size, int index) {
    if (!IsOpen() || size < 0 || index < 0) return -1;
    try {
        UnlockRange(static_cast<uint64_t>(RecordOffset(size, index)), static_cast<uint64_t>(size));
    } catch (const CFileException&) {
        return -1;
    }
    return 0;
}

int CRetryFile::CloseFile() {
    try {
        Close();
    } catch (const CFileException&) {
        return -1;
    }
    return 0;
}
