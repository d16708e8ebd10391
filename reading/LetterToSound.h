#pragma once
// Festival's letter-to-sound rules of the CMU dictionary (cmu_lts_rules.scm of
// festlex-cmu): for every letter a decision tree over the three letters before and after
// it (`(n.name is r)`, the word's edges read '#', beyond them '0') whose leaves give the
// letter's phonemes (`aa1`, `k-s` for two, `_epsilon_` for none). A word costs one walk
// down a tree per letter, so its time is linear in its length.
//
// The package's file starts each letter's tree on a line of its own, `(a`; such a file is
// read one letter at a time, at the first word that needs that letter, so that a word
// costs only the trees it uses. Any other layout is read whole at once. A tree that does
// not parse leaves its letter without phonemes.
#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "reading/DataFile.h"
#include "reading/Phone.h"

class LetterToSound {
public:
    LetterToSound();
    // Reads the rules in bytes at once.
    explicit LetterToSound(std::string_view bytes);
    // Keeps the file and reads each letter's tree at its first use.
    explicit LetterToSound(DataFile file);
    ~LetterToSound();
    LetterToSound(LetterToSound&&) noexcept;
    LetterToSound& operator=(LetterToSound&&) noexcept;

    bool Empty() const;

    // The phonemes of word (ASCII letters, lower case; other bytes have no phonemes).
    std::vector<Phone> Phones(std::string_view word) const;

    struct Node {
        int8_t offset = 0;  // the letter asked about, relative to this one; 0: a leaf
        char value = 0;     // the answer that takes the yes branch
        int32_t yes = -1;
        int32_t no = -1;
        int32_t phones = -1;  // leaves: index into the tree's phones
    };
    struct Tree {
        std::vector<Node> nodes;
        std::vector<std::vector<Phone>> phones;
        int32_t root = -1;
    };

private:
    struct Lazy;  // the file and, per letter, where its tree starts and whether it is read
    const Tree& TreeOf(int letter) const;

    mutable std::array<Tree, 26> m_trees;  // lazily: each written once, in TreeOf
    std::unique_ptr<Lazy> m_lazy;
};
