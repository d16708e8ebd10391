#pragma once
// The 140 recorded morae, embedded in the executable, and the operation that starts one.
#include <cstddef>
#include <cstdint>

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

// Where samples sound. The real one plays through SDL2; tests install a recorder.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    // Starts 8-bit unsigned mono PCM at rate Hz, cutting off whatever still sounds.
    // Returns at once; false when nothing could be started (no device, device busy).
    // pcm stays valid for the life of the program.
    virtual bool Play(const uint8_t* pcm, size_t count, int rate) = 0;
    // Stops any sound.
    virtual void Stop() = 0;
    // True while the last started sound may still be heard (for a caller that must
    // wait for the end, such as the terminal's speak mode). Outputs that play nothing
    // keep the default.
    virtual bool IsPlaying() const { return false; }
};

// Installs output (not owned); nullptr restores the default SDL output.
AudioOutput* SetAudioOutput(AudioOutput* output);
AudioOutput& TheAudioOutput();

// Starts the named sample; true when it started, false for an unknown name or when the
// output could not play it. Returns at once; the sample sounds in the background.
bool PlayVoiceSample(const char* name);
