#pragma once
// The CMU Pronouncing Dictionary as Festival's festlex-cmu package installs it
// (cmudict-0.4.out): one word a line, `("server" nil (((s er) 1) ((v er) 0)))`, the
// phonemes in syllables, each syllable with its stress. Lines that do not have this
// shape are passed over, so a corrupt file gives fewer words, never an error.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "reading/Phone.h"

class CmuDictionary {
public:
    CmuDictionary() = default;
    // Takes the bytes of a dictionary file.
    explicit CmuDictionary(std::string bytes);

    bool Empty() const { return m_entries.empty(); }

    // The phonemes of word (ASCII, lower case; the file's keys match without regard to
    // case), of its first entry; empty when the word is missing.
    std::vector<Phone> Phones(std::string_view word) const;
    // How many syllables the first entry of word has (0 when missing).
    int Syllables(std::string_view word) const;

private:
    struct Entry {
        uint32_t line;  // offset of the line in m_bytes
        uint32_t length;
        uint32_t keyLength;  // the key starts at line + 2 (after `("`)
    };
    std::string_view Key(const Entry& e) const {
        return std::string_view(m_bytes).substr(e.line + 2, e.keyLength);
    }
    const Entry* Find(std::string_view word) const;

    std::string m_bytes;
    std::vector<Entry> m_entries;  // sorted by key without regard to case, stable
};
