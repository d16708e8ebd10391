#include "reading/SkkDictionary.h"

#include <algorithm>

#include "reading/MorphAnalyzer.h"

namespace {

bool IsKeyByte(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '\'';
}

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

}  // namespace

SkkDictionary::SkkDictionary(std::string bytes) : m_bytes(std::move(bytes)) {
    // Offsets are 32-bit; a larger file is no SKK dictionary.
    if (m_bytes.size() >= UINT32_MAX) m_bytes.clear();
    const std::string_view all(m_bytes);
    for (size_t line = 0; line < all.size();) {
        size_t end = all.find('\n', line);
        if (end == std::string_view::npos) end = all.size();
        const std::string_view text = all.substr(line, end - line);
        const size_t space = text.find(' ');
        if (space != std::string_view::npos && space > 0 && space + 1 < text.size() &&
            text[space + 1] == '/' &&
            std::all_of(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(space),
                        [](char c) { return IsKeyByte(static_cast<unsigned char>(c)); }))
            m_entries.push_back({static_cast<uint32_t>(line), static_cast<uint32_t>(space),
                                 static_cast<uint32_t>(line + space + 1),
                                 static_cast<uint32_t>(text.size() - space - 1)});
        line = end + 1;
    }
    auto less = [this](const Entry& a, const Entry& b) { return Key(a) < Key(b); };
    // The package's file is sorted; only another one costs a sort.
    if (!std::is_sorted(m_entries.begin(), m_entries.end(), less))
        std::stable_sort(m_entries.begin(), m_entries.end(), less);
}

std::string SkkDictionary::Reading(std::string_view word) const {
    const auto found =
        std::lower_bound(m_entries.begin(), m_entries.end(), word,
                         [this](const Entry& e, std::string_view w) { return Key(e) < w; });
    if (found == m_entries.end() || Key(*found) != word) return {};
    std::string_view rest =
        std::string_view(m_bytes).substr(found->candidates, found->candidatesLength);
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
