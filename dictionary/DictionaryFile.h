#pragma once
// The dictionary file "MURM.DIC": exactly 32768 bytes, 1024 records of 32 bytes, no
// header. Record layout: word (9 bytes, 1 to 8 bytes of code page 932 text and zeros),
// reading (21 bytes, 1 to 20 bytes of half-width katakana and zeros), and in record 0
// only the speed as a signed 16-bit little-endian integer at offset 30.
//
// The file is always moved whole, as one record of 32768 bytes at index 0, so several
// running copies can share it: the last writer wins.
#include <sys/stat.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "dictionary/RetryFile.h"
#include "dictionary/WordTable.h"

constexpr int DICTIONARY_FILE_SIZE = 32768;
constexpr int DICTIONARY_RECORD_COUNT = 1024;
constexpr int DICTIONARY_RECORD_SIZE = 32;
constexpr int DICTIONARY_WORD_OFFSET = 0;
constexpr int DICTIONARY_WORD_SIZE = 9;
constexpr int DICTIONARY_READING_OFFSET = 9;
constexpr int DICTIONARY_READING_SIZE = 21;
constexpr int DICTIONARY_SPEED_OFFSET = 30;

constexpr char kDictionaryFileName[] = "MURM.DIC";

// What the user is told when the file fails.
constexpr char kDictionaryCannotOpen[] = "辞書ファイルをオープンできません。";
constexpr char kDictionaryCannotWrite[] = "辞書ファイルへ書き込みができません。";
constexpr char kDictionaryCannotRead[] = "辞書ファイルを読み込めません。";

// The whole file, byte for byte.
struct DictionaryImage {
    uint8_t bytes[DICTIONARY_FILE_SIZE];

    uint8_t* Record(int r) { return bytes + DICTIONARY_RECORD_SIZE * r; }
    const uint8_t* Record(int r) const { return bytes + DICTIONARY_RECORD_SIZE * r; }
    int16_t Speed() const;
    void SetSpeed(int32_t speed);  // its low 16 bits
};

// Lengths of a record's fields: the bytes before the field's first zero byte. A word
// field with no zero byte gives DICTIONARY_WORD_SIZE (not an entry).
int RecordWordLength(const uint8_t* record);
int RecordReadingLength(const uint8_t* record);

// Rebuilds slots BUILTIN_WORD_COUNT onward of table from image: longest words first,
// within one length in record order; records with an empty word or reading, or a word
// longer than MAX_WORD_BYTES, are skipped.
void RebuildWordTable(const DictionaryImage& image, WordTable& table);

// What went wrong with the file, for the layer that tells the user: which of the three
// messages, the file's path and why (the system's reason, or this program's).
enum class DictionaryFault { kCannotOpen, kCannotWrite, kCannotRead };
struct DictionaryFailure {
    DictionaryFault fault;
    std::string path;
    std::string cause;  // UTF-8; empty when there is nothing more to say
    bool operator==(const DictionaryFailure&) const = default;
};
using DictionaryFailures = std::vector<DictionaryFailure>;

// The fixed message of a fault and the box it is shown in.
const char* DictionaryFaultText(DictionaryFault fault);
unsigned DictionaryFaultBoxType(DictionaryFault fault);
// The message with the path and the cause on lines of their own (UTF-8).
std::string DescribeDictionaryFailure(const DictionaryFailure& failure);

// The file side of the dictionary: the file object of the editor's loading and saving,
// the image of the last load and the path. The application owns one; tests make their
// own, with a file object of their choice. The words and the speed it reads are the
// caller's to take (the speech engine's).
struct DictionaryStore {
    DictionaryStore() : file(ownFile) {}
    explicit DictionaryStore(CRetryFile& retryFile) : file(retryFile) {}
    DictionaryStore(const DictionaryStore&) = delete;
    DictionaryStore& operator=(const DictionaryStore&) = delete;

    CRetryFile ownFile;
    CRetryFile& file;
    DictionaryImage image{};
    // Relative at start-up; the full path of the file once it has been opened.
    std::string path = kDictionaryFileName;
    bool pathIsFull = false;
    // True once LoadDictionary has run: the first editor view of the run loads it.
    bool loaded = false;
};

// How DictionaryFileAccess::Open opens the file.
enum class DictionaryOpen {
    kForWriting,  // reading and writing; a missing file is created, an empty one filled
    kForLoading,  // the same, but a file that may only be read is still opened
    kReadOnly,    // reading only: nothing is ever created, filled or written
};

