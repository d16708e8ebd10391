#pragma once
// The file class for the dictionary file: fixed-size records, small integer results
// instead of exceptions, and transient refusals by another process (access denied,
// range locked) waited out in steps of 100 milliseconds.
//
// Results: 0 success, -1 failure, -2 positioning failure, -3 lock or unlock failure.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "core/File.h"

// What ReadRecord and WriteRecord do around the transfer.
enum LockMode : uint8_t {
    LOCK_NONE = 0,     // nothing
    LOCK_BEFORE = 1,   // LockRecord before
    UNLOCK_AFTER = 2,  // UnlockRecord after
    LOCK_AROUND = 3,   // LockRecord before, UnlockRecord after
};

class CRetryFile : public CFile {
public:
    static constexpr int kRetryPauseMs = 100;
    // Attempts of one read, write or lock before it gives up with -1 (about 5 seconds).
    static constexpr int kMaxAttempts = 50;
    // Names tried for a new file's temporary before OpenOrCreate gives up.
    static constexpr int kMaxNameAttempts = 100;

    // How the file waits before the next attempt.
    using Pause = std::function<void(std::chrono::milliseconds)>;

    CRetryFile() = default;
    ~CRetryFile() override;

    int OpenExisting(const char* path);
    // Opens an existing file for reading only (transfers that write then fail).
    int OpenReadOnly(const char* path);
    // Opens path or, when no file of that name exists, creates it holding record at
    // indices 0 to lastIndex: the file appears complete or not at all (it is filled as
    // path + ".new-" + a random suffix, then linked to path). A file that
    // appears meanwhile is opened and left as it is. *created (if given) tells whether
    // this call created the file. The object is closed after a failure.
    int OpenOrCreate(const char* path, const void* record, int size, int lastIndex,
                     bool* created = nullptr);
    // *bytesRead (if given) receives how many bytes reached the buffer, also on failure.
    int ReadRecord(void* buffer, int size, int index, LockMode mode, unsigned* bytesRead = nullptr);
    // A successful write has reached the disk (fsync) before 0 is returned.
    int WriteRecord(const void* buffer, int size, int index, LockMode mode);
    int LockRecord(int size, int index);
    int UnlockRecord(int size, int index);
    int CloseFile();
    // The system's error number of the last failure (0 when it had none, as for a short
    // read).
    int LastError() const { return m_lastError; }
    void SetLastError(int error) { m_lastError = error; }
    // Replaces the wait between attempts (the thread sleeps by default); tests drive it.
    void SetPause(Pause pause) { m_pause = std::move(pause); }
    void PauseBeforeRetry() const;
    // Replaces the random suffixes of OpenOrCreate's temporary names (tests).
    void SetTemporarySuffixes(std::function<std::string()> suffixes) {
        m_suffixes = std::move(suffixes);
    }

private:
    int CreateInPlace(const char* path, const void* record, int size, int lastIndex, bool* created);

    int m_lastError = 0;
    Pause m_pause;
    std::function<std::string()> m_suffixes;
};
