#pragma once
// A run of speech stepped by a window's timer: the one way a window (an editor view, the
// dictionary editor's 試聴) speaks on the engine. It is the engine's stepper for its
// window. It starts the window's timer at the run's interval, passes each tick to the
// engine, and ends the timer when the engine says the run is over, when the window ends
// the run, or when the output has lost its device.
#include <cstddef>
#include <functional>
#include <optional>

#include "speech/SpeechEngine.h"

class SpeechRun final : private SpeechEngine::Stepper {
public:
    // The window's timer (both functions given): started (or restarted) at an interval in
    // milliseconds, and ended.
    struct Timer {
        std::function<void(unsigned intervalMs)> start;
        std::function<void()> end;
    };

    // ended is called each time the run's timer has been ended, whoever ended it.
    SpeechRun(SpeechEngine& engine, Timer timer, std::function<void()> ended = {});
    // The timer goes with the window: the engine forgets it, and ended is not called.
    ~SpeechRun();
    SpeechRun(const SpeechRun&) = delete;
    SpeechRun& operator=(const SpeechRun&) = delete;

    // Begins a run on text and starts the timer. A run that goes on, this window's or
    // another's, is ended first, so that no stop is left pending for the new one. The
    // output opens before the first step, which is due one interval plus the output's
    // hand-over lead from now.
    void Speak(const char* text, size_t length);
    // A run that follows the last one without a gap (SpeechEngine::Continue); the timer
    // keeps its beat.
    void Continue(const char* text, size_t length);
    // One tick of the window's timer: the run's next step. Nothing when the run is not
    // this window's any more, or when the output has lost its device (LostDevice); the
    // run and the timer are then ended. now: the time of the tick.
    std::optional<SpeechStepResult> Tick(
        SpeechEngine::Clock::time_point now = SpeechEngine::Clock::now());
    // The stop command: the next tick speaks one more step and ends the run.
    void Stop() { m_engine.Stop(); }
    // Ends the run now: no tick comes any more.
    void End();

    // Whether a run of this window's goes on.
    bool IsRunning() const { return m_engine.CurrentStepper() == this; }
    // Whether the last run ended because the output lost its device.
    bool LostDevice() const { return m_lostDevice; }
    SpeechEngine& Engine() const { return m_engine; }

private:
    void StartTimer(int32_t interval);
    void EndStepping() override;

    SpeechEngine& m_engine;
    Timer m_timer;
    std::function<void()> m_ended;
    bool m_timing = false;
    bool m_lostDevice = false;
};
