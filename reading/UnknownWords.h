#pragma once
// The words of a text that the reading conversion reads as silence: kanji and the other
// characters that neither a word of the table nor a rule of the conversion reads, split
// at the analyser's token boundaries and cut to what a dictionary word can hold.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "dictionary/WordTable.h"
#include "speech/ReadingAids.h"

class MorphAnalyzer;
class WordIndex;

struct UnknownWord {
    std::string word;     // code page 932, 1 to MAX_WORD_BYTES bytes
    int count = 0;        // how often it stands in the text
    std::string reading;  // the suggested reading (half-width katakana), or empty
};

// For every byte of text: whether a word of table or an author's reading (author, when
// given) reads it, walking the text as the conversion walks it: at a character's start
// the author's reading there, else a word that does not reach into the next author's
// reading, else one character on.
std::vector<bool> BytesReadByWords(std::string_view text, const WordTable& table, WordIndex& index,
                                   const std::vector<PlacedReading>* author = nullptr);

// For every byte of text: true when it starts a character that no word reads (covered
// is false for it) and that the rules read as silence (IsSilentWordCharacter).
std::vector<bool> UnknownCharacterStarts(std::string_view text, const std::vector<bool>& covered);

// True for a character of code page 932 (lead and trail byte) that the conversion's
// rules read as a silent step and that belongs in a word: kanji, the iteration and
// repetition marks (ヽヾゝゞ〃仝々〆〇), ヵ, ヶ, Greek, Cyrillic and the like.
bool IsSilentWordCharacter(unsigned char lead, unsigned char trail);

// The unknown words of text, most frequent first (then in order of first appearance).
// The walk over the text finds the words of table at the positions the conversion
// finds them; characters inside such a word are read and not unknown. With an analyser
// that is available the words are its tokens (cut into pieces of at most MAX_WORD_BYTES
// bytes) that hold an unknown character, each with its most frequent reading; without
// one they are the runs of unknown characters, with no reading. Words the table holds
// are never listed, nor what the author's readings (author, when given) read, such as a
// base that has ruby.
std::vector<UnknownWord> FindUnknownWords(std::string_view text, const WordTable& table,
                                          WordIndex& index, const MorphAnalyzer* analyzer,
                                          const std::vector<PlacedReading>* author = nullptr);

// As FindUnknownWords, for a text that comes in pieces, so that a text of any length is
// listed in memory that grows with its words, not with its length. next puts the next
// piece into its argument and returns false when there is none; author, when given,
// gives the author's readings of a piece (offsets in the piece). Words, ruby and the
// analyser's tokens never reach over a line end, so pieces that end at line ends give
// the list of the whole text.
using NextTextPiece = std::function<bool(std::string& piece)>;
using PieceReadings = std::function<std::vector<PlacedReading>(std::string_view piece)>;
std::vector<UnknownWord> FindUnknownWordsInPieces(const NextTextPiece& next, const WordTable& table,
                                                  WordIndex& index, const MorphAnalyzer* analyzer,
                                                  const PieceReadings& author = {});
