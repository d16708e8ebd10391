#include "reading/AutoKanji.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "reading/AozoraNotation.h"
#include "reading/MorphAnalyzer.h"
#include "reading/UnknownWords.h"
#include "speech/WordIndex.h"

namespace {

constexpr char kRubyOpen[] = "\x81\x73";  // 《

// The text the analyser is given: the author's readings taken out, a ruby replaced by
// its kana so that the words around it keep their context. origin gives, for every byte,
// its offset in the text, or -1 for a byte of a ruby.
struct AnalysedText {
    std::string bytes;
    std::vector<int32_t> origin;
};

AnalysedText WithoutNotation(std::string_view text, const std::vector<PlacedReading>& author) {
    AnalysedText out;
    out.bytes.reserve(text.size());
    out.origin.reserve(text.size() + 1);
    size_t p = 0;
    auto copy = [&](size_t end) {
        for (; p < end; ++p) {
            out.bytes.push_back(text[p]);
            out.origin.push_back(static_cast<int32_t>(p));
        }
    };
    for (const PlacedReading& placed : author) {
        copy(static_cast<size_t>(placed.start));
        const std::string_view mark = text.substr(p, static_cast<size_t>(placed.end) - p);
        const size_t open = mark.rfind(kRubyOpen);
        if (!placed.reading.empty() && open != std::string_view::npos && mark.size() >= open + 4) {
            const std::string_view ruby = mark.substr(open + 2, mark.size() - open - 4);
            out.bytes.append(ruby);
            out.origin.insert(out.origin.end(), ruby.size(), -1);
        }
        p = static_cast<size_t>(placed.end);
    }
    copy(text.size());
    out.origin.push_back(static_cast<int32_t>(text.size()));
    return out;
}

// Whether text[start, end) is all Latin letters (ASCII or full width).
bool IsLatinWord(std::string_view text, size_t start, size_t end) {
    const auto* t = reinterpret_cast<const unsigned char*>(text.data());
    for (size_t p = start; p < end;) {
        if ((t[p] >= 'A' && t[p] <= 'Z') || (t[p] >= 'a' && t[p] <= 'z')) {
            ++p;
        } else if (t[p] == 0x82 && p + 1 < end &&
                   ((t[p + 1] >= 0x60 && t[p + 1] <= 0x79) ||
                    (t[p + 1] >= 0x81 && t[p + 1] <= 0x9A))) {
            p += 2;
        } else {
            return false;
        }
    }
    return end > start;
}

// A particle ending in は or へ as it is pronounced: its last ﾊ or ﾍ read ﾜ or ｴ.
std::string ParticleReading(std::string_view surface, std::string reading) {
    if (surface.size() < 2 || reading.empty()) return {};
    const std::string_view last = surface.substr(surface.size() - 2);
    if (last == "\x82\xCD" && reading.back() == '\xCA') {  // は ﾊ
        reading.back() = '\xDC';                           // ﾜ
        return reading;
    }
    if (last == "\x82\xD6" && reading.back() == '\xCD') {  // へ ﾍ
        reading.back() = '\xB4';                           // ｴ
        return reading;
    }
    return {};
}

}  // namespace

ReadingAids AutomaticReadings(std::string_view text, const WordTable& table,
                              const MorphAnalyzer* analyzer, ReadingChoices choices) {
    ReadingAids aids;
    aids.pronounce = choices.pronounce;
    if (choices.autoKanji) aids.author = AozoraNotation(text);
    if (analyzer == nullptr || !analyzer->Available() || !(choices.autoKanji || choices.pronounce))
        return aids;

    auto index = std::make_unique<WordIndex>();
    const std::vector<bool> read = BytesReadByWords(text, table, *index, &aids.author);
    const std::vector<bool> unknown = UnknownCharacterStarts(text, read);
    const AnalysedText analysed = WithoutNotation(text, aids.author);
    for (const MorphToken& token : analyzer->Tokenize(analysed.bytes)) {
        if (token.reading.empty()) continue;
        // Only tokens of the text itself, in one piece.
        const int32_t first = analysed.origin[token.start];
        const int32_t last = analysed.origin[token.start + token.length - 1];
        if (first < 0 || last < 0 || static_cast<size_t>(last - first) != token.length - 1)
            continue;
        const size_t start = static_cast<size_t>(first);
        const size_t end = start + token.length;
        if (std::find(read.begin() + static_cast<std::ptrdiff_t>(start),
                      read.begin() + static_cast<std::ptrdiff_t>(end),
                      true) != read.begin() + static_cast<std::ptrdiff_t>(end))
            continue;
        std::string reading;
        const bool hasUnknown =
            std::find(unknown.begin() + static_cast<std::ptrdiff_t>(start),
                      unknown.begin() + static_cast<std::ptrdiff_t>(end),
                      true) != unknown.begin() + static_cast<std::ptrdiff_t>(end);
        if (choices.autoKanji && hasUnknown)
            reading = token.reading;
        else if (choices.pronounce && token.particle)
            reading = ParticleReading(text.substr(start, token.length), token.reading);
        else if (choices.pronounce && IsLatinWord(text, start, end))
            reading = token.reading;
        if (!reading.empty())
            aids.suggested.push_back(
                {static_cast<int32_t>(start), static_cast<int32_t>(end), std::move(reading)});
    }
    return aids;
}
