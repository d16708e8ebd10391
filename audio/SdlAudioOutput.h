#pragma once
// The audio output on the default SDL2 device.
//
// The device is opened at the first Play with a buffer of about 10 ms and runs from
// then on; SDL's callback thread takes the blocks of a VoiceStream (resampling, cut-off
// with a short ramp, the stream's clock and the beat). Play starts a sample at the next
// frame rendered; PlayAt starts it at the frame that is rendered kLatency after its due
// time, so that the spacing of the samples is that of their due times even when the
// caller's timer fires a few milliseconds late. Play, PlayAt and Stop only hand the
// sample over under a short lock, so the caller is never held up by the device. A failed
// open makes Play return false and is tried again at a later Play (at most once a
// second). A device that goes away (SDL stops it) is reported by HasLostDevice.
#include <SDL.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "audio/AudioOutput.h"
#include "audio/VoiceStream.h"

class SdlAudioOutput : public AudioOutput {
public:
    using Clock = AudioClock;
    using Timing = VoiceStream::Timing;
    using Now = Clock::time_point (*)();

    // From a sample's due time to the time its first frame is rendered.
    static constexpr auto kLatency = kOnBeatLatency;

    // now gives the time (a test's clock, for the pause between failed opens).
    explicit SdlAudioOutput(Now now = &Clock::now) : m_now(now) {}
    ~SdlAudioOutput() override;
    SdlAudioOutput(const SdlAudioOutput&) = delete;
    SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

    bool Play(const uint8_t* pcm, size_t count, int rate) override;
    bool PlayAt(const uint8_t* pcm, size_t count, int rate, Clock::time_point due) override;
    void Stop() override;

    // True while the current sample is still to be heard: frames not yet taken by the
    // device, or taken less than two device buffers ago.
    bool IsPlaying() const override;
    bool IsReady() const override { return IsOpen(); }
    bool HasLostDevice() const override;
    AudioClock::duration SoundDelay() const override;
    Timing LastTiming() const;
    bool IsOpen() const { return m_device != 0; }
    // The device's rate and buffer length in frames (0 while closed).
    int DeviceRate() const { return m_stream ? m_stream->Rate() : 0; }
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
    Clock::duration BufferTime() const;
    static void SDLCALL Callback(void* self, Uint8* stream, int len);

    Now m_now;
    SDL_AudioDeviceID m_device = 0;
    bool m_subsystemUp = false;
    bool m_lost = false;
    int m_bufferFrames = 0;
    Clock::time_point m_lastFailedOpen{};
    bool m_hasFailed = false;
    std::unique_ptr<VoiceStream> m_stream;  // while open; its callback's only state
};
