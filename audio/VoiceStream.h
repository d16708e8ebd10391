#pragma once
// The stream a sound device plays, as its callback takes it: the samples handed over
// (VoiceMixer: resampling, cut-off with a short ramp), where the stream is on the clock
// (StreamClock, fitted to the times the device takes its blocks) and the beat that holds
// the spacing of samples started on their due times (BeatKeeper).
//
// A device's thread calls Render with the time of the block it takes; the caller's
// thread calls Start and Stop. Every call takes the time it is for as an argument, so
// that the stream's behaviour in time is the same on a device and on a clock that a
// test drives. Thread-safe: one short lock guards it all, so a caller is never held up
// by the device.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>

#include "audio/AudioOutput.h"
#include "audio/BeatKeeper.h"
#include "audio/StreamClock.h"
#include "audio/VoiceMixer.h"

class VoiceStream {
public:
    using Clock = AudioClock;

    // When the current sample was started and when its frames were taken.
    struct Timing {
        Clock::time_point started;     // the Start call
        Clock::time_point due;         // its due time (the Start call when not on a beat)
        Clock::time_point firstFrame;  // the block that took its first frame (or {})
        Clock::time_point lastFrame;   // the block that took its last frame (or {})
        int64_t onsetFrame = -1;       // the stream frame it began at (or -1)
    };

    // A stream at rate frames per second of channels channels. A sample started on its
    // beat sounds latency after its due time, by the times Render is given.
    VoiceStream(int rate, int channels, Clock::duration latency);

    // Starts pcm (8-bit unsigned mono at rate Hz) at now, cutting off what sounds: on its
    // beat (the frame that the stream's clock puts latency after due) or, when onBeat is
    // false or the stream has no clock yet, at the next frame taken.
    void Start(const uint8_t* pcm, size_t count, int rate, Clock::time_point due, bool onBeat,
               Clock::time_point now);
    // From now on a sample started on its beat sounds latency after its due time (an
    // output that learns how long its frames take to be heard; may be negative).
    void SetLatency(Clock::duration latency);
    // The device plays at exactly its nominal rate (a sound server): the beat goes on at
    // it from the start, however unevenly the first blocks are taken.
    void KeepNominalRate();
    // Cuts off what sounds (with the ramp) and drops a sample waiting for its frame.
    void Stop();
    // The device takes the next frames (16-bit, channels interleaved) at now. A device
    // that takes frames ahead of its pace (a sound server filling its buffer before it
    // plays) says so with paced false: those times say nothing of the stream's clock.
    void Render(int16_t* out, int frames, Clock::time_point now, bool paced = true);

    // True at now while the last started sample is still to be heard: frames not taken
    // yet, or its last frame taken less than tail ago.
    bool IsPlaying(Clock::time_point now, Clock::duration tail) const;
    Timing LastTiming() const;
    int Rate() const { return m_rate; }
    int Channels() const { return m_channels; }
    // The frames taken so far, and when the last block was taken ({} before the first).
    int64_t RenderedFrames(Clock::time_point* lastRender = nullptr) const;
    // When the stream takes frame, by its clock ({} while it has none).
    Clock::time_point TimeOfFrame(int64_t frame) const;

private:
    static constexpr double kNominalWithin = 0.015;
    // The rate at which the beat goes on from one sample to the next.
    double BeatRate() const;

    const int m_rate;
    const int m_channels;

    mutable std::mutex m_lock;
    Clock::duration m_latency;
    bool m_nominal = false;
    VoiceMixer m_mixer;
    StreamClock m_clock;
    BeatKeeper m_beat;
    Clock::time_point m_lastRender{};
    Timing m_timing{};
};
