#pragma once
// The audio output on the default SDL2 device.
//
// The device is opened at the first Play with a buffer of about 10 ms and runs from
// then on; SDL's callback thread resamples the current 8-bit mono PCM to the device's
// rate itself (windowed-sinc interpolation, so no images of the 8 kHz spectrum are
// heard). Play and Stop only swap the current sample under a short lock, so the caller
// is never held up by the device. A sample that is cut off is ramped down over 2.5 ms
// rather than cut mid-wave, which would click. A failed open makes Play return false and is
// tried again at a later Play (at most once a second).
#include <SDL.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>

#include "audio/AudioOutput.h"

class SdlAudioOutput : public AudioOutput {
public:
    using Clock = std::chrono::steady_clock;

    // When the current sample was started and when its frames reached the device.
    struct Timing {
        Clock::time_point started;     // the Play call
        Clock::time_point firstFrame;  // first callback that took frames of it (or {})
        Clock::time_point lastFrame;   // callback that took its last frame (or {})
    };

    SdlAudioOutput() = default;
    ~SdlAudioOutput() override;
    SdlAudioOutput(const SdlAudioOutput&) = delete;
    SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

    bool Play(const uint8_t* pcm, size_t count, int rate) override;
    void Stop() override;

    // True while the current sample is still to be heard: frames not yet taken by the
    // device, or taken less than one device buffer ago.
    bool IsPlaying() const override;
    Timing LastTiming() const;
    bool IsOpen() const { return m_device != 0; }
    bool IsReady() const override { return IsOpen(); }
    // The device's rate and buffer length in frames (0 while closed).
    int DeviceRate() const { return m_deviceRate; }
    int DeviceBufferFrames() const { return m_bufferFrames; }

    // Closes the device (and SDL's audio subsystem, so the next open reads the
    // SDL_AUDIODRIVER environment afresh).
    void Close();

private:
    bool EnsureOpen();
    static void SDLCALL Callback(void* self, Uint8* stream, int len);
    void Fill(Sint16* out, int frames);

    struct Voice {
        const uint8_t* pcm = nullptr;  // nullptr: silent
        size_t count = 0;
        double position = 0;  // in source frames
        double step = 0;      // source frames per device frame
    };
    // The voice's value at its position, in 8-bit units around 0; then moves it on.
    static double Next(Voice& voice);
    void FadeOutCurrent();

    SDL_AudioDeviceID m_device = 0;
    bool m_subsystemUp = false;
    int m_deviceRate = 0;
    int m_deviceChannels = 0;
    int m_bufferFrames = 0;
    Clock::time_point m_lastFailedOpen{};
    bool m_hasFailed = false;

    // Shared with the callback thread, guarded by m_lock.
    mutable std::mutex m_lock;
    Voice m_current;
    Voice m_fading;  // the sample cut off last, ramping down
    int m_fadeFrames = 0;
    int m_fadeLeft = 0;
    Timing m_timing{};
};
