#pragma once
// A run rendered to a sound file: what the speak command would sound, one pass with
// repeat OFF at the engine's interval, as an 8000 Hz 8-bit mono RIFF WAVE image.
//
// Step k (from 1) starts its sample at k × the timer interval; each sample sounds until
// the next one starts. Silent steps start nothing and cut nothing off. The image ends at
// the later of the last step and the end of the last sample.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "dictionary/WordTable.h"
#include "speech/ReadingAids.h"

constexpr int WAVE_OUTPUT_RATE = 8000;

// The WAVE image of a run on the first MAX_SPOKEN_TEXT bytes of text with the words of
// words, a step every intervalMs milliseconds (SpeechEngine::Interval). Uses a speech
// state of its own: a run going on elsewhere is not touched. aids, when given, are the
// readings placed in text (see ReadingAids).
std::vector<uint8_t> RenderRunWave(const WordTable& words, int32_t intervalMs, const char* text,
                                   size_t length, const ReadingAids* aids = nullptr);

// A RIFF WAVE image of 8000 Hz 8-bit mono PCM: 44-byte header, one pad byte when the data
// length is odd.
std::vector<uint8_t> WaveImage(const std::vector<uint8_t>& pcm);
