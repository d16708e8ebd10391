// The unknown words of any text, with MeCab when it loads: every word is 1 to
// MAX_WORD_BYTES bytes cut at a character and stands in the text, counts add up to no
// more than the text could hold, readings are half-width katakana of at most
// MAX_READING_BYTES bytes, and the tokens lie inside the text in order. The lent
// suggestions leave the word table as it was.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "core/Cp932.h"
#include "dictionary/WordTable.h"
#include "reading/AutoKanji.h"
#include "reading/MorphAnalyzer.h"
#include "reading/UnknownWords.h"
#include "speech/ReadingConverter.h"
#include "speech/WordIndex.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

bool IsHalfWidthKana(unsigned char b) {
    return b >= 0xA6 && b <= 0xDF;
}

}  // namespace

// Input: one byte n, then n user words of (length, bytes) as far as the input goes,
// each read ｱ, then the text.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static MorphAnalyzer analyzer;
    static WordTable table;
    static WordTable copy;
    static WordIndex index;
    table.Reset();
    size_t p = 0;
    const int entries = size > 0 ? data[p++] % 16 : 0;
    for (int e = 0; e < entries && p < size; ++e) {
        const int slot = BUILTIN_WORD_COUNT + e;
        const size_t length = data[p++] % (MAX_WORD_BYTES + 1);
        for (size_t i = 0; i < length && p < size; ++i) table.word[slot][i] = char(data[p++] | 1);
        table.reading[slot][0] = '\xB1';
    }
    const std::string_view text(reinterpret_cast<const char*>(data) + p, size - p);

    size_t end = 0;
    for (const MorphToken& t : analyzer.Tokenize(text)) {
        Check(t.start >= end && t.length > 0 && t.start + t.length <= text.size());
        end = t.start + t.length;
        for (unsigned char b : t.reading) Check(IsHalfWidthKana(b));
    }
    const MorphAnalyzer* const analyzers[] = {&analyzer, nullptr};
    for (const MorphAnalyzer* a : analyzers) {
        for (const UnknownWord& w : FindUnknownWords(text, table, index, a)) {
            Check(!w.word.empty() && w.word.size() <= static_cast<size_t>(MAX_WORD_BYTES));
            Check(cp932::CutAtCharacter(reinterpret_cast<const uint8_t*>(w.word.data()),
                                        w.word.size(), w.word.size()) == w.word.size());
            Check(text.find(w.word) != std::string_view::npos);
            Check(w.count >= 1 && static_cast<size_t>(w.count) * 2 <= text.size());
            Check(w.reading.size() <= static_cast<size_t>(MAX_READING_BYTES));
            for (unsigned char b : w.reading) Check(IsHalfWidthKana(b));
        }
    }
    std::memcpy(&copy, &table, sizeof table);
    // The placed readings lie in the text, in order, apart; the table is never touched.
    const ReadingAids aids = AutomaticReadings(text, table, &analyzer, {true, true});
    Check(std::memcmp(&copy, &table, sizeof table) == 0);
    for (const std::vector<PlacedReading>* list : {&aids.author, &aids.suggested}) {
        int32_t last = 0;
        for (const PlacedReading& placed : *list) {
            Check(placed.start >= last && placed.end > placed.start &&
                  static_cast<size_t>(placed.end) <= text.size());
            last = placed.end;
        }
    }
    for (size_t i = 0; i < aids.pauses.size(); ++i)
        Check(aids.pauses[i] >= 0 && static_cast<size_t>(aids.pauses[i]) <= text.size() &&
              (i == 0 || aids.pauses[i] > aids.pauses[i - 1]));
    // The conversion with them: one zero-terminated reading in its buffer.
    static SpeechState state;
    ConvertTextToReading(state, table, index, text.data(), text.size(), &aids);
    Check(state.readingLength >= 0 && state.readingLength < READING_CAPACITY &&
          strnlen(state.reading, READING_CAPACITY) == static_cast<size_t>(state.readingLength));
    return 0;
}
