#pragma once
// The audio output on the default SDL2 device.
//
// The device is opened at the first Play with a buffer of about 10 ms and runs from
// then on; SDL's callback thread renders the stream with a VoiceMixer (resampling,
// cut-off with a short ramp) and reckons where the stream is on the steady clock with a
// StreamClock. Play starts a sample at the next frame rendered; PlayAt starts it at the
// frame that sounds kLatency after its due time, so that the spacing of the samples is
// that of their due times even when the caller's timer fires a few milliseconds late;
// a BeatKeeper holds that spacing exactly in frames from one sample to the next. A
// sample whose due time is so far gone that its frame has been rendered already starts
// at once. Play, PlayAt and Stop only hand the sample over under a short lock, so the
// caller is never held up by the device. A failed open makes Play return false and is
// tried again at a later Play (at most once a second).
#include <SDL.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>

#include "audio/AudioOutput.h"
#include "audio/BeatKeeper.h"
#include "audio/StreamClock.h"
#include "audio/VoiceMixer.h"

class SdlAudioOutput : public AudioOutput {
public:
    using Clock = AudioClock;

    // From a sample's due time to the time its first frame is rendered.
    static constexpr auto kLatency = kOnBeatLatency;

    // When the current sample was started and when its frames reached the device.
    struct Timing {
        Clock::time_point started;     // the Play call
        Clock::time_point due;         // its due time (the Play call for Play)
        Clock::time_point firstFrame;  // first callback that took frames of it (or {})
        Clock::time_point lastFrame;   // callback that took its last frame (or {})
        int64_t onsetFrame = -1;       // the stream frame it began at (or -1)
    };

    SdlAudioOutput() = default;
    ~SdlAudioOutput() override;
    SdlAudioOutput(const SdlAudioOutput&) = delete;
    SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

    bool Play(const uint8_t* pcm, size_t count, int rate) override;
    bool PlayAt(const uint8_t* pcm, size_t count, int rate, Clock::time_point due) override;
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
    // The frames the callback has rendered so far, and when the last callback ran.
    int64_t RenderedFrames(Clock::time_point* lastCallback = nullptr) const;
    // When the stream renders frame, by its clock ({} before the first callback).
    Clock::time_point TimeOfFrame(int64_t frame) const;

    // Closes the device (and SDL's audio subsystem, so the next open reads the
    // SDL_AUDIODRIVER environment afresh).
    void Close();

private:
    bool EnsureOpen();
    bool Start(const uint8_t* pcm, size_t count, int rate, Clock::time_point due, bool onBeat);
    static void SDLCALL Callback(void* self, Uint8* stream, int len);
    void Fill(Sint16* out, int frames);

    SDL_AudioDeviceID m_device = 0;
    bool m_subsystemUp = false;
    int m_deviceRate = 0;
    int m_deviceChannels = 0;
    int m_bufferFrames = 0;
    Clock::time_point m_lastFailedOpen{};
    bool m_hasFailed = false;

    // Shared with the callback thread, guarded by m_lock.
    mutable std::mutex m_lock;
    std::unique_ptr<VoiceMixer> m_mixer;
    std::unique_ptr<StreamClock> m_clock;
    BeatKeeper m_beat;
    Clock::time_point m_lastCallback{};
    Timing m_timing{};
};
