#pragma once
// The state shared by the speak command, the stop command and every timer tick. The
// speech engine holds the one of the process; all fields are zero at start-up.
#include <cstdint>

constexpr int READING_CAPACITY = 4096;  // 4095 bytes of reading and its zero

// Bytes start to end (exclusive) of the spoken text.
struct TextSpan {
    int32_t start;
    int32_t end;
};

struct SpeechState {
    int32_t speaking;                // 1 from the speak command until the run ends or is stopped
    int32_t stopRequested;           // 1 = end the run at the next tick
    char reading[READING_CAPACITY];  // zero-terminated reading of the current or last run
    int32_t readingLength;           // bytes before the terminating zero
    int32_t cursor;                  // index of the next byte to speak
    // For every byte of the reading, the bytes of the text it was made from. The spans
    // of the reading's bytes follow each other through the converted text without gaps.
    TextSpan source[READING_CAPACITY];
    int32_t textConverted;  // bytes of the text the reading was made from
    // 1 when the byte at cursor is the second byte of a two-byte character of the
    // reading: it is a silent step and never read as a half-width kana.
    int32_t secondByteNext;
};
