#pragma once
// Festival's letter-to-sound rules of the CMU dictionary (cmu_lts_rules.scm of
// festlex-cmu): for every letter a decision tree over the three letters before and after
// it (`(n.name is r)`, the word's edges read '#', beyond them '0') whose leaves give the
// letter's phonemes (`aa1`, `k-s` for two, `_epsilon_` for none). The rules are read once
// into arrays; a word costs one walk down a tree per letter, so its time is linear in its
// length. A file that does not parse keeps the letters read before the fault.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "reading/Phone.h"

class LetterToSound {
public:
    LetterToSound() { m_roots.fill(-1); }
    // Takes the bytes of a rules file.
    explicit LetterToSound(std::string_view bytes);

    bool Empty() const;

    // The phonemes of word (ASCII letters, lower case; other bytes have no phonemes).
    std::vector<Phone> Phones(std::string_view word) const;

private:
    struct Node {
        int8_t offset = 0;  // the letter asked about, relative to this one; 0: a leaf
        char value = 0;     // the answer that takes the yes branch
        int32_t yes = -1;
        int32_t no = -1;
        int32_t phones = -1;  // leaves: index into m_phones
    };
    class Parser;

    std::vector<Node> m_nodes;
    std::vector<std::vector<Phone>> m_phones;
    std::array<int32_t, 26> m_roots{};  // per letter, -1 when it has no tree
};
