#pragma once
// 「漢字を自動で読む」: the unknown words of a text, with their suggested readings, lent to
// the word table for one conversion. They take the empty slots after the table's filled
// ones, longest first, so the conversion reads them as it reads dictionary words: the
// reading of each stands for the word's bytes in the text (the 4000-byte limit and the
// spoken position stay those of the text), and a slot of the user's comes before every
// lent one. A word is lent only when none of its places in the text overlaps bytes that
// the table's own words read, so no registered word is ever read otherwise than without
// the option. When the slots run out, the less frequent words stay silent.
#include <string_view>

#include "dictionary/WordTable.h"

class MorphAnalyzer;

class SuggestedWordsLoan {
public:
    // Lends the words of text to table; nothing when analyzer is not available.
    SuggestedWordsLoan(WordTable& table, std::string_view text, const MorphAnalyzer& analyzer);
    // Empties the slots it filled.
    ~SuggestedWordsLoan();
    SuggestedWordsLoan(const SuggestedWordsLoan&) = delete;
    SuggestedWordsLoan& operator=(const SuggestedWordsLoan&) = delete;

    int Lent() const { return count_; }

private:
    WordTable& table_;
    int first_ = 0;  // the first slot lent
    int count_ = 0;
};
