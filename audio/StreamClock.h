#pragma once
// Where the audio stream is on the steady clock: which frame the device's callback
// renders at a given time. The callback's own wake-ups are a noisy clock (a loaded
// machine wakes it late, by milliseconds); a delay-locked loop over them gives a smooth
// line from which a late wake-up moves the frame of a time by a small fraction of its
// lateness (it keeps to the punctual wake-ups: a wake-up is never early), and which
// follows a device whose rate is not quite its nominal one.
//
// A device that plays at its nominal rate (a sound server, whose blocks taken ahead of its
// pace are not observed) gets no fast start for its rate, and its late wake-ups count for
// little from the first one on: a burst of requests after a stall in its first second
// would otherwise bend the rate by per cents and the line by tens of milliseconds for
// seconds after.
#include <chrono>
#include <cstdint>

class StreamClock {
public:
    using Clock = std::chrono::steady_clock;

    static constexpr auto kMostAhead = std::chrono::milliseconds(250);

    explicit StreamClock(int rate);

    // A callback at time now is to render frames [frame, frame + frames).
    void Observe(Clock::time_point now, int64_t frame, int frames);
    // The device plays at its nominal rate (see above); kept through Reset.
    void KeepNominalRate() { m_nominal = true; }
    // Forgets all observations (the device was closed).
    void Reset() { m_running = false; }
    // Whether there were observations to reckon from.
    bool IsRunning() const { return m_running; }
    // The frame rendered at time t, by the line (t may lie ahead or behind).
    int64_t FrameAt(Clock::time_point t) const;
    // The time at which frame is rendered, by the line.
    Clock::time_point TimeOf(int64_t frame) const;
    // The frame at which to start a sample that was due at due, handed over at now, so
    // that it sounds latency after due: never before next (the first frame not rendered
    // yet), so a due time that far gone starts at once. A due time ahead of now (a
    // caller that hands its samples over early) is kept up to kMostAhead ahead. next
    // when there is no line yet.
    int64_t StartFrame(Clock::time_point due, Clock::time_point now, Clock::duration latency,
                       int64_t next) const;
    // Seconds per frame, as measured.
    double Period() const { return m_period; }

private:
    double Seconds(Clock::time_point t) const;

    int m_rate;
    bool m_nominal = false;
    bool m_running = false;
    Clock::time_point m_epoch{};
    double m_start = 0;  // filtered time of m_startFrame, in seconds from m_epoch
    int64_t m_startFrame = 0;
    double m_period = 0;       // seconds per frame
    int64_t m_nextFrame = 0;   // first frame of the next callback, as far as known
    int m_callbacks = 0;       // since the line was started
    int m_windowCount = 0;     // callbacks in the current window
    double m_windowLeast = 0;  // least error in it
    double m_lateness = 0;     // the most an error counts for
};
