#include "reading/AutoKanji.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/Cp932.h"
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

// Bytes of the mora at i of a half-width reading: a kana with the ﾞ or ﾟ after it.
size_t MoraLength(std::string_view reading, size_t i) {
    size_t n = 1;
    while (i + n < reading.size() && (reading[i + n] == '\xDE' || reading[i + n] == '\xDF')) ++n;
    return n;
}

// A word's reading as a listener hears it: spelt (its kana as written, or the
// dictionary's reading of a word in kanji) with the sounds where the analyser's
// pronunciation differs from it in a way that is heard: ﾊ said ﾜ and ﾍ said ｴ
// (こんにちは, または, 東京へ), and the verb いう said ﾕｳ (という). Long vowels (ﾄｳｷｮｳ
// said ﾄｰｷｮｰ) and ｦ said ｵ sound alike in our morae and keep the spelling.
std::string HeardReading(const std::string& spelt, const MorphToken& token) {
    static constexpr std::string_view kIu = "\xB2\xB3";  // ｲｳ
    const std::string_view said = token.pronunciation;
    if (said == spelt && !token.verb) return spelt;
    if (token.verb && std::string_view(spelt).ends_with(kIu) && said.ends_with(kIu))
        return spelt.substr(0, spelt.size() - 2) + "\xD5\xB3";  // ﾕｳ
    // Mora by mora; morae of another number are not compared.
    std::string out;
    size_t i = 0, j = 0;
    for (; i < spelt.size() && j < said.size();) {
        const std::string_view written = std::string_view(spelt).substr(i, MoraLength(spelt, i));
        const std::string_view heard = said.substr(j, MoraLength(said, j));
        if ((written == "\xCA" && heard == "\xDC") ||  // ﾊ ﾜ
            (written == "\xCD" && heard == "\xB4") ||  // ﾍ ｴ
            (written == "\xB2" && heard == "\xD5"))    // ｲ ﾕ (いう ﾕｳ)
            out += heard;
        else
            out += written;
        i += written.size(), j += heard.size();
    }
    return i == spelt.size() && j == said.size() ? out : spelt;
}

// Whether a word of kana may be heard otherwise than it is spelt (a quick test before
// HeardReading; the analyser gives a word of kana the reading it is spelt with): its
// pronunciation differs from its reading, it is the verb いう, or a particle ending in
// は or へ.
bool MaySoundOtherwise(const MorphToken& token, std::string_view surface) {
    if (token.pronunciation != token.reading) return true;
    if (token.verb) return std::string_view(token.reading).ends_with("\xB2\xB3");  // ｲｳ
    return token.particle && (surface.ends_with("\x82\xCD") || surface.ends_with("\x82\xD6"));
}

// The kana of text's bytes as the dictionary file stores readings, when every character
// is a hiragana, a full-width katakana or ー; empty otherwise.
std::string SpeltKana(std::string_view bytes) {
    return HalfWidthReading(cp932::FromCp932ToUtf8(bytes));
}

constexpr std::string_view kRepeatMark = "\x81\x58";  // 々

// Whether tokens[i] is a 々 that the analyser reads as a word of its own: it knows no
// word with it (村々 and 民主々義 in the IPA dictionary; 人々 and 時々 it knows).
bool IsLoneRepeatMark(const std::vector<MorphToken>& tokens, size_t i, std::string_view bytes) {
    return i < tokens.size() && tokens[i].length == 2 && tokens[i].reading.empty() &&
           bytes.substr(tokens[i].start, 2) == kRepeatMark;
}

// Whether the lone 々 tokens[i] comes right after a word of one character, whose reading
// it repeats (村々 ﾑﾗﾑﾗ): the analyser would read 村村 as two other words.
bool RepeatsWordBefore(const std::vector<MorphToken>& tokens, size_t i) {
    return i > 0 && tokens[i - 1].length == 2 && tokens[i - 1].start + 2 == tokens[i].start &&
           !tokens[i - 1].reading.empty();
}

// Replaces in analysed.bytes the other lone 々 by the kanji they repeat, so that a second
// analysis reads the whole word (民主々義 ﾐﾝｼｭｼｭｷﾞ): a run of k marks after k kanji
// repeats them (部分々々), any other run the kanji just before it. Both take the same two
// bytes, so every byte keeps its place. True when anything was replaced.
// The reading of a native word said again after 々, with the first sound voiced as
// the second half of such a word is (神々 ｶﾐｶﾞﾐ, 星々 ﾎｼﾎﾞｼ, 木々 ｷｷﾞ): a first kana of
// the k, s, t or h rows, and nothing voiced in the word already (山々 ﾔﾏﾔﾏ, 国々 take
// it; 少々 ｼｮｳｼｮｳ does not). A reading that sounds Sino-Japanese (a small ｬｭｮ, or
// ending in ﾝ ｳ ｲ ﾂ ｸ ﾁ: 再々 ｻｲｻｲ) is said again unchanged.
std::string RepeatedReading(const std::string& reading) {
    if (reading.empty()) return reading;
    const auto first = static_cast<unsigned char>(reading.front());
    const bool voiceable = (first >= 0xB6 && first <= 0xC4) || (first >= 0xCA && first <= 0xCE);
    const bool voiced = reading.find_first_of("\xDE\xDF") != std::string::npos;
    const bool small = reading.find_first_of("\xAC\xAD\xAE") != std::string::npos;
    const bool sino =
        std::string_view("\xDD\xB3\xB2\xC2\xB8\xC1").find(reading.back()) != std::string_view::npos;
    if (!voiceable || voiced || small || sino) return reading;
    return reading.substr(0, 1) + '\xDE' + reading.substr(1);
}

