#include "reading/UnknownWords.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <unordered_map>
#include <unordered_set>

#include "core/Cp932.h"
#include "reading/MorphAnalyzer.h"
#include "speech/ReadingConverter.h"
#include "speech/WordIndex.h"

std::vector<bool> BytesReadByWords(std::string_view text, const WordTable& table, WordIndex& index,
                                   const std::vector<PlacedReading>* author) {
    index.Refresh(table);
    std::vector<bool> covered(text.size(), false);
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    auto cover = [&](size_t start, size_t end) {
        std::fill(covered.begin() + static_cast<std::ptrdiff_t>(start),
                  covered.begin() + static_cast<std::ptrdiff_t>(std::min(end, text.size())), true);
    };
    size_t next = 0;  // the next author's reading
    for (size_t p = 0; p < text.size();) {
        while (author != nullptr && next < author->size() &&
               static_cast<size_t>((*author)[next].start) < p)
            ++next;
        size_t limit = SIZE_MAX;
        if (author != nullptr && next < author->size()) {
            const PlacedReading& placed = (*author)[next];
            if (static_cast<size_t>(placed.start) == p) {
                cover(p, static_cast<size_t>(placed.end));
                p = static_cast<size_t>(placed.end);
                continue;
            }
            limit = static_cast<size_t>(placed.start);
        }
        const int slot = index.Find(bytes, text.size(), p);
        if (slot >= 0 && p + static_cast<size_t>(index.LengthOf(slot)) <= limit) {
            const size_t end = p + static_cast<size_t>(index.LengthOf(slot));
            cover(p, end);
            p = end;
            continue;
        }
        p += CharacterLength(bytes, text.size(), p);
    }
    return covered;
}

std::vector<bool> UnknownCharacterStarts(std::string_view text, const std::vector<bool>& covered) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    std::vector<bool> unknown(text.size(), false);
    for (size_t p = 0; p < text.size();) {
        if (cp932::IsLeadByte(bytes[p]) && p + 1 < text.size() &&
            cp932::IsTrailByte(bytes[p + 1])) {
            unknown[p] =
                !covered[p] && !covered[p + 1] && IsSilentWordCharacter(bytes[p], bytes[p + 1]);
            p += 2;
        } else {
            ++p;
        }
    }
    return unknown;
}

namespace {

struct Tally {
    int count = 0;
    size_t first = 0;
    std::map<std::string, int> readings;
};

class Collector {
public:
    explicit Collector(const WordTable& table) {
        for (int slot = 0; slot < WORD_TABLE_CAPACITY && !table.IsEmptySlot(slot); ++slot)
            m_registered.insert(
                std::string(table.word[slot], strnlen(table.word[slot], WORD_FIELD_SIZE)));
    }

    void Add(std::string word, const std::string& reading) {
        if (word.empty() || m_registered.count(word) != 0) return;
        auto [it, added] = m_tallies.try_emplace(std::move(word));
        if (added) it->second.first = m_order++;
        ++it->second.count;
        ++it->second.readings[reading];
    }

    std::vector<UnknownWord> Result() const {
        std::vector<std::pair<const std::string*, const Tally*>> sorted;
        sorted.reserve(m_tallies.size());
        for (const auto& [word, tally] : m_tallies) sorted.emplace_back(&word, &tally);
        std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
            if (a.second->count != b.second->count) return a.second->count > b.second->count;
            return a.second->first < b.second->first;
        });
        std::vector<UnknownWord> words;
        words.reserve(sorted.size());
        for (const auto& [word, tally] : sorted) {
            // The reading seen most often; a known reading beats none.
            const std::string* best = nullptr;
            int bestCount = 0;
            for (const auto& [reading, n] : tally->readings) {
                if (reading.empty()) continue;
                if (n > bestCount) best = &reading, bestCount = n;
            }
            words.push_back({*word, tally->count, best ? *best : std::string()});
        }
        return words;
    }

private:
    std::unordered_set<std::string> m_registered;
    std::unordered_map<std::string, Tally> m_tallies;
    size_t m_order = 0;
};

