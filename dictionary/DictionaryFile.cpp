#include "dictionary/DictionaryFile.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "core/Cp932.h"
#include "core/MessageBox.h"
#include "core/SystemReason.h"

namespace {

constexpr int kSpeedLimit = 1000;

int FieldLength(const uint8_t* field, int size) {
    const void* zero = std::memchr(field, 0, static_cast<size_t>(size));
    return zero ? static_cast<int>(static_cast<const uint8_t*>(zero) - field) : size;
}

// Why path did not open: what stands there when it is nothing to open (a folder, a pipe,
// a link to nothing), else the system's reason. An open that lost to a name that exists
// keeps no error number of its own, so the path itself is asked.
std::string WhyNotOpened(const char* path, int error) {
    struct stat st {};
    if (::stat(path, &st) != 0) {
        const int statError = errno;
        struct stat link {};
        if (statError == ENOENT && ::lstat(path, &link) == 0 && S_ISLNK(link.st_mode))
            return "リンク先のファイルがありません";
        return SystemReason(error != 0 ? error : statError);
    }
    if (S_ISDIR(st.st_mode)) return SystemReason(EISDIR);
    if (!S_ISREG(st.st_mode) && !S_ISCHR(st.st_mode) && !S_ISBLK(st.st_mode))
        return "通常のファイルではありません";
    return error != 0 ? SystemReason(error) : std::string();
}

}  // namespace

int16_t DictionaryImage::Speed() const {
    return static_cast<int16_t>(bytes[DICTIONARY_SPEED_OFFSET] |
                                (bytes[DICTIONARY_SPEED_OFFSET + 1] << 8));
}

void DictionaryImage::SetSpeed(int32_t speed) {
    uint32_t low = static_cast<uint32_t>(speed) & 0xFFFF;
    bytes[DICTIONARY_SPEED_OFFSET] = static_cast<uint8_t>(low & 0xFF);
    bytes[DICTIONARY_SPEED_OFFSET + 1] = static_cast<uint8_t>(low >> 8);
}

int RecordWordLength(const uint8_t* record) {
    return FieldLength(record + DICTIONARY_WORD_OFFSET, DICTIONARY_WORD_SIZE);
}

int RecordReadingLength(const uint8_t* record) {
    return FieldLength(record + DICTIONARY_READING_OFFSET, DICTIONARY_READING_SIZE);
}

void RebuildWordTable(const DictionaryImage& image, WordTable& table) {
    table.ClearUserSlots();
    int lengths[DICTIONARY_RECORD_COUNT];
    for (int r = 0; r < DICTIONARY_RECORD_COUNT; ++r) {
        const uint8_t* record = image.Record(r);
        lengths[r] = RecordReadingLength(record) > 0 ? RecordWordLength(record) : 0;
    }
    int slot = BUILTIN_WORD_COUNT;
    for (int length = MAX_WORD_BYTES; length >= 1; --length) {
        for (int r = 0; r < DICTIONARY_RECORD_COUNT; ++r) {
            if (lengths[r] != length) continue;
            const uint8_t* record = image.Record(r);
            std::memcpy(table.word[slot], record + DICTIONARY_WORD_OFFSET,
                        static_cast<size_t>(length));
            const uint8_t* reading = record + DICTIONARY_READING_OFFSET;
            const size_t readingLength = cp932::CutAtCharacter(
                reading, static_cast<size_t>(RecordReadingLength(record)), MAX_READING_BYTES);
            std::memcpy(table.reading[slot], reading, readingLength);
            ++slot;
        }
    }
}

const char* DictionaryFaultText(DictionaryFault fault) {
    switch (fault) {
        case DictionaryFault::kCannotOpen:
            return kDictionaryCannotOpen;
        case DictionaryFault::kCannotWrite:
            return kDictionaryCannotWrite;
        case DictionaryFault::kCannotRead:
            break;
    }
    return kDictionaryCannotRead;
}

unsigned DictionaryFaultBoxType(DictionaryFault fault) {
    // The read failure asks for no icon: the message box adds its warning icon.
    return fault == DictionaryFault::kCannotRead ? MB_OK : MB_OK | MB_ICONSTOP;
}

std::string DescribeDictionaryFailure(const DictionaryFailure& failure) {
    std::string text = DictionaryFaultText(failure.fault);
    if (!failure.path.empty()) text += "\n" + failure.path;
    if (!failure.cause.empty()) text += "\n(" + failure.cause + ")";
    return text;
}

void DictionaryFileAccess::Fail(DictionaryFault fault, int error, std::string cause) {
    const std::string& open = m_file.GetFilePath();
    if (cause.empty() && error != 0) cause = SystemReason(error);
    m_failures.push_back({fault, open.empty() ? m_path : open, std::move(cause)});
}

