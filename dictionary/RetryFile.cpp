#include "dictionary/RetryFile.h"

#include <cerrno>
#include <chrono>
#include <thread>

namespace {

constexpr unsigned kOpenMode = CFile::modeReadWrite | CFile::shareDenyNone;

bool IsTransient(const CFileException& e) {
    return e.m_cause == CFileException::accessDenied || e.m_cause == CFileException::lockViolation;
}

void Pause() {
    std::this_thread::sleep_for(std::chrono::milliseconds(CRetryFile::kRetryPauseMs));
}

// Runs attempt until it succeeds (0), fails for good (-1) or has been refused
// kMaxAttempts times (-1).
template <typename Attempt>
int WithRetry(Attempt attempt) {
    for (int tries = 1;; ++tries) {
        try {
            return attempt();
        } catch (const CFileException& e) {
            if (!IsTransient(e) || tries >= CRetryFile::kMaxAttempts) return -1;
        }
        Pause();
    }
}

int64_t RecordOffset(int size, int index) {
    return static_cast<int64_t>(size) * static_cast<int64_t>(index);
}

}  // namespace

CRetryFile::~CRetryFile() = default;

int CRetryFile::OpenExisting(const char* path) {
    return Open(path, kOpenMode) ? 0 : -1;
}

int CRetryFile::OpenOrCreate(const char* path, const void* record, int size, int lastIndex,
                             bool* created) {
    if (created) *created = false;
    if (Open(path, kOpenMode)) return 0;
    CFileException error;
    if (!Open(path, kOpenMode | modeCreate, &error)) {
        // Another process may have created it since the first attempt: open what is
        // there and leave it alone.
        if (error.m_lOsError == EEXIST && Open(path, kOpenMode)) return 0;
        return -1;
    }
    if (created) *created = true;
    for (int index = 0; index <= lastIndex; ++index) {
        if (WriteRecord(record, size, index, LOCK_NONE) != 0) return -1;
    }
    return 0;
}

int CRetryFile::ReadRecord(void* buffer, int size, int index, LockMode mode, unsigned* bytesRead) {
    if (bytesRead) *bytesRead = 0;
    if (!IsOpen()) return -2;
    if (size < 0) return -1;
    bool locked = mode == LOCK_BEFORE || mode == LOCK_AROUND;
    if (locked && LockRecord(size, index) != 0) return -3;
    // A failure after the lock was taken releases it again: nobody else would.
    auto fail = [&](int result) {
        if (locked) UnlockRecord(size, index);
        return result;
    };
    try {
        Seek(RecordOffset(size, index), begin);
    } catch (const CFileException&) {
        return fail(-2);
    }
    unsigned count = 0;
    bool again = false;
    int result = WithRetry([&] {
        if (again) Seek(RecordOffset(size, index), begin);  // the same record again
        again = true;
        count = Read(buffer, static_cast<unsigned>(size));
        return 0;
    });
    if (bytesRead) *bytesRead = count;
    if (result != 0 || count < static_cast<unsigned>(size)) return fail(-1);
    if ((mode == UNLOCK_AFTER || mode == LOCK_AROUND) && UnlockRecord(size, index) != 0) return -3;
    return 0;
}

int CRetryFile::WriteRecord(const void* buffer, int size, int index, LockMode mode) {
    if (!IsOpen()) return -2;
    if (size < 0) return -1;
    bool locked = mode == LOCK_BEFORE || mode == LOCK_AROUND;
    if (locked && LockRecord(size, index) != 0) return -3;
    auto fail = [&](int result) {
        if (locked) UnlockRecord(size, index);
        return result;
    };
    try {
        Seek(RecordOffset(size, index), begin);
    } catch (const CFileException&) {
        return fail(-2);
    }
    bool again = false;
    int result = WithRetry([&] {
        if (again) Seek(RecordOffset(size, index), begin);
        again = true;
        Write(buffer, static_cast<unsigned>(size));
        return 0;
    });
    if (result == 0) {
        try {
            Flush();
        } catch (const CFileException&) {
            result = -1;
        }
    }
    if (result != 0) return fail(-1);
    if ((mode == UNLOCK_AFTER || mode == LOCK_AROUND) && UnlockRecord(size, index) != 0) return -3;
    return 0;
}

int CRetryFile::LockRecord(int size, int index) {
    if (!IsOpen() || size < 0 || index < 0) return -1;
    return WithRetry([&] {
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

CRetryFile& TheViewRetryFile() {
    static CRetryFile file;
    return file;
}

CRetryFile& TheRegisterRetryFile() {
    static CRetryFile file;
    return file;
}
