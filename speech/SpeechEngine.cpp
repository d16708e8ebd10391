/*
 * Runs speech as a series of timed steps. Speak converts the text into a fresh run and returns the
 * timer interval; the caller's timer then drives Tick, which works out the step's due time, puts
 * it in m_beat and lets SpeechStep play through that wrapper.
 */
#include "speech/SpeechEngine.h"

#include "core/TimerInterval.h"
#include "speech/VoiceSample.h"

SpeechEngine::SpeechEngine(AudioOutput& audio) : m_audio(audio) {
    m_words.Reset();
}

int32_t SpeechEngine::Speak(Stepper* stepper, const char* text, size_t length,
                            Clock::time_point start) {
    if (m_stepper != nullptr && m_stepper != stepper) {
        Stepper* previous = m_stepper;
        // Cleared before the call, so an EndStepping that calls back into the engine finds no
        // stepper.
        m_stepper = nullptr;
        previous->EndStepping();
    }
    m_stepper = stepper;
    BeginSpeaking(m_state, m_words, m_index, m_settings, text, length, &m_aids);
    m_aids = {};  // placed for this text only
    const int32_t interval = Interval();
    m_runStart = start;
    m_interval = std::chrono::milliseconds(interval);
    m_ticks = 0;
    return interval;
}

int32_t SpeechEngine::Interval() const {
    return TimerInterval(m_settings.speed);
}

int32_t SpeechEngine::Continue(Stepper* stepper, const char* text, size_t length) {
    const Clock::time_point beat = m_beat.due;
    const int32_t interval = Speak(stepper, text, length);
    // Puts tick 1 at beat itself: with a beat at 1000 ms and a 100 ms interval, the start becomes
    // 900.
    m_runStart = beat - m_interval;
    return interval;
}

SpeechStepResult SpeechEngine::Tick(Clock::time_point now) {
    ++m_ticks;
    // Counted from the run's start, not from the previous tick, so small timer delays do not add
    // up.
    Clock::time_point due = m_runStart + m_ticks * m_interval;
    if (now - due > kOnBeatLatency) {
        // Too late to sound on this beat: the beat goes on from here.
        m_runStart = now - m_ticks * m_interval;
        due = now;
    }
    m_beat.due = due;
    const SpeechStepResult result = SpeechStep(m_state, m_settings, &m_beat);
    if (result.endRun && m_stepper != nullptr) {
        Stepper* stepper = m_stepper;
        m_stepper = nullptr;
        stepper->EndStepping();
    }
    return result;
}

void SpeechEngine::Forget(const Stepper& stepper) {
    if (m_stepper == &stepper) m_stepper = nullptr;
}

void SpeechEngine::PrepareOutput() {
    if (!m_audio.IsReady()) PlaySample("IDW_S");
}

bool SpeechEngine::PlaySample(const char* name) {
    return PlayVoiceSample(m_audio, name);
}
