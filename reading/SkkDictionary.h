#pragma once
// The English words of an SKK dictionary (SKK-JISYO.L of the skkdic package, EUC-JP) with
// their katakana: lines `server /サーバー/サーバ/` of the entries without okurigana.
// Only keys of ASCII letters, digits, '-' and '\'' are kept; the rest of the dictionary
// (kana keys, comments, lines that are not entries) is passed over, so a corrupt file
// gives fewer words, never an error.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class SkkDictionary {
public:
    SkkDictionary() = default;
    // Takes the bytes of a dictionary file.
    explicit SkkDictionary(std::string bytes);

    bool Empty() const { return m_entries.empty(); }

    // The reading of word (ASCII, lower case) in half-width katakana (code page 932):
    // its first candidate written in katakana alone (a middle dot dropped, annotations
    // after ';' ignored). Empty when the word is missing, has no such candidate, or is an
    // abbreviation whose candidates spell out a longer Latin word first (`wi /Wisconsin/
    // ウィスコンシン/`): that katakana reads the long word, not this one.
    std::string Reading(std::string_view word) const;

private:
    struct Entry {
        uint32_t key;  // offset of the key in m_bytes
        uint32_t keyLength;
        uint32_t candidates;  // offset of the text after the key's space
        uint32_t candidatesLength;
    };
    std::string_view Key(const Entry& e) const {
        return std::string_view(m_bytes).substr(e.key, e.keyLength);
    }

    std::string m_bytes;
    std::vector<Entry> m_entries;  // sorted by key
};
