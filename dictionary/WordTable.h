#pragma once
// The in-memory dictionary searched by the reading conversion: 14 built-in entries,
// then the dictionary file's entries, longest words first. A slot whose reading is
// empty ends the table.

constexpr int WORD_TABLE_CAPACITY = 1038;
constexpr int BUILTIN_WORD_COUNT = 14;
constexpr int MAX_WORD_BYTES = 8;       // the longest word, in code page 932 bytes
constexpr int MAX_READING_BYTES = 20;   // the longest reading
constexpr int WORD_FIELD_SIZE = 10;     // a word and at least one zero
constexpr int READING_FIELD_SIZE = 21;  // a reading and its zero

struct WordTable {
    char word[WORD_TABLE_CAPACITY][WORD_FIELD_SIZE];
    char reading[WORD_TABLE_CAPACITY][READING_FIELD_SIZE];

    // Start-up content: the built-in entries in slots 0 to 13, every other slot empty.
    void Reset();
    // Empties slots BUILTIN_WORD_COUNT onward.
    void ClearUserSlots();
    bool IsEmptySlot(int slot) const { return reading[slot][0] == 0; }
};

// Code page 932 bytes of the built-in words and readings, in slot order.
struct BuiltinWord {
    const char* word;
    const char* reading;
};
extern const BuiltinWord kBuiltinWords[BUILTIN_WORD_COUNT];
