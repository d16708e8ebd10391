#pragma once
// Where the voice samples sound. The real output plays through the desktop's sound
// server or SDL2 (DefaultAudioOutput, in its own library); tests use a recorder.
#include <chrono>
#include <cstddef>
#include <cstdint>

using AudioClock = std::chrono::steady_clock;
// How late a step's sample may be handed over and still sound on its beat (PlayAt): an
// output takes it into its stream this long after its due time.
inline constexpr auto kOnBeatLatency = std::chrono::milliseconds(20);

class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    // Starts 8-bit unsigned mono PCM at rate Hz, cutting off whatever still sounds.
    // Returns at once; false when nothing could be started (no device, device busy).
    // pcm stays valid for the life of the program.
    virtual bool Play(const uint8_t* pcm, size_t count, int rate) = 0;
    // As Play, for a sample that was due at time due (a step of a run whose timer may
    // fire late): an output that keeps a small fixed latency starts it at the frame that
    // sounds that latency after due, so that a sample handed over a little late still
    // sounds on its beat. Outputs without such a latency just play it.
    virtual bool PlayAt(const uint8_t* pcm, size_t count, int rate, AudioClock::time_point due) {
        (void)due;
        return Play(pcm, count, rate);
    }
    // Stops any sound.
    virtual void Stop() = 0;
    // True while the last started sound may still be heard (for a caller that must
    // wait for the end, such as the terminal's speak mode). Outputs that play nothing
    // keep the default.
    virtual bool IsPlaying() const { return false; }
    // False while the next Play must first open a device, which may take a while.
    virtual bool IsReady() const { return true; }
    // True once the device that was open went away (unplugged, sound server ended):
    // what was playing is not heard. Stays so until a later Play opens a device again.
    virtual bool HasLostDevice() const { return false; }
    // How long after its due time a sample started with PlayAt is heard, as the output
    // last measured it (the time at which a reader should see what is being spoken).
    virtual AudioClock::duration SoundDelay() const { return {}; }
    // How long before its due time a caller should hand a step's sample over (PlayAt)
    // where it can: an output that keeps a long buffer on the server needs it that early
    // to put it on its beat.
    virtual AudioClock::duration HandOverLead() const { return {}; }
    // How often the stream ran dry since the device was opened (0 where the output
    // cannot tell).
    virtual int Underruns() const { return 0; }
};

// An output that plays nothing: every Play fails, as with no sound device.
class SilentAudioOutput : public AudioOutput {
public:
    bool Play(const uint8_t*, size_t, int) override { return false; }
    void Stop() override {}
};
