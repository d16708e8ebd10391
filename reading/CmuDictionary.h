#pragma once
// The CMU Pronouncing Dictionary as Festival's festlex-cmu package installs it
// (cmudict-0.4.out): one word a line, `("server" nil (((s er) 1) ((v er) 0)))`, the
// phonemes in syllables, each syllable with its stress, the lines sorted by word without
// regard to case for a binary search. The file is searched in place; lines of another
// shape are passed over, so a corrupt file only gives fewer words.
#include <string>
#include <string_view>
#include <vector>

#include "reading/DataFile.h"
#include "reading/Phone.h"

class CmuDictionary {
public:
    CmuDictionary() = default;
    explicit CmuDictionary(DataFile file);
    explicit CmuDictionary(std::string bytes) : CmuDictionary(DataFile(std::move(bytes))) {}

    bool Empty() const { return !m_any; }

    // The phonemes of word (ASCII, lower case; the file's keys match without regard to
    // case), of its first entry; empty when the word is missing.
    std::vector<Phone> Phones(std::string_view word) const;
    // How many syllables the first entry of word has (0 when missing).
    int Syllables(std::string_view word) const;

private:
    // The syllables of word's first entry, from `(((` on; empty when missing.
    std::string_view Body(std::string_view word) const;

    DataFile m_file;
    bool m_any = false;  // whether an entry was seen
};
