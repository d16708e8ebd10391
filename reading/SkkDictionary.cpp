#include "reading/SkkDictionary.h"

#include <algorithm>
#include <optional>

#include "reading/MorphAnalyzer.h"
#include "reading/SortedLines.h"

namespace {

// The UTF-8 katakana of one candidate in EUC-JP, or empty when it holds anything but
// katakana, the long vowel mark and the middle dot (which is dropped).
std::string KatakanaCandidate(std::string_view euc) {
    std::string utf8;
    bool kana = false;
    for (size_t p = 0; p < euc.size(); p += 2) {
        if (p + 1 >= euc.size()) return {};
        const auto lead = static_cast<unsigned char>(euc[p]);
        const auto trail = static_cast<unsigned char>(euc[p + 1]);
        char32_t c = 0;
        if (lead == 0xA5 && trail >= 0xA1 && trail <= 0xF6) {
            c = 0x30A1 + (trail - 0xA1);
            kana = true;
        } else if (lead == 0xA1 && trail == 0xBC) {
            c = 0x30FC;  // ー
        } else if (lead == 0xA1 && trail == 0xA6) {
            continue;  // ・ between the words of a name
        } else {
            return {};
        }
        // Three-byte UTF-8 (U+30A1..U+30FC).
        utf8 += static_cast<char>(0xE0 | (c >> 12));
        utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        utf8 += static_cast<char>(0x80 | (c & 0x3F));
    }
    return kana ? utf8 : std::string();
}

// Whether a candidate spells a Latin word other than (and longer than) key: an
// abbreviation's expansion.
bool IsExpansion(std::string_view candidate, std::string_view key) {
    if (candidate.size() <= key.size()) return false;
    return std::all_of(candidate.begin(), candidate.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == ' ' || c == '-';
    });
}

constexpr std::string_view kWithoutOkurigana = ";; okuri-nasi entries.";

// The key of an entry line `key /candidates/`; nothing for a comment or another line.
std::optional<std::string_view> KeyOf(std::string_view line) {
    const size_t space = line.find(' ');
    if (line.empty() || line[0] == ';' || space == std::string_view::npos || space == 0 ||
        space + 1 >= line.size() || line[space + 1] != '/')
        return std::nullopt;
    return line.substr(0, space);
}

bool Less(std::string_view a, std::string_view b) {
    return a < b;  // as unsigned bytes, the order of the file
}

}  // namespace

SkkDictionary::SkkDictionary(DataFile file) : m_file(std::move(file)) {
    const std::string_view all = m_file.Bytes();
    // The entries with okurigana come first, in another order.
    const size_t marker = all.find(kWithoutOkurigana);
    if (marker != std::string_view::npos) {
        const size_t eol = all.find('\n', marker);
        m_begin = eol == std::string_view::npos ? all.size() : eol + 1;
    }
    for (size_t p = m_begin; p < all.size() && !m_any;) {
        const std::string_view line = sorted_lines::LineAt(all, p, all.size());
        m_any = KeyOf(line).has_value();
        p += line.size() + 1;
    }
}

std::string SkkDictionary::Reading(std::string_view word) const {
    const std::string_view all = m_file.Bytes();
    const std::optional<std::string_view> line =
        sorted_lines::Find(all, m_begin, all.size(), word, KeyOf, Less);
    if (!line) return {};
    std::string_view rest = line->substr(word.size() + 1);
    if (!rest.empty() && rest.back() == '\r') rest.remove_suffix(1);
    // "/a/b/c/": candidates between slashes.
    for (size_t p = 1; p < rest.size();) {
        size_t slash = rest.find('/', p);
        if (slash == std::string_view::npos) slash = rest.size();
        std::string_view candidate = rest.substr(p, slash - p);
        candidate = candidate.substr(0, candidate.find(';'));
        if (IsExpansion(candidate, word)) return {};
        const std::string katakana = KatakanaCandidate(candidate);
        if (!katakana.empty()) return HalfWidthReading(katakana);
        p = slash + 1;
    }
    return {};
}
