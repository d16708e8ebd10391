// The number reader on any text, at every character start and with the text cut short
// after it, as the converter calls it: it reads no byte past the text it is given, its
// reading fits its buffer and holds only half-width katakana, and it reads something
// exactly when it says it did. Then the whole conversion as pronounced, whose reading
// stays zero-terminated inside its buffer.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "dictionary/WordTable.h"
#include "speech/NumberReading.h"
#include "speech/ReadingConverter.h"
#include "speech/WordIndex.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static WordTable table;
    static WordIndex index;
    static SpeechState state;
    table.Reset();
    const size_t n = size < MAX_SPOKEN_TEXT ? size : MAX_SPOKEN_TEXT;
    // A copy of exactly the text, so that a read past its end shows.
    std::vector<unsigned char> text(data, data + n);
    NumberReading number;
    for (size_t p = 0, before = 0; p < n;) {
        // The whole text, and cuts where a word or a suggestion could start.
        for (size_t cut : {n, p + 1, p + 2, p + 3, p + 5, p + 8}) {
            if (cut > n) continue;
            const size_t length = number.Read(text.data(), cut, p, before);
            Check(length <= cut - p);
            Check(number.Length() <= NumberReading::kCapacity);
            Check((length == 0) == (number.Length() == 0));
            for (size_t i = 0; i < number.Length(); ++i) {
                const auto b = static_cast<unsigned char>(number.Bytes()[i]);
                Check(b >= 0xA6 && b <= 0xDF);
            }
        }
        before = p;
        p += CharacterLength(text.data(), n, p);
    }

    ReadingAids aids;
    aids.pronounce = true;
    ConvertTextToReading(state, table, index, reinterpret_cast<const char*>(text.data()), n, &aids);
    Check(state.readingLength >= 0 && state.readingLength <= READING_CAPACITY - 1);
    Check(strnlen(state.reading, READING_CAPACITY) == static_cast<size_t>(state.readingLength));
    return 0;
}
