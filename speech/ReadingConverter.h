#pragma once
// Turns code page 932 text into a reading: half-width katakana for every sound, "-"
// for a pause, every other byte a silent step. Dictionary words first, wherever a
// character starts, then fixed rules for symbols, digits, letters and kana; kanji and
// the other two-byte characters are copied whole (a silent step per byte), and a lead
// byte with no trail byte after it becomes a space.
#include <cstddef>

#include "dictionary/WordTable.h"
#include "speech/ReadingAids.h"
#include "speech/SpeechState.h"

class WordIndex;

constexpr int MAX_SPOKEN_TEXT = 4000;  // bytes of text converted; the rest is cut

// Replaces state.reading and state.readingLength with the reading of the first
// MAX_SPOKEN_TEXT bytes of text, using the words of table; index is refreshed from table
// first and then answers the word lookups. aids, when given, holds the readings placed
// in this text (offsets into it) and whether it is read as pronounced. Also fills
// state.source, the text span of every reading byte, and state.textConverted; writes no
// other field of state. A reading that would not fit the buffer ends after the last step
// whose output fits whole; it is always zero-terminated.
void ConvertTextToReading(SpeechState& state, const WordTable& table, WordIndex& index,
                          const char* text, size_t length, const ReadingAids* aids = nullptr);

// The reading the rules alone give to text (no words), cut as the conversion cuts, in out
// (capacity bytes with its zero). Returns its length.
size_t ReadingByRules(const char* text, size_t length, char* out, size_t capacity);

// The kanji of a reading (each copied whole from the text, so a silent character).
int SilentKanjiCount(const char* reading, size_t length);

// Bytes of the character at p of text[0, n), as the conversion walks the text: a first
// byte 0x81-0x83 takes the byte after it whatever it is, another lead byte takes a trail
// byte, anything else is one byte. 0 at the end.
size_t CharacterLength(const unsigned char* text, size_t n, size_t p);
