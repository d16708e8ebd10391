#include "reading/AozoraNotation.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "core/Cp932.h"
#include "speech/ReadingConverter.h"

namespace {

constexpr unsigned kBar = 0x8162;          // ｜
constexpr unsigned kRubyOpen = 0x8173;     // 《
constexpr unsigned kRubyClose = 0x8174;    // 》
constexpr unsigned kNoteOpen = 0x816D;     // ［
constexpr unsigned kNoteClose = 0x816E;    // ］
constexpr unsigned kNoteMark = 0x8194;     // ＃
constexpr unsigned kMissingMark = 0x81A6;  // ※

class Text {
public:
    explicit Text(std::string_view text)
        : m_t(reinterpret_cast<const unsigned char*>(text.data())), m_n(text.size()) {}
    size_t Size() const { return m_n; }
    // As the conversion walks, except that a line break is never a character's second
    // byte: a notation never runs on past the end of its line.
    size_t Length(size_t p) const {
        const size_t length = CharacterLength(m_t, m_n, p);
        return length == 2 && (m_t[p + 1] == '\r' || m_t[p + 1] == '\n') ? 1 : length;
    }
    // The character at p: its two bytes as one number, or its byte.
    unsigned At(size_t p) const {
        if (p >= m_n) return 0;
        return Length(p) == 2 ? (unsigned(m_t[p]) << 8 | m_t[p + 1]) : m_t[p];
    }
    bool LineEnd(size_t p) const { return p >= m_n || m_t[p] == '\r' || m_t[p] == '\n'; }
    // The end of the character c found from p on the same line, or 0.
    size_t FindOnLine(size_t p, unsigned c) const {
        for (; !LineEnd(p); p += Length(p))
            if (At(p) == c) return p + Length(p);
        return 0;
    }
    // The end of the note that opens at p (［＃), nested notes inside, or 0.
    size_t NoteEnd(size_t p) const {
        int depth = 0;
        for (; !LineEnd(p); p += Length(p)) {
            if (At(p) == kNoteOpen) ++depth;
            if (At(p) == kNoteClose && --depth == 0) return p + 2;
        }
        return 0;
    }
    bool NoteOpensAt(size_t p) const { return At(p) == kNoteOpen && At(p + 2) == kNoteMark; }
    // The start of the line after the one p is on.
    size_t NextLine(size_t p) const {
        while (!LineEnd(p)) ++p;
        if (p < m_n && m_t[p] == '\r') ++p;
        if (p < m_n && m_t[p] == '\n') ++p;
        return p;
    }
    // Whether the line from p is a rule: ten or more hyphens and nothing else.
    bool RuleAt(size_t p) const {
        size_t hyphens = 0;
        for (; !LineEnd(p); ++p) {
            if (m_t[p] == '-')
                ++hyphens;
            else if (m_t[p] != ' ')
                return false;
        }
        return hyphens >= 10;
    }
    std::string_view Slice(size_t start, size_t end) const {
        return {reinterpret_cast<const char*>(m_t + start), end - start};
    }

private:
    const unsigned char* m_t;
    size_t m_n;
};

bool IsKanji(unsigned c) {
    if (c == 0x8158 || c == 0x8159 || c == 0x815A || c == 0x8396) return true;  // 々〆〇ヶ
    return (c >= 0x889F && c <= 0x9FFC) || (c >= 0xE040 && c <= 0xEAA4) ||
           (c >= 0xED40 && c <= 0xEEFC) || (c >= 0xFA5C && c <= 0xFC4B);
}

// The explanation block: from the rule before the heading (or the heading) to the end of
// the rule after it (or the end of the text). Empty when there is no heading.
void FindExplanation(const Text& text, std::string_view bytes, size_t* start, size_t* end) {
    static const std::string kHeading =
        cp932::FromUtf8ToCp932("【テキスト中に現れる記号について】");
    *start = *end = SIZE_MAX;
    const size_t heading = bytes.find(kHeading);
    if (heading == std::string_view::npos) return;
    // The heading must start a character: count characters from the start of its line.
    size_t line = heading;
    while (line > 0 && bytes[line - 1] != '\n' && bytes[line - 1] != '\r') --line;
    size_t p = line;
    while (p < heading) p += text.Length(p);
    if (p != heading) return;
    *start = line;
    // A rule right before it, blank lines between, opens the block.
    for (size_t before = line; before > 0;) {
        size_t prev = before - 1;
        if (bytes[prev] == '\n' && prev > 0 && bytes[prev - 1] == '\r') --prev;
        while (prev > 0 && bytes[prev - 1] != '\n' && bytes[prev - 1] != '\r') --prev;
        if (text.RuleAt(prev)) {
            *start = prev;
            break;
        }
        if (!text.LineEnd(prev)) break;  // a line of text: no rule before
        before = prev;
    }
    for (size_t q = text.NextLine(heading); q < text.Size(); q = text.NextLine(q))
        if (text.RuleAt(q)) {
            *end = text.NextLine(q);
            return;
        }
    *end = text.Size();
}

}  // namespace

