#include "reading/CmuDictionary.h"

#include <algorithm>

namespace {

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool LessIgnoringCase(std::string_view a, std::string_view b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return Lower(x) < Lower(y); });
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return Lower(x) == Lower(y); });
}

// The syllables of one entry's line after its key: lists of phonemes at depth 3, each
// followed by its stress at depth 2. Calls syllable(phones, stress) for each.
template <typename Syllable>
bool ForEachSyllable(std::string_view line, Syllable syllable) {
    int depth = 0;
    std::vector<std::string> phones;
    bool any = false;
    for (size_t p = 0; p < line.size();) {
        const char c = line[p];
        if (c == '(') {
            ++depth;
            ++p;
        } else if (c == ')') {
            --depth;
            ++p;
            if (depth < 0) break;
        } else if (c == ' ' || c == '\t' || c == '\r') {
            ++p;
        } else {
            size_t end = p;
            while (end < line.size() && line[end] != ' ' && line[end] != '(' && line[end] != ')')
                ++end;
            const std::string_view atom = line.substr(p, end - p);
            if (depth == 3) {
                phones.emplace_back(atom);
            } else if (depth == 2 && !phones.empty()) {
                const int stress =
                    atom.size() == 1 && atom[0] >= '0' && atom[0] <= '2' ? atom[0] - '0' : 0;
                syllable(phones, stress);
                phones.clear();
                any = true;
            }
            p = end;
        }
    }
    return any;
}

bool IsVowel(std::string_view phone) {
    return !phone.empty() && (phone[0] == 'a' || phone[0] == 'e' || phone[0] == 'i' ||
                              phone[0] == 'o' || phone[0] == 'u');
}

}  // namespace

CmuDictionary::CmuDictionary(std::string bytes) : m_bytes(std::move(bytes)) {
    if (m_bytes.size() >= UINT32_MAX) m_bytes.clear();
    const std::string_view all(m_bytes);
    for (size_t line = 0; line < all.size();) {
        size_t end = all.find('\n', line);
        if (end == std::string_view::npos) end = all.size();
        const std::string_view text = all.substr(line, end - line);
        if (text.size() > 4 && text[0] == '(' && text[1] == '"') {
            const size_t quote = text.find('"', 2);
            if (quote != std::string_view::npos && quote > 2)
                m_entries.push_back({static_cast<uint32_t>(line),
                                     static_cast<uint32_t>(text.size()),
                                     static_cast<uint32_t>(quote - 2)});
        }
        line = end + 1;
    }
    auto less = [this](const Entry& a, const Entry& b) { return LessIgnoringCase(Key(a), Key(b)); };
    if (!std::is_sorted(m_entries.begin(), m_entries.end(), less))
        std::stable_sort(m_entries.begin(), m_entries.end(), less);
}

const CmuDictionary::Entry* CmuDictionary::Find(std::string_view word) const {
    const auto found = std::lower_bound(
        m_entries.begin(), m_entries.end(), word,
        [this](const Entry& e, std::string_view w) { return LessIgnoringCase(Key(e), w); });
    if (found == m_entries.end() || !EqualIgnoringCase(Key(*found), word)) return nullptr;
    return &*found;
}

std::vector<Phone> CmuDictionary::Phones(std::string_view word) const {
    std::vector<Phone> out;
    const Entry* e = Find(word);
    if (e == nullptr) return out;
    const std::string_view line = std::string_view(m_bytes).substr(e->line, e->length);
    // After the key and its part of speech: `(((s er) 1) ...))`.
    const size_t body = line.find('(', 2 + e->keyLength + 1);
    if (body == std::string_view::npos) return out;
    ForEachSyllable(line.substr(body), [&](const std::vector<std::string>& phones, int stress) {
        for (const std::string& p : phones) out.push_back({p, IsVowel(p) ? stress : -1});
    });
    return out;
}

int CmuDictionary::Syllables(std::string_view word) const {
    const Entry* e = Find(word);
    if (e == nullptr) return 0;
    const std::string_view line = std::string_view(m_bytes).substr(e->line, e->length);
    const size_t body = line.find('(', 2 + e->keyLength + 1);
    if (body == std::string_view::npos) return 0;
    int count = 0;
    ForEachSyllable(line.substr(body), [&](const std::vector<std::string>&, int) { ++count; });
    return count;
}
