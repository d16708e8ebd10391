#include "audio/StreamClock.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Bandwidth of the loop (a late wake-up moves the line by at most 0.015 ms). The
// first callbacks of a stream (a sound server filling its buffer comes in bursts) are
// followed closely, so that the line is there by the time the first step comes.
constexpr double kBandwidthHz = 0.3;
constexpr double kStartBandwidthHz = 4.0;
constexpr int kStartCallbacks = 25;
// A wake-up can only be late, never early: past the start, lateness counts for at most
// this much, so that the line keeps to the punctual wake-ups, which show the device...
constexpr double kMostLateSeconds = 0.0005;
// ... unless no wake-up of the last kWindow was punctual: then the device itself runs
// later than the line, and lateness counts up to the least of that window.
constexpr int kWindow = 16;
// A callback this far off the line means the stream stalled or skipped: start afresh.
constexpr double kLostSeconds = 0.1;

}  // namespace

StreamClock::StreamClock(int rate) : m_rate(std::max(rate, 1)) {}

double StreamClock::Seconds(Clock::time_point t) const {
    return std::chrono::duration<double>(t - m_epoch).count();
}

void StreamClock::Observe(Clock::time_point now, int64_t frame, int frames) {
    if (frames <= 0) return;
    if (m_running) {
        const double predicted = m_start + double(frame - m_startFrame) * m_period;
        double error = Seconds(now) - predicted;
        if (std::fabs(error) > kLostSeconds || frame != m_nextFrame) {
            m_running = false;
        } else {
            // Second-order loop with its coefficients for this callback's length.
            const bool starting = ++m_callbacks <= kStartCallbacks;
            const double bandwidth = starting ? kStartBandwidthHz : kBandwidthHz;
            const double omega = 2 * std::numbers::pi * bandwidth * frames * m_period;
            // The start of a device at its nominal rate: the rate is known, and lateness
            // counts for little from the first wake-up on.
            const bool nominalStart = starting && m_nominal;
            if (nominalStart) {
                error = std::min(error, kMostLateSeconds);
            } else if (!starting) {
                m_windowLeast = std::min(m_windowLeast, error);
                if (++m_windowCount == kWindow) {
                    m_lateness = std::max(m_windowLeast, kMostLateSeconds);
                    m_windowLeast = kLostSeconds;
                    m_windowCount = 0;
                }
                error = std::min(error, m_lateness);
            }
            m_start = predicted + std::numbers::sqrt2 * omega * error;
            if (!nominalStart) m_period += omega * omega * error / frames;
            m_startFrame = frame;
            m_nextFrame = frame + frames;
            return;
        }
    }
    m_running = true;
    m_callbacks = 0;
    m_windowCount = 0;
    m_windowLeast = kLostSeconds;
    m_lateness = kMostLateSeconds;
    m_epoch = now;
    m_start = 0;
    m_startFrame = frame;
    m_period = 1.0 / m_rate;
    m_nextFrame = frame + frames;
}

int64_t StreamClock::FrameAt(Clock::time_point t) const {
    if (!m_running) return 0;
    return m_startFrame + int64_t(std::llround((Seconds(t) - m_start) / m_period));
}

StreamClock::Clock::time_point StreamClock::TimeOf(int64_t frame) const {
    const double seconds = m_start + double(frame - m_startFrame) * m_period;
    return m_epoch +
           std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

int64_t StreamClock::StartFrame(Clock::time_point due, Clock::time_point now,
                                Clock::duration latency, int64_t next) const {
    if (!m_running) return next;
    return std::max(next, FrameAt(std::min(due, now + kMostAhead) + latency));
}
