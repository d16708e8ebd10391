#pragma once
// Turns code page 932 text into a reading: half-width katakana for every sound, "-"
// for a pause, every other byte a silent step. Dictionary words first, at every byte
// position, then fixed rules for symbols, digits, letters and kana; kanji and all
// other bytes pass through unchanged.
#include <cstddef>

#include "dictionary/WordTable.h"
#include "speech/SpeechState.h"

class WordIndex;

constexpr int MAX_SPOKEN_TEXT = 4000;  // bytes of text converted; the rest is cut

// Replaces state.reading and state.readingLength with the reading of the first
// MAX_SPOKEN_TEXT bytes of text, using the words of table; index is refreshed from table
// first and then answers the word lookups. Also fills state.source, the text span of
// every reading byte, and state.textConverted; writes no other field of state.
// A reading that would not fit the buffer ends after the last step whose output fits
// whole; it is always zero-terminated.
void ConvertTextToReading(SpeechState& state, const WordTable& table, WordIndex& index,
                          const char* text, size_t length);
