#include "reading/CmuDictionary.h"

#include <algorithm>
#include <optional>

#include "reading/SortedLines.h"

namespace {

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool LessIgnoringCase(std::string_view a, std::string_view b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return Lower(x) < Lower(y); });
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

// The key of an entry line `("key" ...`; nothing for another line.
std::optional<std::string_view> KeyOf(std::string_view line) {
    if (line.size() < 4 || line[0] != '(' || line[1] != '"') return std::nullopt;
    const size_t quote = line.find('"', 2);
    if (quote == std::string_view::npos || quote == 2) return std::nullopt;
    return line.substr(2, quote - 2);
}

bool IsVowel(std::string_view phone) {
    return !phone.empty() && (phone[0] == 'a' || phone[0] == 'e' || phone[0] == 'i' ||
                              phone[0] == 'o' || phone[0] == 'u');
}

}  // namespace

CmuDictionary::CmuDictionary(DataFile file) : m_file(std::move(file)) {
    const std::string_view all = m_file.Bytes();
    for (size_t p = 0; p < all.size() && !m_any;) {
        const std::string_view line = sorted_lines::LineAt(all, p, all.size());
        m_any = KeyOf(line).has_value();
        p += line.size() + 1;
    }
}

std::string_view CmuDictionary::Body(std::string_view word) const {
    const std::string_view all = m_file.Bytes();
    const std::optional<std::string_view> line =
        sorted_lines::Find(all, 0, all.size(), word, KeyOf, LessIgnoringCase);
    if (!line) return {};
    // After the key and its part of speech: `(((s er) 1) ...))`.
    const size_t body = line->find('(', 2 + word.size() + 1);
    return body == std::string_view::npos ? std::string_view() : line->substr(body);
}

std::vector<Phone> CmuDictionary::Phones(std::string_view word) const {
    std::vector<Phone> out;
    ForEachSyllable(Body(word), [&](const std::vector<std::string>& phones, int stress) {
        for (const std::string& p : phones) out.push_back({p, IsVowel(p) ? stress : -1});
    });
    return out;
}

int CmuDictionary::Syllables(std::string_view word) const {
    int count = 0;
    ForEachSyllable(Body(word), [&](const std::vector<std::string>&, int) { ++count; });
    return count;
}
