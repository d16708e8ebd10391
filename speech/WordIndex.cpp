/*
 * Finds which table word starts at a position of the text; the lowest slot wins, even over a
 * longer word. FindWordPlain scans the slots in order, while WordIndex gets the same answer from a
 * hash of the words, with first-byte, byte-pair and length filters in front. Refresh must run
 * before Find whenever the table may have changed, as Find sees only what Build last stored.
 */
#include "speech/WordIndex.h"

#include <cstring>

namespace {

// The zero past the end equals no byte of a word, so a word that would run over the end of the
// text fails.
unsigned char ByteAt(const unsigned char* text, size_t size, size_t position) {
    return position < size ? text[position] : 0;
}

}  // namespace

int WordLength(const WordTable& table, int slot) {
    // Looks one byte past the limit to tell a full-length word from an overlong one, which counts
    // as 0 and is skipped by the searches.
    size_t length = strnlen(table.word[slot], MAX_WORD_BYTES + 1);
    return length <= MAX_WORD_BYTES ? static_cast<int>(length) : 0;
}

int FindWordPlain(const WordTable& table, const unsigned char* text, size_t size, size_t position) {
    for (int slot = 0; slot < WORD_TABLE_CAPACITY && !table.IsEmptySlot(slot); ++slot) {
        int length = WordLength(table, slot);
        if (length == 0) continue;
        int i = 0;
        while (i < length &&
               ByteAt(text, size, position + i) == static_cast<unsigned char>(table.word[slot][i]))
            ++i;
        if (i == length) return slot;
    }
    return -1;
}

WordIndex::WordIndex()
    : m_entries{},
      m_wordLength{},
      m_firstByte{},
      m_pairs{},
      m_lengths(0),
      m_maxLength(0),
      m_built(false) {}

uint32_t WordIndex::Hash(uint64_t bytes, int length) {
    uint64_t h = (bytes ^ (static_cast<uint64_t>(length) << 59)) * 0x9E3779B97F4A7C15ull;
    return static_cast<uint32_t>(h >> 52);  // 12 bits: kBuckets
}

void WordIndex::Insert(uint64_t bytes, int length, int slot) {
    // Linear probing: a taken entry sends the word on to the next, wrapping at the end. Find
    // follows the same path and stops at a free entry.
    for (uint32_t i = Hash(bytes, length);; i = (i + 1) & (kBuckets - 1)) {
        Entry& e = m_entries[i];
        if (e.length == 0) {
            e = {bytes, static_cast<int16_t>(slot), static_cast<uint8_t>(length)};
            return;
        }
        // Slots are inserted in increasing order, so the first one of a word stays.
        if (e.length == length && e.bytes == bytes) return;
    }
}

void WordIndex::Build(const WordTable& table) {
    std::memset(m_entries, 0, sizeof m_entries);
    std::memset(m_wordLength, 0, sizeof m_wordLength);
    std::memset(m_firstByte, 0, sizeof m_firstByte);
    std::memset(m_pairs, 0, sizeof m_pairs);
    m_lengths = 0;
    m_maxLength = 0;
    for (int slot = 0; slot < WORD_TABLE_CAPACITY && !table.IsEmptySlot(slot); ++slot) {
        int length = WordLength(table, slot);
        if (length == 0) continue;
        uint64_t bytes = 0;
        for (int i = 0; i < length; ++i)
            bytes |= static_cast<uint64_t>(static_cast<unsigned char>(table.word[slot][i]))
                     << (8 * i);
        m_wordLength[slot] = static_cast<uint8_t>(length);
        m_firstByte[bytes & 0xFF] = true;
        // One bit per pair of first bytes: "ab" packs to 0x6261, which is bit 1 of byte 0xC4C.
        if (length >= 2) m_pairs[(bytes & 0xFFFF) >> 3] |= 1 << (bytes & 7);
        m_lengths |= 1u << length;
        if (length > m_maxLength) m_maxLength = length;
        Insert(bytes, length, slot);
    }
    std::memcpy(&m_snapshot, &table, sizeof m_snapshot);
    m_built = true;
}

// Compares the whole table with the copy kept by Build, so a change to any byte of it rebuilds the
// index.
void WordIndex::Refresh(const WordTable& table) {
    if (!m_built || std::memcmp(&m_snapshot, &table, sizeof m_snapshot) != 0) Build(table);
}

int WordIndex::Find(const unsigned char* text, size_t size, size_t position) const {
    // Also turns away a position at or past the end, where ByteAt gives 0 and no word starts with
    // 0.
    if (!m_firstByte[ByteAt(text, size, position)]) return -1;
    int best = -1;
    uint64_t bytes = 0;
    for (int length = 1; length <= m_maxLength; ++length) {
        unsigned char b = ByteAt(text, size, position + length - 1);
        if (b == 0) break;  // no word holds a zero byte
        bytes |= static_cast<uint64_t>(b) << (8 * (length - 1));
        // No longer word starts with these two bytes: nothing more can match.
        if (length == 2 && !(m_pairs[(bytes & 0xFFFF) >> 3] & (1 << (bytes & 7)))) break;
        if (!(m_lengths & (1u << length))) continue;
        for (uint32_t i = Hash(bytes, length); m_entries[i].length != 0;
             i = (i + 1) & (kBuckets - 1)) {
            const Entry& e = m_entries[i];
            if (e.length == length && e.bytes == bytes) {
                // Matches of different lengths compete by slot: with "a" in slot 2 and "ab" in
                // slot 5, the text "abc" gives 2.
                if (best < 0 || e.slot < best) best = e.slot;
                break;
            }
        }
    }
    return best;
}
