#include "dictionary/DictionaryFile.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "core/Cp932.h"
#include "core/MessageBox.h"

namespace {

constexpr int kSpeedLimit = 1000;

int FieldLength(const uint8_t* field, int size) {
    const void* zero = std::memchr(field, 0, static_cast<size_t>(size));
    return zero ? static_cast<int>(static_cast<const uint8_t*>(zero) - field) : size;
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

namespace {

// Why a file operation failed, in the user's words.
std::string CauseOf(int error) {
    switch (error) {
        case 0:
            return std::string();
        case EACCES:
        case EPERM:
            return "アクセスが拒否されました";
        case ENOENT:
            return "ファイルまたはフォルダーがありません";
        case ENOTDIR:
            return "パスの途中がフォルダーではありません";
        case EISDIR:
            return "フォルダーです";
        case ENOSPC:
        case EDQUOT:
            return "ディスクに空きがありません";
        case EROFS:
            return "読み取り専用のファイルシステムです";
        case EAGAIN:
            return "ほかのプログラムがロックしています";
        default:
            return std::strerror(error);
    }
}

}  // namespace

void DictionaryFileAccess::Fail(DictionaryFault fault, int error, std::string cause) {
    const std::string& open = m_file.GetFilePath();
    m_failures.push_back(
        {fault, open.empty() ? m_path : open, cause.empty() ? CauseOf(error) : std::move(cause)});
}

bool DictionaryFileAccess::Open(const DictionaryImage& fresh, DictionaryOpen how) {
    const char* path = m_path.c_str();
    m_writable = m_file.OpenExisting(path) == 0;
    if (!m_writable) {
        // A file this user may read but not write is still read by a load.
        if (how == DictionaryOpen::kForLoading && m_file.OpenReadOnly(path) == 0) return true;
        // A new file appears complete or not at all.
        if (m_file.OpenOrCreate(path, fresh.bytes, DICTIONARY_FILE_SIZE, 0) != 0) {
            const int error = m_file.LastError();
            m_file.CloseFile();
            Fail(DictionaryFault::kCannotOpen, error);
            return false;
        }
        m_writable = true;
        return true;
    }
    // An empty file (a first write that failed, say) holds nothing of the user's: it is
    // filled as a new one.
    struct stat st {};
    if (::fstat(m_file.Handle(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0) Write(fresh);
    return true;
}

bool DictionaryFileAccess::Read(DictionaryImage& image, unsigned* bytesRead) {
    // The whole image under the lock, so that no copy is read half written.
    unsigned count = 0;
    const int result = m_file.ReadRecord(image.bytes, DICTIONARY_FILE_SIZE, 0, LOCK_AROUND, &count);
    if (bytesRead) *bytesRead = count;
    if (result == 0) return true;
    const bool shortFile = result == -1 && count < DICTIONARY_FILE_SIZE && m_file.LastError() == 0;
    Fail(DictionaryFault::kCannotRead, m_file.LastError(),
         shortFile ? std::to_string(DICTIONARY_FILE_SIZE) + " バイトのうち " +
                         std::to_string(count) + " バイトしかありません"
                   : std::string());
    return false;
}

bool DictionaryFileAccess::Write(const DictionaryImage& image) {
    if (m_file.WriteRecord(image.bytes, DICTIONARY_FILE_SIZE, 0, LOCK_AROUND) == 0) return true;
    Fail(DictionaryFault::kCannotWrite, m_file.LastError());
    return false;
}

bool UpdateDictionary(CRetryFile& file, const std::string& path, int32_t newSpeed,
                      DictionaryImage& image, const std::function<bool(DictionaryImage&)>& change,
                      DictionaryFailures& failures) {
    DictionaryFileAccess access(file, path, failures);
    access.Open(FreshImage(newSpeed), DictionaryOpen::kForWriting);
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

DictionaryLoad LoadDictionary(DictionaryStore& store, int32_t speed) {
    DictionaryLoad load;
    store.loaded = true;
    DictionaryFileAccess access(store.file, store.path, load.failures);
    if (!access.Open(FreshImage(speed), DictionaryOpen::kForLoading)) return load;
    load.opened = true;
    const std::string& full = store.file.GetFilePath();
    if (!store.pathIsFull && !full.empty()) {
        store.path = full;
        store.pathIsFull = true;
    }

    // What the read brought in replaces the front of the image; the rest keeps its
    // earlier content.
    unsigned bytesRead = 0;
    access.Read(store.image, &bytesRead);
    store.imageComplete = bytesRead == DICTIONARY_FILE_SIZE;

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
    // A missing file is made from the image of the last load; the write below then fails
    // too when it cannot be.
    if (access.Open(store.image, DictionaryOpen::kForWriting) && !store.imageComplete) {
        // The last load did not get the whole file (or there was none): take the file's
        // entries now rather than write an incomplete image over them.
        unsigned bytesRead = 0;
        store.file.ReadRecord(store.image.bytes, DICTIONARY_FILE_SIZE, 0, LOCK_AROUND, &bytesRead);
        store.imageComplete = bytesRead == DICTIONARY_FILE_SIZE;
    }
    store.image.SetSpeed(speed);
    if (access.Write(store.image)) store.imageComplete = true;
    access.Close();
    return failures;
}
