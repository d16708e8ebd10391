#pragma once
// The records of the dictionary file as the word registration dialog stores and cleans
// them, and the registration of words into its free records: shared by the dialog, the
// list of unknown words and the terminal modes.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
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

// Whether a record holds no entry: its word and its reading are both empty once cleaned.
bool IsFreeRecord(const uint8_t* record);

// A record that this copy changed and another copy changed too since it was read: what
// the file holds there now (lost when it is overwritten) and what this copy has there
// (not written when the file's is kept). Word and reading, 30 bytes each.
struct RecordConflict {
    int record = 0;
    uint8_t theirs[DICTIONARY_SPEED_OFFSET] = {};
    uint8_t mine[DICTIONARY_SPEED_OFFSET] = {};
    bool operator==(const RecordConflict&) const = default;
};

// What MergeChangedRecords did beside putting records in.
struct RecordMerge {
    // Records whose content another copy changed meanwhile and that were kept as they
    // are now (not in overwrite).
    std::vector<RecordConflict> conflicts;
    // New words whose record another copy had taken meanwhile, and the free record each
    // went into instead: (record typed into, record written).
    std::vector<std::pair<int, int>> moved;
};

// Puts into current (the file as it is now) the records that mine changed from opened
// (the file as it was when mine was taken from it): word and reading, never the speed.
// A record that current holds as opened did takes mine's. Of the others, another copy
// having changed them meanwhile:
// - a new word (the record was free when read) goes into the lowest free record of
//   current instead, unless current holds that entry already; with no free record left
//   it is a conflict;
// - a record current has freed takes mine's (nothing is lost); one that mine leaves
//   free stays as current has it;
// - any other is a conflict: it takes mine's when overwrite holds it (the same record
//   with the same content of current), else it keeps current's and is returned.
RecordMerge MergeChangedRecords(DictionaryImage& current, const DictionaryImage& opened,
                                const DictionaryImage& mine,
                                const std::vector<RecordConflict>& overwrite = {});

// How a save of changed records ended.
enum class SaveOutcome { kSaved, kDeclined, kFailed };

// The user's answer to conflicts: mine written over them, the file's content kept there
// (the rest of the changes written), or nothing written.
enum class ConflictAnswer { kOverwrite, kKeepTheirs, kCancel };

// Saves the records that mine changed from opened into the file that access has open, in
// one locked transaction: the file read again, the changes merged in
// (MergeChangedRecords), finish applied to the result, and the result written. When
// another copy changed some of those records meanwhile, the lock is given back and ask is
// asked about the ones not asked about before; then the file is read and merged again
// with its answers. kCancel ends with kDeclined and nothing written.
SaveOutcome SaveChangedRecords(
    DictionaryFileAccess& access, const DictionaryImage& fresh, const DictionaryImage& opened,
    const DictionaryImage& mine,
    const std::function<ConflictAnswer(const std::vector<RecordConflict>&)>& ask,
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
