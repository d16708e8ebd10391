#include "reading/AutoKanji.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "reading/AozoraNotation.h"
#include "reading/LatinWords.h"
#include "reading/MorphAnalyzer.h"
#include "reading/UnknownWords.h"
#include "speech/ReadingConverter.h"
#include "speech/WordIndex.h"

namespace {

constexpr char kRubyOpen[] = "\x81\x73";  // 《

// The text the analyser is given: the author's readings taken out, a ruby replaced by
// its kana so that the words around it keep their context, and (when latin is true)
// ASCII letters in their full-width form, the form the IPA dictionary knows Latin words
// by. For every byte, from and to give the bytes of the text it stands for; from is -1
// for a byte of a ruby.
struct AnalysedText {
    std::string bytes;
    std::vector<int32_t> from;
    std::vector<int32_t> to;
};

AnalysedText WithoutNotation(std::string_view text, const std::vector<PlacedReading>& author,
                             bool latin) {
    AnalysedText out;
    out.bytes.reserve(text.size());
    out.from.reserve(text.size());
    out.to.reserve(text.size());
    auto put = [&](char b, int32_t from, int32_t to) {
        out.bytes.push_back(b);
        out.from.push_back(from);
        out.to.push_back(to);
    };
    size_t p = 0;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    auto copy = [&](size_t end) {
        while (p < end) {
            const unsigned char b = bytes[p];
            const auto at = static_cast<int32_t>(p);
            const bool upper = b >= 'A' && b <= 'Z', lower = b >= 'a' && b <= 'z';
            if (latin && (upper || lower)) {
                // Ａ is 0x8260, ａ 0x8281.
                put('\x82', at, at + 1);
                put(static_cast<char>(upper ? 0x60 + (b - 'A') : 0x81 + (b - 'a')), at, at + 1);
                ++p;
                continue;
            }
            // A two-byte character whole: its second byte may look like a letter.
            for (const size_t next = p + std::max<size_t>(1, CharacterLength(bytes, end, p));
                 p < next; ++p)
                put(text[p], static_cast<int32_t>(p), static_cast<int32_t>(p + 1));
        }
    };
    for (const PlacedReading& placed : author) {
        copy(static_cast<size_t>(placed.start));
        const std::string_view mark = text.substr(p, static_cast<size_t>(placed.end) - p);
        const size_t open = mark.rfind(kRubyOpen);
        if (!placed.reading.empty() && open != std::string_view::npos && mark.size() >= open + 4)
            for (char b : mark.substr(open + 2, mark.size() - open - 4)) put(b, -1, -1);
        p = static_cast<size_t>(placed.end);
    }
    copy(text.size());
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

// Whether some flag of [start, end) is set.
bool AnyIn(const std::vector<bool>& flags, size_t start, size_t end) {
    return std::find(flags.begin() + static_cast<std::ptrdiff_t>(start),
                     flags.begin() + static_cast<std::ptrdiff_t>(end),
                     true) != flags.begin() + static_cast<std::ptrdiff_t>(end);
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
                              const MorphAnalyzer* analyzer, ReadingChoices choices,
                              SharedLatinWords* latin) {
    ReadingAids aids;
    aids.pronounce = choices.pronounce;
    if (choices.autoKanji) aids.author = AozoraNotation(text);
    const bool analyse = analyzer != nullptr && analyzer->Available();
    const bool latinWords = choices.pronounce && latin != nullptr;
    if (!(analyse && (choices.autoKanji || choices.pronounce)) && !latinWords) return aids;

    auto index = std::make_unique<WordIndex>();
    const std::vector<bool> read = BytesReadByWords(text, table, *index, &aids.author);
    const std::vector<bool> unknown = UnknownCharacterStarts(text, read);
    const AnalysedText analysed = WithoutNotation(text, aids.author, choices.pronounce);
    const std::vector<MorphToken> tokens =
        analyse ? analyzer->Tokenize(analysed.bytes) : std::vector<MorphToken>();
    for (const MorphToken& token : tokens) {
        if (token.reading.empty()) continue;
        // Only tokens of the text itself.
        const auto first = analysed.from.begin() + static_cast<std::ptrdiff_t>(token.start);
        if (std::find(first, first + static_cast<std::ptrdiff_t>(token.length), -1) !=
            first + static_cast<std::ptrdiff_t>(token.length))
            continue;
        const size_t start = static_cast<size_t>(*first);
        const size_t end = static_cast<size_t>(analysed.to[token.start + token.length - 1]);
        if (AnyIn(read, start, end)) continue;
        std::string reading;
        if (choices.autoKanji && AnyIn(unknown, start, end))
            reading = token.reading;
        else if (choices.pronounce && token.particle)
            reading = ParticleReading(text.substr(start, end - start), token.reading);
        else if (choices.pronounce && IsLatinWord(text, start, end))
            reading = token.reading;
        if (!reading.empty())
            aids.suggested.push_back(
                {static_cast<int32_t>(start), static_cast<int32_t>(end), std::move(reading)});
    }
    if (latinWords) PlaceLatinReadings(text, read, *latin, aids.suggested);
    return aids;
}
