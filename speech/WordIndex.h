#pragma once
// First-match word lookup in a WordTable: the first slot, scanning from slot 0 and
// stopping at the first empty slot, whose word equals the text at a position.
//
// A plain scan costs one comparison per filled slot at every byte of text; with a
// full table that is over four million comparisons for 4000 bytes. WordIndex gives the
// same slot for every text and position in at most eight hash probes: the words of
// the table are kept by (length, bytes) with the lowest slot of each word, and a
// position takes the lowest slot over the eight word lengths.
//
// The index is a copy: it answers for the table it was last built from. Refresh()
// compares the table with a snapshot (a plain memory comparison, a few microseconds)
// and rebuilds when they differ, so writers of the table (the dictionary loader, tests)
// never need to tell it anything. ConvertTextToReading refreshes the index it is given
// at the start of every conversion.
//
// A slot whose word is empty or longer than MAX_WORD_BYTES (no zero within its first
// MAX_WORD_BYTES + 1 bytes) matches nothing: an empty word would match everywhere
// without moving the conversion on.
#include <cstddef>
#include <cstdint>

#include "dictionary/WordTable.h"

// Bytes of a slot's word, 0 for a slot that can never match.
int WordLength(const WordTable& table, int slot);

// The reference scan: the first matching slot, or -1. text holds size bytes; bytes at or
// past size count as zero (and no word holds a zero byte, so no word matches across it).
int FindWordPlain(const WordTable& table, const unsigned char* text, size_t size, size_t position);

class WordIndex {
public:
    WordIndex();
    // Builds the index from table unconditionally.
    void Build(const WordTable& table);
    // Builds the index when table differs from the one it was last built from.
    void Refresh(const WordTable& table);
    // Same result as FindWordPlain on the table of the last Build or Refresh.
    int Find(const unsigned char* text, size_t size, size_t position) const;
    // Length of the word of a slot that Find returned.
    int LengthOf(int slot) const { return m_wordLength[slot]; }

private:
    static constexpr int kBuckets = 4096;  // power of two, over twice the slot count
    struct Entry {
        uint64_t bytes;  // the word's bytes, first byte lowest
        int16_t slot;    // lowest slot holding this word
        uint8_t length;  // 0 = empty entry
    };
    static uint32_t Hash(uint64_t bytes, int length);
    void Insert(uint64_t bytes, int length, int slot);

    Entry m_entries[kBuckets];
    uint8_t m_wordLength[WORD_TABLE_CAPACITY];
    bool m_firstByte[256];       // some word starts with this byte
    uint8_t m_pairs[65536 / 8];  // bit set: some word of two or more bytes starts so
    unsigned m_lengths;          // bit L set: some word has L bytes
    int m_maxLength;
    bool m_built;
    WordTable m_snapshot;
};
