#pragma once
// Which string of half-width katakana sounds as which voice sample. Three constant
// tables, one per syllable length, matched longest first.
#include <cstddef>
#include <string>

constexpr int SYLLABLE_FIELD_SIZE = 5;
constexpr int SAMPLE_NAME_FIELD_SIZE = 10;

struct SyllableRow {
    char syllable[SYLLABLE_FIELD_SIZE];  // code page 932 bytes, zero-terminated
    char name[SAMPLE_NAME_FIELD_SIZE];   // "IDW_KA"
};

struct SyllableTable {
    const SyllableRow* rows;
    int count;
    int length;  // bytes of every syllable in the table
};

// The three-, two- and one-byte tables, in the order they are tried.
extern const SyllableTable kSyllableTables[3];

struct SyllableMatch {
    const char* name;  // sample name, or nullptr when nothing matched
    int length;        // bytes to move on: 3, 2 or 1 (1 when nothing matched)
};

// Matches the longest syllable at reading[position]. size is the size of the buffer
// that holds the reading: bytes at or past it are never read and count as zero.
SyllableMatch MatchSyllable(const char* reading, size_t size, size_t position);

// Whether reading holds at least one syllable that sounds (a reading of nothing but
// pauses and other bytes would be silence).
bool HasSpeakableMora(const std::string& reading);
