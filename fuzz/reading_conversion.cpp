// The reading conversion with any word table and any text, plain and with the readings
// placed by 「漢字を自動で読む」 (the Aozora Bunko notation of the text and suggestions
// taken from the input) and 「発音どおりに読む」: the reading is always zero-terminated
// inside its buffer, nothing else of the state is written, the spans of the reading's
// bytes run through the text in order, and the word index finds the same slot as the
// plain scan at every position.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "dictionary/WordTable.h"
#include "reading/AozoraNotation.h"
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

    // Suggestions at character starts, apart, with readings of half-width bytes.
    ReadingAids aids;
    aids.pronounce = true;
    aids.author = AozoraNotation(std::string_view(text, length));
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    for (size_t at = 0, k = 0; at < length && at < MAX_SPOKEN_TEXT; ++k) {
        const size_t step = CharacterLength(bytes, length, at);
        if (bytes[at] % 7 == 0) {
            const size_t end = std::min(length, at + step + bytes[at] % 5);
            aids.suggested.push_back({static_cast<int32_t>(at), static_cast<int32_t>(end),
                                      std::string(k % 23, static_cast<char>(0xB1 + k % 40))});
            at = end;
        } else {
            at += step;
        }
    }
    const ReadingAids* const uses[] = {nullptr, &aids};
    for (const ReadingAids* use : uses) {
        std::memset(&guarded, 0xA5, sizeof guarded);
        ConvertTextToReading(guarded.state, table, index, text, length, use);
        for (unsigned char b : guarded.before) Check(b == 0xA5);
        for (unsigned char b : guarded.after) Check(b == 0xA5);
        const SpeechState& s = guarded.state;
        Check(s.readingLength >= 0 && s.readingLength <= READING_CAPACITY - 1);
        Check(strnlen(s.reading, READING_CAPACITY) == static_cast<size_t>(s.readingLength));
        uint32_t untouched;
        std::memset(&untouched, 0xA5, sizeof untouched);
        Check(std::memcmp(&s.speaking, &untouched, 4) == 0 &&
              std::memcmp(&s.cursor, &untouched, 4) == 0);
        Check(s.textConverted >= 0 &&
              static_cast<size_t>(s.textConverted) <= std::min<size_t>(length, MAX_SPOKEN_TEXT));
        int32_t end = 0;
        for (int32_t i = 0; i < s.readingLength; ++i) {
            Check(s.source[i].start < s.source[i].end);
            if (i > 0 && s.source[i].start == s.source[i - 1].start) {
                Check(s.source[i].end == s.source[i - 1].end);
                continue;
            }
            Check(s.source[i].start == end);
            end = s.source[i].end;
        }
        Check(s.readingLength == 0 || end == s.textConverted);
    }

    for (size_t at = 0; at < length && at < MAX_SPOKEN_TEXT; ++at)
        Check(index.Find(bytes, length, at) == FindWordPlain(table, bytes, length, at));
    return 0;
}
