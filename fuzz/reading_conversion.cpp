// The reading conversion with any word table and any text: the reading is always
// zero-terminated inside its buffer, nothing else of the state is written, and the word
// index finds the same slot as the plain scan at every position.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "dictionary/WordTable.h"
#include "speech/ReadingConverter.h"
#include "speech/WordIndex.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

// The state between guard bytes, so that a write past the reading shows.
struct Guarded {
    unsigned char before[64];
    SpeechState state;
    unsigned char after[64];
};

}  // namespace

// Input: one byte n, then n word-table entries of (word length, word bytes, reading
// length, reading bytes) taken as far as the input goes, then the text.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static WordTable table;
    static WordIndex index;
    static Guarded guarded;
    table.Reset();
    size_t p = 0;
    const int entries = size > 0 ? data[p++] % 64 : 0;
    for (int e = 0; e < entries && p < size; ++e) {
        const int slot = BUILTIN_WORD_COUNT + e;
        const size_t wordLength = data[p++] % WORD_FIELD_SIZE;  // sometimes too long
        for (size_t i = 0; i < wordLength && p < size; ++i) table.word[slot][i] = char(data[p++]);
        const size_t readingLength = p < size ? data[p++] % READING_FIELD_SIZE : 0;
        for (size_t i = 0; i < readingLength && p < size; ++i)
            table.reading[slot][i] = char(data[p++]);
    }
    const char* text = reinterpret_cast<const char*>(data + p);
    const size_t length = size - p;

    std::memset(&guarded, 0xA5, sizeof guarded);
    ConvertTextToReading(guarded.state, table, index, text, length);
    for (unsigned char b : guarded.before) Check(b == 0xA5);
    for (unsigned char b : guarded.after) Check(b == 0xA5);
    const SpeechState& s = guarded.state;
    Check(s.readingLength >= 0 && s.readingLength <= READING_CAPACITY - 1);
    Check(strnlen(s.reading, READING_CAPACITY) == static_cast<size_t>(s.readingLength));
    uint32_t untouched;
    std::memset(&untouched, 0xA5, sizeof untouched);
    Check(std::memcmp(&s.speaking, &untouched, 4) == 0 &&
          std::memcmp(&s.cursor, &untouched, 4) == 0);

    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    for (size_t at = 0; at < length && at < MAX_SPOKEN_TEXT; ++at)
        Check(index.Find(bytes, length, at) == FindWordPlain(table, bytes, length, at));
    return 0;
}