bool DictionaryFileAccess::Open(const DictionaryImage& fresh) {
    const char* path = m_path.c_str();
    m_writable = false;
    if (m_how == DictionaryOpen::kReadOnly) {
        if (m_file.OpenReadOnly(path) == 0) return true;
        if (m_file.LastError() != ENOENT)
            Fail(DictionaryFault::kCannotOpen, 0, WhyNotOpened(path, m_file.LastError()));
        return false;
    }
    m_writable = true;
    if (m_file.OpenExisting(path) == 0) return true;
    // A file this user may read but not write is still read by a load.
    m_writable = false;
    if (m_how == DictionaryOpen::kForLoading && m_file.OpenReadOnly(path) == 0) return true;
    m_writable = true;
    // A new file appears complete or not at all.
    if (m_file.OpenOrCreate(path, fresh.bytes, DICTIONARY_FILE_SIZE, 0) == 0) return true;
    const int error = m_file.LastError();
    m_file.CloseFile();
    Fail(DictionaryFault::kCannotOpen, 0, WhyNotOpened(path, error));
    return false;
}

bool DictionaryFileAccess::NamesOpenFile(const struct stat& open) const {
    struct stat named {};
    if (::stat(m_path.c_str(), &named) == 0)
        return named.st_dev == open.st_dev && named.st_ino == open.st_ino;
    // No file under the name any more: a writer makes a new one there; a reader reads on
    // what it has. Another failure says nothing about the name: the open file stays.
    return errno != ENOENT || m_how == DictionaryOpen::kReadOnly;
}

bool DictionaryFileAccess::Begin(const DictionaryImage& fresh) {
    m_readWhole = false;
    m_size = -1;
    struct stat st {};
    for (int reopened = 0;; ++reopened) {
        if (!m_file.IsOpen()) return false;
        if (!m_locked) {
            if (m_file.LockRecord(DICTIONARY_FILE_SIZE, 0) != 0) {
                Fail(DictionaryFault::kCannotOpen,
                     m_file.LastError() ? m_file.LastError() : EAGAIN);
                Close();
                return false;
            }
            m_locked = true;
        }
        if (::fstat(m_file.Handle(), &st) != 0) {
            Fail(DictionaryFault::kCannotOpen, errno);
            Close();
            return false;
        }
        // Another program may have put a new file under the name since this one was
        // opened (a copy renamed over it, as sync and backup tools do): whatever is written
        // to the old one is then in no file. Under the lock, the name must still give the
        // open file; if not, the file it gives now is opened and locked instead, and the
        // caller's read comes from that one.
        if (NamesOpenFile(st)) break;
        if (reopened == kMaxReopenings) {
            Fail(DictionaryFault::kCannotOpen, 0,
                 "ほかのプログラムが辞書ファイルを置き換え続けています");
            Close();
            return false;
        }
        Close();
        if (!Open(fresh)) return false;
    }
    std::string refusal;
    if (!S_ISREG(st.st_mode))
        refusal = "辞書ファイルではありません (通常のファイルではありません)";
    else if (st.st_size > DICTIONARY_FILE_SIZE)
        refusal = "辞書ファイルではありません (" + std::to_string(st.st_size) +
                  " バイトあります。辞書ファイルは " + std::to_string(DICTIONARY_FILE_SIZE) +
                  " バイトです)";
    if (!refusal.empty()) {
        Fail(DictionaryFault::kCannotOpen, 0, refusal);
        Close();
        return false;
    }
    m_size = st.st_size;
    // An empty file (a first write that failed, say) holds nothing of the user's: it is
    // filled as a new one, under the lock, so that no other copy's words are filled over.
    if (m_size == 0 && m_writable && m_how != DictionaryOpen::kReadOnly && WriteWhole(fresh))
        m_size = DICTIONARY_FILE_SIZE;
    return true;
}

bool DictionaryFileAccess::Read(DictionaryImage& image, unsigned* bytesRead) {
    unsigned count = 0;
    const int result = m_file.ReadRecord(image.bytes, DICTIONARY_FILE_SIZE, 0, Around(), &count);
    if (bytesRead) *bytesRead = count;
    m_readWhole = result == 0;
    if (result == 0) return true;
    const bool shortFile = result == -1 && count < DICTIONARY_FILE_SIZE && m_file.LastError() == 0;
    Fail(DictionaryFault::kCannotRead, m_file.LastError(),
         shortFile ? std::to_string(DICTIONARY_FILE_SIZE) + " バイトのうち " +
                         std::to_string(count) + " バイトしかありません"
                   : std::string());
    return false;
}

