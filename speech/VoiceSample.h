#pragma once
// The 140 recorded morae, embedded in the executable, and the operation that starts one.
#include <cstddef>
#include <cstdint>

#include "audio/AudioOutput.h"

struct VoiceSample {
    const char* name;      // "IDW_KA"
    const uint8_t* image;  // the complete RIFF WAVE file image
    size_t size;           // bytes of the image
};

constexpr int VOICE_SAMPLE_COUNT = 140;

// The embedded sample of that name, or nullptr.
const VoiceSample* FindVoiceSample(const char* name);
// All samples, for tests and tools.
const VoiceSample* VoiceSamples();  // VOICE_SAMPLE_COUNT entries

// The 8-bit PCM of a sample image (the "data" chunk) or false when the image is not
// the expected PCM WAVE layout.
bool VoicePcm(const VoiceSample& sample, const uint8_t** pcm, size_t* count, int* rate);

// Starts the named sample on output; true when it started, false for an unknown name or
// when the output could not play it. Returns at once; the sample sounds in the background.
bool PlayVoiceSample(AudioOutput& output, const char* name);
