#pragma once
// The records of the dictionary file as the word registration dialog stores and cleans
// them, and the registration of words into its free records: shared by the dialog, the
// list of unknown words and the terminal modes.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "dictionary/DictionaryFile.h"
#include "dictionary/RetryFile.h"

// The text of a field: its bytes before the first zero, at most size of them.
std::string DictionaryFieldText(const uint8_t* field, int size);
// Stores text into a field of size bytes, zeroed first: at most limit bytes of text (up
// to its first zero), cut between characters so that no lead byte loses its trail byte.
void StoreDictionaryField(uint8_t* field, int size, const std::string& text, int limit);

// The cleaning of one record on 登 録: out (a zeroed record) receives the word without
// spaces (0x20 and the full-width 0x81 0x40) and the reading with its single bytes other
// than the space and 0x30 to 0x7A (digits, Latin letters and the signs between them);
// double-byte characters are dropped from the reading. A field is scanned over its first
// MAX_WORD_BYTES / MAX_READING_BYTES bytes up to its first zero, and a lead byte in the
// last place counts as a single byte; no cleaned text ends with a lone lead byte.
void CleanDictionaryRecord(const uint8_t* record, uint8_t* out);

// Puts into current (the file as it is now) the records that mine changed from opened
// (the file as it was when mine was taken from it): word and reading, never the speed.
// Returns the records of those that current holds otherwise than opened did, another
// copy having changed them meanwhile; they keep current's content unless overwrite.
std::vector<int> MergeChangedRecords(DictionaryImage& current, const DictionaryImage& opened,
                                     const DictionaryImage& mine, bool overwrite);

// How a save of changed records ended.
enum class SaveOutcome { kSaved, kDeclined, kFailed };

// Saves the records that mine changed from opened into the file that access has open, in
// one locked transaction: the file read again, the changes merged in
// (MergeChangedRecords), finish applied to the result, and the result written. When
// another copy changed one of those records meanwhile, the lock is given back and
// overwrite is asked; true merges again with the user's records winning, false ends
// with kDeclined and nothing written.
SaveOutcome SaveChangedRecords(DictionaryFileAccess& access, const DictionaryImage& fresh,
                               const DictionaryImage& opened, const DictionaryImage& mine,
                               const std::function<bool()>& overwrite,
                               const std::function<void(DictionaryImage&)>& finish);

// Words written into the free records of the dictionary file.
struct WordEntry {
    std::string word;  // code page 932
    std::string reading;
};
struct RegisterResult {
    bool written = false;    // the file was read and written back
    int registered = 0;      // entries that went into records
    int withoutReading = 0;  // skipped: the word or the reading is empty once cleaned
    int withoutRoom = 0;     // skipped: no free record was left
    DictionaryFailures failures;
};

// Puts entries, in order, into the free records of image (records whose word and reading
// are both empty once cleaned), lowest first: each stored as the dialog stores a row and
// cleaned as 登 録 cleans it. Only words and readings change; written stays false.
RegisterResult PlaceWords(DictionaryImage& image, const std::vector<WordEntry>& entries);

// PlaceWords on the dictionary file at path (a missing one is made holding newSpeed).
// The whole image is read and written back, with the speed the file held; nothing else
// in it changes. The caller reloads the dictionary.
RegisterResult RegisterWords(CRetryFile& file, const std::string& path, int32_t newSpeed,
                             const std::vector<WordEntry>& entries);