// The reading of a piece cut from a token: the analyser's reading of the piece alone,
// or empty when some part of it has none.
std::string PieceReading(const MorphAnalyzer& analyzer, std::string_view piece) {
    std::string reading;
    for (const MorphToken& token : analyzer.Tokenize(piece)) {
        if (token.reading.empty()) return {};
        reading += token.reading;
    }
    return reading;
}

bool HasUnknown(const std::vector<bool>& unknown, size_t start, size_t end) {
    return std::find(unknown.begin() + static_cast<std::ptrdiff_t>(start),
                     unknown.begin() + static_cast<std::ptrdiff_t>(end),
                     true) != unknown.begin() + static_cast<std::ptrdiff_t>(end);
}

// Adds the pieces of text[start, end) of at most MAX_WORD_BYTES bytes, cut at character
// boundaries, that hold an unknown character. reading belongs to the whole range.
void AddPieces(Collector& collector, std::string_view text, const std::vector<bool>& unknown,
               size_t start, size_t end, const std::string& reading,
               const MorphAnalyzer* analyzer) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const bool whole = end - start <= static_cast<size_t>(MAX_WORD_BYTES);
    while (start < end) {
        size_t length = cp932::CutAtCharacter(bytes + start, end - start, MAX_WORD_BYTES);
        if (length == 0) length = 1;
        if (HasUnknown(unknown, start, start + length)) {
            const std::string piece(text.substr(start, length));
            std::string pieceReading;
            if (whole)
                pieceReading = reading;
            else if (analyzer != nullptr)
                pieceReading = PieceReading(*analyzer, piece);
            if (pieceReading.size() > static_cast<size_t>(MAX_READING_BYTES)) pieceReading.clear();
            collector.Add(piece, pieceReading);
        }
        start += length;
    }
}

}  // namespace

bool IsSilentWordCharacter(unsigned char lead, unsigned char trail) {
    if (lead == 0x81) return trail >= 0x52 && trail <= 0x5A;  // ヽヾゝゞ〃仝々〆〇
    if (lead == 0x82) return false;                           // digits, letters, hiragana
    if (lead == 0x83) return trail >= 0x95;                   // ヵヶ and Greek
    return true;  // Cyrillic, box drawing, the NEC and IBM signs, every kanji
}

namespace {

void CollectUnknownWords(Collector& collector, std::string_view text, const WordTable& table,
                         WordIndex& index, const MorphAnalyzer* analyzer,
                         const std::vector<PlacedReading>* author) {
    const std::vector<bool> covered = BytesReadByWords(text, table, index, author);
    const std::vector<bool> unknown = UnknownCharacterStarts(text, covered);
    if (analyzer != nullptr && analyzer->Available()) {
        for (const MorphToken& token : analyzer->Tokenize(text)) {
            if (!HasUnknown(unknown, token.start, token.start + token.length)) continue;
            AddPieces(collector, text, unknown, token.start, token.start + token.length,
                      token.reading, analyzer);
        }
    } else {
        // Runs of unknown characters.
        for (size_t p = 0; p < text.size();) {
            if (!unknown[p]) {
                ++p;
                continue;
            }
            size_t end = p;
            while (end < text.size() && unknown[end]) end += 2;
            AddPieces(collector, text, unknown, p, std::min(end, text.size()), {}, nullptr);
            p = end;
        }
    }
}

}  // namespace

std::vector<UnknownWord> FindUnknownWords(std::string_view text, const WordTable& table,
                                          WordIndex& index, const MorphAnalyzer* analyzer,
                                          const std::vector<PlacedReading>* author) {
    Collector collector(table);
    CollectUnknownWords(collector, text, table, index, analyzer, author);
    return collector.Result();
}

std::vector<UnknownWord> FindUnknownWordsInPieces(const NextTextPiece& next, const WordTable& table,
                                                  WordIndex& index, const MorphAnalyzer* analyzer,
                                                  const PieceReadings& author) {
    Collector collector(table);
    std::string piece;
    while (next(piece)) {
        const std::vector<PlacedReading> placed =
            author ? author(piece) : std::vector<PlacedReading>();
        CollectUnknownWords(collector, piece, table, index, analyzer, author ? &placed : nullptr);
    }
    return collector.Result();
}
