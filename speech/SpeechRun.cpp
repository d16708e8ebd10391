#include "speech/SpeechRun.h"

#include <utility>

SpeechRun::SpeechRun(SpeechEngine& engine, Timer timer, std::function<void()> ended)
    : m_engine(engine), m_timer(std::move(timer)), m_ended(std::move(ended)) {}

SpeechRun::~SpeechRun() {
    m_engine.Forget(*this);
}

void SpeechRun::Speak(const char* text, size_t length) {
    if (!m_engine.CanSpeak()) m_engine.Stop();
    m_lostDevice = false;
    // The output opens first, so that it can say how early it wants each step's sample:
    // the run's steps are due that much after the timer's ticks.
    m_engine.PrepareOutput();
    const auto start = SpeechEngine::Clock::now() + m_engine.Audio().HandOverLead();
    StartTimer(m_engine.Speak(this, text, length, start));
}

void SpeechRun::Continue(const char* text, size_t length) {
    StartTimer(m_engine.Continue(this, text, length));
}

void SpeechRun::StartTimer(int32_t interval) {
    m_timing = true;
    m_timer.start(static_cast<unsigned>(interval));  // never below the timer's floor
}

std::optional<SpeechStepResult> SpeechRun::Tick(SpeechEngine::Clock::time_point now) {
    if (!IsRunning()) {
        // A tick that was on its way when another window's run took over.
        if (m_timing) EndStepping();
        return std::nullopt;
    }
    if (m_engine.Audio().HasLostDevice()) {
        // The stop lets this tick end the run, which ends the timer.
        m_lostDevice = true;
        m_engine.Stop();
        m_engine.Tick(now);
        if (m_timing) EndStepping();
        return std::nullopt;
    }
    return m_engine.Tick(now);
}

void SpeechRun::End() {
    if (IsRunning()) {
        // No tick of this window comes any more: the run is stopped and the engine forgets
        // the timer, so that the next speak command starts afresh.
        m_engine.Stop();
        m_engine.Forget(*this);
    }
    if (m_timing) EndStepping();
}

void SpeechRun::EndStepping() {
    m_timing = false;
    m_timer.end();
    if (m_ended) m_ended();
}