bool DictionaryFileAccess::WriteWhole(const DictionaryImage& image) {
    if (m_how != DictionaryOpen::kReadOnly &&
        m_file.WriteRecord(image.bytes, DICTIONARY_FILE_SIZE, 0, Around()) == 0)
        return true;
    Fail(DictionaryFault::kCannotWrite, m_file.LastError());
    return false;
}

bool DictionaryFileAccess::Write(const DictionaryImage& image) {
    // Never after a failed read: what would be written is not the file's.
    if (m_file.IsOpen() && !m_readWhole) {
        Fail(DictionaryFault::kCannotWrite, 0, "読み込めなかったファイルには書き込みません");
        return false;
    }
    return WriteWhole(image);
}

bool DictionaryFileAccess::WriteSpeed(int32_t speed) {
    if (m_file.IsOpen() && m_size != DICTIONARY_FILE_SIZE) {
        Fail(DictionaryFault::kCannotOpen, 0,
             "辞書ファイルではありません (" + std::to_string(m_size) + " バイトしかありません)");
        Close();
    }
    DictionaryImage bytes{};
    bytes.SetSpeed(speed);
    if (m_how != DictionaryOpen::kReadOnly &&
        m_file.WriteRecord(bytes.bytes + DICTIONARY_SPEED_OFFSET, 2, DICTIONARY_SPEED_OFFSET / 2,
                           Around()) == 0)
        return true;
    Fail(DictionaryFault::kCannotWrite, m_file.LastError());
    return false;
}

void DictionaryFileAccess::End() {
    if (m_locked && m_file.IsOpen()) m_file.UnlockRecord(DICTIONARY_FILE_SIZE, 0);
    m_locked = false;
}

void DictionaryFileAccess::Close() {
    End();
    m_file.CloseFile();
}

bool UpdateDictionary(CRetryFile& file, const std::string& path, int32_t newSpeed,
                      DictionaryImage& image, const std::function<bool(DictionaryImage&)>& change,
                      DictionaryFailures& failures, DictionaryOpen how) {
    DictionaryFileAccess access(file, path, failures, how);
    const DictionaryImage fresh = FreshImage(newSpeed);
    // A file that did not open or was refused has been told of once: it is not read.
    if (!access.Open(fresh) || !access.Begin(fresh)) return false;
    // Reading only, an empty file is no more than a missing one.
    if (how == DictionaryOpen::kReadOnly && access.Size() == 0) {
        access.Close();
        return false;
    }
    bool ok = access.Read(image);
    if (ok && change(image)) ok = access.Write(image);
    access.Close();
    return ok;
}

DictionaryImage FreshImage(int32_t speed) {
    DictionaryImage fresh{};
    fresh.SetSpeed(speed);
    return fresh;
}

DictionaryLoad LoadDictionary(DictionaryStore& store, int32_t speed, DictionaryOpen how) {
    DictionaryLoad load;
    store.loaded = true;
    DictionaryFileAccess access(store.file, store.path, load.failures, how);
    const DictionaryImage fresh = FreshImage(speed);
    if (!access.Open(fresh)) return load;
    const std::string& full = store.file.GetFilePath();
    if (!store.pathIsFull && !full.empty()) {
        store.path = full;
        store.pathIsFull = true;
    }
    if (!access.Begin(fresh)) return load;
    // Reading only, an empty file is no more than a missing one: nothing to read.
    if (how == DictionaryOpen::kReadOnly && access.Size() == 0) {
        access.Close();
        return load;
    }
    load.opened = true;

    // What the read brought in replaces the front of the image; the rest keeps its
    // earlier content.
    unsigned bytesRead = 0;
    access.Read(store.image, &bytesRead);

    // The speed only from bytes this read brought in: an empty or short file keeps the
    // current speed. A negative value is nothing this program writes and would be a
    // negative timer interval, so it is ignored like one above the limit.
    if (bytesRead >= DICTIONARY_SPEED_OFFSET + 2) {
        const int16_t stored = store.image.Speed();
        if (stored >= 0 && stored <= kSpeedLimit) load.speed = stored;
    }
    access.Close();
    return load;
}

DictionaryFailures SaveSpeechSettings(DictionaryStore& store, int32_t speed) {
    DictionaryFailures failures;
    DictionaryFileAccess access(store.file, store.path, failures);
    // A missing or empty file becomes the image of the last load with the new speed; the
    // write below fails too when the file cannot be had, and says so.
    store.image.SetSpeed(speed);
    if (access.Open(store.image)) access.Begin(store.image);
    access.WriteSpeed(speed);
    access.Close();
    return failures;
}
