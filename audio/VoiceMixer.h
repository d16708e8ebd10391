#pragma once
// The frames of the audio stream: the current 8-bit mono sample resampled to the device
// rate (windowed-sinc interpolation, so no images of the 8 kHz spectrum are heard), and
// the one it cut off ramping down over 2.5 ms rather than cut mid-wave, which would click.
//
// A sample may be started at a later frame of the stream than the next one rendered:
// until then the current one sounds on, and at that frame the new one starts and the old
// one is cut off. Several may wait for their frames (a caller that hands its samples
// over ahead of time); one started at or before a waiting one's frame replaces it.
// Frames are counted from the first one rendered (frame 0).
//
// Not thread-safe: the audio output guards it with its lock.
#include <cstddef>
#include <cstdint>

class VoiceMixer {
public:
    explicit VoiceMixer(int deviceRate = 48000);

    // Starts 8-bit unsigned mono PCM at rate Hz at stream frame startFrame, or at the
    // next frame rendered when that is later. Samples waiting for that frame or a later
    // one are dropped.
    void Start(const uint8_t* pcm, size_t count, int rate, int64_t startFrame);
    // Cuts off what sounds (with the ramp) and drops the samples waiting for their frames.
    void Stop();
    // Renders the next frames of the stream into out (16-bit, the same value on each of
    // channels interleaved).
    void Render(int16_t* out, int frames, int channels = 1);

    int DeviceRate() const { return m_deviceRate; }
    // The next frame Render gives.
    int64_t Position() const { return m_position; }
    // A sample is waiting for its frame or sounds.
    bool IsBusy() const { return m_waiting > 0 || m_current.pcm != nullptr; }
    // The frame at which the last started sample began to sound (-1 while it waits), and
    // the frame after its last one (-1 while it sounds).
    int64_t OnsetFrame() const { return m_onsetFrame; }
    int64_t EndFrame() const { return m_endFrame; }

private:
    struct Voice {
        const uint8_t* pcm = nullptr;  // nullptr: silent
        size_t count = 0;
        double position = 0;  // in source frames
        double step = 0;      // source frames per device frame
    };
    // The voice's value at its position, in 8-bit units around 0; then moves it on.
    static double Next(Voice& voice);
    void FadeOutCurrent();

    int m_deviceRate;
    int m_fadeFrames;
    int64_t m_position = 0;
    Voice m_current;
    Voice m_fading;  // the sample cut off last, ramping down
    int m_fadeLeft = 0;
    struct Waiting {
        Voice voice;
        int64_t frame = 0;
    };
    // Samples waiting for their frames, in the order of their frames (a fixed ring, so
    // that rendering never allocates).
    static constexpr int kMostWaiting = 8;
    Waiting m_queue[kMostWaiting];
    int m_first = 0;  // index of the earliest
    int m_waiting = 0;
    int64_t m_onsetFrame = -1;
    int64_t m_endFrame = -1;
};
