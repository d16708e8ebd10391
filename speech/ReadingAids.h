#pragma once
// Readings of places in one text that neither the word table nor the rules give, handed
// to the reading conversion beside the text:
//  - the author's: ruby (the base and its ruby read as the ruby's kana) and notation
//    that is not spoken (an empty reading). They win over the words of the table.
//  - the suggested: the analyser's reading of one occurrence of a word, or of a particle
//    or a Latin word as it is pronounced. They are read only where no word of the table
//    reads, so a registered word always reads as it does without them.
// And whether the text is read as it is pronounced (long vowels, numbers, signs, the
// nearest syllables for those with no sample of their own, and pauses at the ends of
// sentences, lines and paragraphs), with the places where it pauses besides (before and
// after an Aozora Bunko heading).
#include <cstdint>
#include <string>
#include <vector>

struct PlacedReading {
    int32_t start;        // bytes [start, end) of the text, start at a character's start
    int32_t end;          // end > start
    std::string reading;  // half-width katakana; empty: the place is silent
};

struct ReadingAids {
    std::vector<PlacedReading> author;     // in text order, not overlapping
    std::vector<PlacedReading> suggested;  // in text order, not overlapping
    bool pronounce = false;
    // Text offsets, ascending, each at a character's start: one pause step is read there
    // before the character, when the text is read as pronounced.
    std::vector<int32_t> pauses;

    bool Empty() const {
        return author.empty() && suggested.empty() && !pronounce && pauses.empty();
    }
};
