#pragma once
// The notation of Aozora Bunko texts, found in code page 932 text:
//  - ruby: 《よみ》 after its base. The base runs from a ｜ to the 《, or, without ｜,
//    is the run of kanji (with 々 〆 ヶ 〇) right before the 《. Base and ruby together
//    are read as the ruby's kana, once.
//  - editor's notes ［＃…］ (they nest), with the ※ of a missing-character note
//    ※［＃…］ before one: silent.
//  - the explanation of the notation after 【テキスト中に現れる記号について】, between
//    the two rules of hyphens around it: silent.
// A 《 or ［＃ that is not closed on its line is ordinary text.
#include <cstdint>
#include <string_view>
#include <vector>

#include "speech/ReadingAids.h"

// The places of text that the notation reads (ruby) or silences, in text order and not
// overlapping, as the author's readings of the conversion.
std::vector<PlacedReading> AozoraNotation(std::string_view text);

// Where the text pauses around its headings when read as pronounced (ascending text
// offsets, each at a character's start): before the heading and after its note, for
// X［＃「X」は大見出し］ (中見出し, 小見出し and the other kinds alike), and before the
// note that opens ［＃大見出し］X［＃大見出し終わり］ or ［＃ここから大見出し］ and after
// the one that closes it.
std::vector<int32_t> AozoraHeadingPauses(std::string_view text);
