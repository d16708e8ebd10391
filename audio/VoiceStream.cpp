#include "audio/VoiceStream.h"

#include <algorithm>
#include <cmath>

VoiceStream::VoiceStream(int rate, int channels, Clock::duration latency)
    : m_rate(std::max(rate, 1)),
      m_channels(std::max(channels, 1)),
      m_latency(latency),
      m_mixer(m_rate),
      m_clock(m_rate) {}

void VoiceStream::Start(const uint8_t* pcm, size_t count, int rate, Clock::time_point due,
                        bool onBeat, Clock::time_point now) {
    std::lock_guard<std::mutex> guard(m_lock);
    const int64_t next = m_mixer.Position();
    int64_t frame = next;
    if (!onBeat || !m_clock.IsRunning()) {
        m_beat.Forget();
    } else {
        const int64_t line = m_clock.StartFrame(due, now, m_latency, next);
        frame = m_beat.Place(due, line, next, BeatRate());
    }
    m_mixer.Start(pcm, count, rate, frame);
    m_timing = Timing{now, onBeat ? due : now, {}, {}, -1};
}

double VoiceStream::BeatRate() const {
    // The stream's clock measures the rate from wake-ups, for a while after the start
    // only to a per cent or so: a device that close to its nominal rate plays at it (the
    // beat's pull follows what is left), one further off (SDL's disk driver) at the
    // rate measured.
    if (m_nominal) return double(m_rate);
    const double measured = 1.0 / m_clock.Period();
    return std::fabs(measured / m_rate - 1) < kNominalWithin ? double(m_rate) : measured;
}

void VoiceStream::SetLatency(Clock::duration latency) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_latency = latency;
}

void VoiceStream::KeepNominalRate() {
    std::lock_guard<std::mutex> guard(m_lock);
    m_nominal = true;
    m_clock.KeepNominalRate();
}

void VoiceStream::Stop() {
    std::lock_guard<std::mutex> guard(m_lock);
    m_mixer.Stop();
    m_beat.Forget();
}

void VoiceStream::Render(int16_t* out, int frames, Clock::time_point now, bool paced) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_lastRender = now;
    // Unpaced blocks leave the line as it was; the next paced one starts it afresh.
    if (paced) m_clock.Observe(now, m_mixer.Position(), frames);
    const bool waiting = m_mixer.OnsetFrame() < 0;
    const bool sounding = m_mixer.EndFrame() < 0;
    m_mixer.Render(out, frames, m_channels);
    if (waiting && m_mixer.OnsetFrame() >= 0) {
        m_timing.firstFrame = now;
        m_timing.onsetFrame = m_mixer.OnsetFrame();
    }
    if (sounding && m_mixer.EndFrame() >= 0) m_timing.lastFrame = now;
}

bool VoiceStream::IsPlaying(Clock::time_point now, Clock::duration tail) const {
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_mixer.IsBusy()) return true;
    if (m_timing.lastFrame == Clock::time_point{}) return false;
    return now < m_timing.lastFrame + tail;
}

VoiceStream::Timing VoiceStream::LastTiming() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_timing;
}

int64_t VoiceStream::RenderedFrames(Clock::time_point* lastRender) const {
    std::lock_guard<std::mutex> guard(m_lock);
    if (lastRender != nullptr) *lastRender = m_lastRender;
    return m_mixer.Position();
}

VoiceStream::Clock::time_point VoiceStream::TimeOfFrame(int64_t frame) const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_clock.IsRunning() ? m_clock.TimeOf(frame) : Clock::time_point{};
}