bool RepeatKanji(AnalysedText& analysed, const std::vector<MorphToken>& tokens) {
    std::string& t = analysed.bytes;
    auto lone = [&](size_t k) { return IsLoneRepeatMark(tokens, k, t); };
    bool any = false;
    for (size_t i = 0; i < tokens.size() && !any; ++i) any = lone(i);
    if (!any) return false;
    const auto* bytes = reinterpret_cast<const unsigned char*>(t.data());
    std::vector<bool> starts(t.size() + 1, false);
    for (size_t p = 0; p < t.size(); p += std::max<size_t>(1, CharacterLength(bytes, t.size(), p)))
        starts[p] = true;
    auto kanjiAt = [&](size_t p) {
        return p < t.size() && t.size() - p >= 2 && starts[p] && bytes[p] >= 0x88 &&
               IsSilentWordCharacter(bytes[p], bytes[p + 1]);
    };
    bool replaced = false;
    for (size_t i = 0; i < tokens.size();) {
        if (!lone(i)) {
            ++i;
            continue;
        }
        size_t count = 1;
        while (lone(i + count) && tokens[i + count].start == tokens[i].start + 2 * count) ++count;
        if (count == 1 && RepeatsWordBefore(tokens, i)) {
            ++i;
            continue;
        }
        const size_t run = tokens[i].start;
        bool all = run >= 2 * count;
        for (size_t k = 0; all && k < count; ++k) all = kanjiAt(run - 2 * count + 2 * k);
        if (all || (run >= 2 && kanjiAt(run - 2))) {
            for (size_t k = 0; k < count; ++k) {
                const size_t from = all ? run - 2 * count + 2 * k : run - 2;
                t[run + 2 * k] = t[from];
                t[run + 2 * k + 1] = t[from + 1];
            }
            replaced = true;
        }
        i += count;
    }
    return replaced;
}

}  // namespace

ReadingAids AutomaticReadings(std::string_view text, const WordTable& table,
                              const MorphAnalyzer* analyzer, ReadingChoices choices,
                              SharedLatinWords* latin) {
    ReadingAids aids;
    aids.pronounce = choices.pronounce;
    if (choices.autoKanji) aids.author = AozoraNotation(text);
    if (choices.autoKanji && choices.pronounce) aids.pauses = AozoraHeadingPauses(text);
    const bool analyse = analyzer != nullptr && analyzer->Available();
    const bool latinWords = choices.pronounce && latin != nullptr;
    if (!(analyse && (choices.autoKanji || choices.pronounce)) && !latinWords) return aids;

    auto index = std::make_unique<WordIndex>();
    const std::vector<bool> read = BytesReadByWords(text, table, *index, &aids.author);
    const std::vector<bool> unknown = UnknownCharacterStarts(text, read);
    AnalysedText analysed = WithoutNotation(text, aids.author, choices.pronounce);
    std::vector<MorphToken> tokens =
        analyse ? analyzer->Tokenize(analysed.bytes) : std::vector<MorphToken>();
    if (analyse && choices.autoKanji && choices.pronounce && RepeatKanji(analysed, tokens))
        tokens = analyzer->Tokenize(analysed.bytes);
    for (size_t i = 0; i < tokens.size(); ++i) {
        const MorphToken& token = tokens[i];
        if (token.reading.empty() && choices.autoKanji && choices.pronounce &&
            IsLoneRepeatMark(tokens, i, analysed.bytes) && RepeatsWordBefore(tokens, i)) {
            // 々 after a word of one kanji read as suggested: that reading again.
            const int32_t at = analysed.from[token.start];
            if (at >= 0 && !aids.suggested.empty() && aids.suggested.back().end == at &&
                !AnyIn(read, static_cast<size_t>(at), static_cast<size_t>(at) + 2))
                aids.suggested.push_back(
                    {at, at + 2, RepeatedReading(aids.suggested.back().reading)});
            continue;
        }
        if (token.reading.empty()) continue;
        // Only tokens of the text itself.
        const auto first = analysed.from.begin() + static_cast<std::ptrdiff_t>(token.start);
        if (std::find(first, first + static_cast<std::ptrdiff_t>(token.length), -1) !=
            first + static_cast<std::ptrdiff_t>(token.length))
            continue;
        const size_t start = static_cast<size_t>(*first);
        const size_t end = static_cast<size_t>(analysed.to[token.start + token.length - 1]);
        if (AnyIn(read, start, end)) continue;
        const std::string_view surface = text.substr(start, end - start);
        std::string reading;
        if (choices.autoKanji && AnyIn(unknown, start, end)) {
            reading = choices.pronounce ? HeardReading(token.reading, token) : token.reading;
        } else if (choices.pronounce && MaySoundOtherwise(token, surface) &&
                   !SpeltKana(surface).empty()) {
            // A word of kana, read by the kana rules unless it is said otherwise.
            const std::string spelt = SpeltKana(surface);
            reading = HeardReading(spelt, token);
            if (reading == spelt && token.particle) reading = ParticleReading(surface, spelt);
            if (reading == spelt) reading.clear();
        } else if (choices.pronounce && IsLatinWord(text, start, end) &&
                   end - start > (static_cast<unsigned char>(text[start]) < 0x80 ? 1u : 2u)) {
            // The analyser's reading of a Latin word; a letter alone is left to its name
            // (Z ｾﾞｯﾄ, where the analyser has ｽﾞｨｰ).
            reading = token.reading;
        }
        if (!reading.empty())
            aids.suggested.push_back(
                {static_cast<int32_t>(start), static_cast<int32_t>(end), std::move(reading)});
    }
    if (latinWords) PlaceLatinReadings(text, read, *latin, aids.suggested);
    return aids;
}