// What a load gives its caller.
struct DictionaryLoad {
    // The file was opened: store.image holds what it gave, the words are to be rebuilt.
    bool opened = false;
    // The speed the file holds, when it gave one to take (0 to 1000).
    std::optional<int32_t> speed;
    DictionaryFailures failures;
};

// Opens the file (kForLoading creates a missing one holding speed), reads its whole
// image into store.image and tells what to take of it. Leaves the file closed.
DictionaryLoad LoadDictionary(DictionaryStore& store, int32_t speed,
                              DictionaryOpen how = DictionaryOpen::kForLoading);

// Writes speed into the file: bytes 30-31 only, under the lock, so that whatever else
// another copy wrote stays. A missing or empty file is made a copy of the image of the
// last load with that speed. Leaves the file closed.
DictionaryFailures SaveSpeechSettings(DictionaryStore& store, int32_t speed);

// The one way the dictionary's readers and writers open and move the file.
//
// Open opens the file at path; with kForWriting or kForLoading a missing one is created
// as a copy of fresh. Begin takes the lock over the whole file and checks what is under
// the name: only a regular file of 0 or 32768 bytes is a dictionary (a shorter one is
// read as far as it goes, never written); anything else is refused with the open failure
// and closed, so that nothing is written through a link into another program's file. An
// empty file is filled as a copy of fresh. Read and Write move the whole image, Write
// only after a complete Read; End gives the lock back. Every failure is added to
// failures with the path and its cause.
class DictionaryFileAccess {
public:
    DictionaryFileAccess(CRetryFile& file, std::string path, DictionaryFailures& failures,
                         DictionaryOpen how = DictionaryOpen::kForWriting)
        : m_file(file), m_path(std::move(path)), m_failures(failures), m_how(how) {}
    ~DictionaryFileAccess() { End(); }
    DictionaryFileAccess(const DictionaryFileAccess&) = delete;
    DictionaryFileAccess& operator=(const DictionaryFileAccess&) = delete;

    // False when the file could be neither opened nor created (the object is closed).
    // A missing file opened kReadOnly is no failure: there is nothing to read.
    bool Open(const DictionaryImage& fresh);
    // False when the file is refused or the lock cannot be had (the object is closed).
    bool Begin(const DictionaryImage& fresh);
    // *bytesRead (if given) receives how many bytes reached image, also on failure.
    bool Read(DictionaryImage& image, unsigned* bytesRead = nullptr);
    bool Write(const DictionaryImage& image);
    // Bytes 30-31 only; the file must hold a whole image.
    bool WriteSpeed(int32_t speed);
    void End();
    void Close();
    // The file's size as Begin found it (after filling), or -1.
    int64_t Size() const { return m_size; }

    // Times Begin opens the file again because the name gives another before it gives up.
    static constexpr int kMaxReopenings = 20;

private:
    void Fail(DictionaryFault fault, int error, std::string cause = std::string());
    // Whether path still gives the open file whose status is open.
    bool NamesOpenFile(const struct stat& open) const;
    LockMode Around() const { return m_locked ? LOCK_NONE : LOCK_AROUND; }
    bool WriteWhole(const DictionaryImage& image);

    CRetryFile& m_file;
    std::string m_path;
    DictionaryFailures& m_failures;
    DictionaryOpen m_how;
    bool m_writable = true;  // not opened for reading only
    bool m_locked = false;
    bool m_readWhole = false;  // the last Read brought the whole file
    int64_t m_size = -1;       // of the file, as Begin found it
};

// A new file's content: no words and speed (its low 16 bits).
DictionaryImage FreshImage(int32_t speed);

// One locked transaction on the whole file at path: Open and Begin (a missing or empty
// file made a new one holding newSpeed), Read into image, then change(image); when
// change returns true, Write. The lock is held from the read to the write, so no other
// copy's write falls between them. Returns false when the image could not be read or not
// be written, or (kReadOnly) when there is no file or an empty one, which adds no failure.
bool UpdateDictionary(CRetryFile& file, const std::string& path, int32_t newSpeed,
                      DictionaryImage& image, const std::function<bool(DictionaryImage&)>& change,
                      DictionaryFailures& failures,
                      DictionaryOpen how = DictionaryOpen::kForWriting);
