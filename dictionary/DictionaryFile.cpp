#include "dictionary/DictionaryFile.h"

#include <cstring>

#include "core/Cp932.h"
#include "core/MessageBox.h"

namespace {

constexpr const char* kCannotOpen = kDictionaryCannotOpen;
constexpr const char* kCannotWrite = kDictionaryCannotWrite;
constexpr const char* kCannotRead = kDictionaryCannotRead;

constexpr int kSpeedLimit = 1000;

bool IsEmpty(CFile& file) {
    try {
        return file.Seek(0, CFile::end) == 0;
    } catch (const CFileException&) {
        return false;
    }
}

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

void LoadDictionary(DictionaryStore& store) {
    store.loaded = true;
    CRetryFile& file = store.file;
    // What a new file holds: no words and the current speed.
    DictionaryImage fresh{};
    fresh.SetSpeed(store.settings.speed);
    const char* path = store.path.c_str();
    // A file this user may read but not write is still read.
    const bool writable = file.OpenExisting(path) == 0;
    if (!writable && file.OpenReadOnly(path) != 0 &&
        file.OpenOrCreate(path, fresh.bytes, DICTIONARY_FILE_SIZE, 0) != 0) {
        file.CloseFile();
        AfxMessageBox(kCannotOpen, MB_OK | MB_ICONSTOP);
        return;
    }

    // An empty file (a first write that failed, say) holds nothing of the user's: it is
    // filled as a new one.
    if (writable && IsEmpty(file) &&
        file.WriteRecord(fresh.bytes, DICTIONARY_FILE_SIZE, 0, LOCK_AROUND) != 0)
        AfxMessageBox(kCannotWrite, MB_OK | MB_ICONSTOP);

    if (!store.pathIsFull && !file.GetFilePath().empty()) {
        store.path = file.GetFilePath();
        store.pathIsFull = true;
    }

    // Whole images move under the lock, so no copy ever reads half of one image and
    // half of another.
    unsigned bytesRead = 0;
    if (file.ReadRecord(store.image.bytes, DICTIONARY_FILE_SIZE, 0, LOCK_AROUND, &bytesRead) != 0)
        AfxMessageBox(kCannotRead, MB_OK);
    store.imageComplete = bytesRead == DICTIONARY_FILE_SIZE;

    RebuildWordTable(store.image, store.table);
    // The reading conversion's word index sees the new table at its next refresh.

    // The speed only from bytes this read brought in: an empty or short file keeps the
    // current speed. A negative value is nothing this program writes and would be a
    // negative timer interval, so it is ignored like one above the limit.
    if (bytesRead >= DICTIONARY_SPEED_OFFSET + 2) {
        int16_t speed = store.image.Speed();
        if (speed >= 0 && speed <= kSpeedLimit) store.settings.speed = speed;
    }

    file.CloseFile();
}

void SaveSpeechSettings(DictionaryStore& store, int32_t speed, int32_t repeat) {
    store.settings.speed = speed;
    store.settings.repeat = repeat;

    CRetryFile& file = store.file;
    bool opened = file.OpenExisting(store.path.c_str()) == 0;
    if (opened && !store.imageComplete) {
        // The last load did not get the whole file (or there was none): take the file's
        // entries now rather than write an incomplete image over them.
        unsigned bytesRead = 0;
        file.ReadRecord(store.image.bytes, DICTIONARY_FILE_SIZE, 0, LOCK_AROUND, &bytesRead);
        store.imageComplete = bytesRead == DICTIONARY_FILE_SIZE;
    }
    if (!opened &&
        file.OpenOrCreate(store.path.c_str(), store.image.bytes, DICTIONARY_FILE_SIZE, 0) != 0)
        AfxMessageBox(kCannotOpen, MB_OK | MB_ICONSTOP);

    store.image.SetSpeed(speed);
    if (file.WriteRecord(store.image.bytes, DICTIONARY_FILE_SIZE, 0, LOCK_AROUND) != 0)
        AfxMessageBox(kCannotWrite, MB_OK | MB_ICONSTOP);
    else
        store.imageComplete = true;

    file.CloseFile();
}
