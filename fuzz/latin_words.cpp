// The Latin reader on any dictionary bytes and any text: the three readers take what
// parses and drop the rest, every reading is half-width katakana, and the readings placed
// in a text lie inside it, in order, never overlapping, never on a byte the table reads.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "reading/CmuDictionary.h"
#include "reading/LatinWords.h"
#include "reading/LetterToSound.h"
#include "reading/SkkDictionary.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

bool IsReading(const std::string& reading) {
    for (const char c : reading) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0xA6 || b > 0xDF) return false;
    }
    return true;
}

// The same fixed dictionaries for the text half of the input.
std::unique_ptr<LatinWords> Fixed() {
    return std::make_unique<LatinWords>(
        SkkDictionary("server /\xa5\xb5\xa1\xbc\xa5\xd0\xa1\xbc/\nwi /Wisconsin/\xa5\xa6/\n"),
        CmuDictionary(
            "(\"nasa\" nil (((n ae) 1) ((s ax) 0)))\n(\"wifi\" n (((w ay) 1) ((f ay) 1)))\n"),
        LetterToSound("((a (((ae1 1) ae1))) (b (((b 1) b))) (c ((n.name is e) (((s 1) s)) "
                      "(((k 1) k)))) (x (((k-s 1) k-s))))"));
}

}  // namespace

// Input: one byte that picks what the rest is: a dictionary file of each kind (then
// words are read with it), or a text the fixed dictionaries read.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::string words[] = {"server",           "Wi-Fi", "NASA", "USB", "abcx", "GitHub",
                                 rest.substr(0, 200)};
    switch (data[0] % 4) {
        case 0: {
            const LatinWords latin(SkkDictionary(rest), CmuDictionary{}, LetterToSound{});
            for (const std::string& w : words) Check(IsReading(latin.Reading(w)));
            break;
        }
        case 1: {
            const CmuDictionary cmu(rest);
            for (const std::string& w : words) cmu.Phones(w);
            const LatinWords latin(SkkDictionary{}, CmuDictionary(rest), LetterToSound{});
            for (const std::string& w : words) Check(IsReading(latin.Reading(w)));
            break;
        }
        case 2: {
            // Read at once, or by letter where lines start letters.
            LetterToSound rules = (data[0] & 0x40) != 0 ? LetterToSound(DataFile(rest))
                                                        : LetterToSound(std::string_view(rest));
            const LatinWords latin(SkkDictionary{}, CmuDictionary{}, std::move(rules));
            for (const std::string& w : words) Check(IsReading(latin.Reading(w)));
            break;
        }
        default: {
            static const std::unique_ptr<LatinWords> fixed = Fixed();
            Check(IsReading(fixed->Reading(rest)));
            // Every third byte read by a word of the table.
            std::vector<bool> read(rest.size());
            for (size_t i = 0; i < read.size(); i += 3) read[i] = (data[0] & 0x80) != 0;
            static SharedLatinWords shared(Fixed());
            std::vector<PlacedReading> placed;
            PlaceLatinReadings(rest, read, shared, placed);
            int32_t end = 0;
            for (const PlacedReading& r : placed) {
                Check(r.start >= end && r.end > r.start &&
                      static_cast<size_t>(r.end) <= rest.size());
                Check(IsReading(r.reading) && !r.reading.empty());
                for (int32_t i = r.start; i < r.end; ++i) Check(!read[static_cast<size_t>(i)]);
                end = r.end;
            }
            break;
        }
    }
    return 0;
}
