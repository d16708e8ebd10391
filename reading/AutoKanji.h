#pragma once
// The readings that 「漢字を自動で読む」 and 「発音どおりに読む」 place in one text
// before it is spoken:
//  - 「漢字を自動で読む」: the Aozora Bunko notation (ruby read once as its kana, notes
//    silent) as the author's readings, and for every occurrence of an unknown word the
//    analyser's reading of it in its context.
//  - 「発音どおりに読む」: every word as the analyser pronounces it, where that differs
//    from its spelling in a way a listener hears (こんにちは ｺﾝﾆﾁﾜ, 東京へ ｴ, という
//    ﾄﾕｳ; a long vowel keeps its spelling), and Latin words as words (the analyser's
//    reading where it has one, else the Latin reader's); the conversion then reads the
//    text as pronounced. With both options, 々 reads as the kanji it repeats: the
//    analyser's word when it knows one (人々 ﾋﾄﾋﾞﾄ), else the reading of the one kanji
//    before it again (村々 ﾑﾗﾑﾗ), else the word read with the kanji in its place
//    (民主々義 ﾐﾝｼｭｼｭｷﾞ).
// No suggestion touches a byte that a word of the table reads, so a registered word
// always reads as it does without the options. Nothing is written to the table.
#include <string_view>

#include "dictionary/WordTable.h"
#include "speech/ReadingAids.h"

class MorphAnalyzer;
class SharedLatinWords;

struct ReadingChoices {
    bool autoKanji = false;  // 「漢字を自動で読む」
    bool pronounce = false;  // 「発音どおりに読む」
};

// The readings placed in text (offsets into text) for choices; analyzer may be null or
// not available, and then only what needs no analyser is placed. Latin words are read by
// latin when given (its dictionaries read at the first one), with or without analyzer.
ReadingAids AutomaticReadings(std::string_view text, const WordTable& table,
                              const MorphAnalyzer* analyzer, ReadingChoices choices,
                              SharedLatinWords* latin = nullptr);