std::vector<PlacedReading> AozoraNotation(std::string_view bytes) {
    const Text text(bytes);
    std::vector<PlacedReading> marks;
    size_t blockStart = 0, blockEnd = 0;
    FindExplanation(text, bytes, &blockStart, &blockEnd);
    auto add = [&](size_t start, size_t end, std::string reading) {
        // A ruby whose base holds a note takes the note in.
        while (!marks.empty() && static_cast<size_t>(marks.back().start) >= start) marks.pop_back();
        marks.push_back(
            {static_cast<int32_t>(start), static_cast<int32_t>(end), std::move(reading)});
    };
    size_t bar = SIZE_MAX;       // a ｜ on this line that no ruby has taken
    size_t kanjiRun = SIZE_MAX;  // where the run of kanji before p starts
    for (size_t p = 0; p < text.Size();) {
        if (blockStart != SIZE_MAX && p >= blockStart && p < blockEnd) {
            add(blockStart, blockEnd, {});
            p = blockEnd;
            bar = kanjiRun = SIZE_MAX;
            continue;
        }
        const unsigned c = text.At(p);
        const size_t length = text.Length(p);
        if (text.LineEnd(p)) {
            bar = kanjiRun = SIZE_MAX;
            ++p;
            continue;
        }
        const size_t noteAt = c == kMissingMark && text.NoteOpensAt(p + 2) ? p + 2 : p;
        if (text.NoteOpensAt(noteAt)) {
            if (const size_t end = text.NoteEnd(noteAt)) {
                add(p, end, {});
                kanjiRun = SIZE_MAX;
                p = end;
                continue;
            }
        }
        if (c == kBar) {
            bar = p;
            kanjiRun = SIZE_MAX;
            p += length;
            continue;
        }
        if (c == kRubyOpen) {
            const size_t end = text.FindOnLine(p + length, kRubyClose);
            const size_t base = bar != SIZE_MAX ? bar : kanjiRun;
            if (end != 0 && base != SIZE_MAX) {
                const std::string_view ruby = text.Slice(p + length, end - 2);
                std::string reading(ruby.size() * 4 + 1, '\0');
                reading.resize(
                    ReadingByRules(ruby.data(), ruby.size(), reading.data(), reading.size()));
                add(base, end, std::move(reading));
                bar = kanjiRun = SIZE_MAX;
                p = end;
                continue;
            }
        }
        if (IsKanji(c)) {
            if (kanjiRun == SIZE_MAX) kanjiRun = p;
        } else {
            kanjiRun = SIZE_MAX;
        }
        p += length;
    }
    return marks;
}

std::vector<int32_t> AozoraHeadingPauses(std::string_view bytes) {
    static const std::string kHeading = cp932::FromUtf8ToCp932("見出し");
    static const std::string kHeadingEnd = cp932::FromUtf8ToCp932("見出し終わり");
    static const std::string kQuoteOpen = cp932::FromUtf8ToCp932("「");
    static const std::string kQuoteClose = cp932::FromUtf8ToCp932("」は");
    const Text text(bytes);
    std::vector<int32_t> pauses;
    std::vector<size_t> starts;  // the characters of this line so far
    for (size_t p = 0; p < text.Size();) {
        if (text.LineEnd(p)) {
            starts.clear();
            ++p;
            continue;
        }
        const size_t end = text.NoteOpensAt(p) ? text.NoteEnd(p) : 0;
        if (end == 0) {
            starts.push_back(p);
            p += text.Length(p);
            continue;
        }
        const std::string_view note = text.Slice(p + 4, end - 2);  // between ［＃ and ］
        if (note.ends_with(kHeadingEnd)) {
            pauses.push_back(static_cast<int32_t>(end));
        } else if (note.ends_with(kHeading) && note.starts_with(kQuoteOpen)) {
            const size_t close = note.rfind(kQuoteClose);
            const std::string_view heading =
                close == std::string_view::npos ? std::string_view{} : note.substr(2, close - 2);
            // The heading stands right before its note, from a character's start.
            const size_t from = p - std::min(p, heading.size());
            if (!heading.empty() && text.Slice(from, p) == heading &&
                std::find(starts.begin(), starts.end(), from) != starts.end())
                pauses.push_back(static_cast<int32_t>(from));
            pauses.push_back(static_cast<int32_t>(end));
        } else if (note.ends_with(kHeading)) {
            pauses.push_back(static_cast<int32_t>(p));
        }
        starts.push_back(p);
        p = end;
    }
    std::sort(pauses.begin(), pauses.end());
    pauses.erase(std::unique(pauses.begin(), pauses.end()), pauses.end());
    return pauses;
}
