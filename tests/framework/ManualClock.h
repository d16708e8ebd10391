#pragma once
// Window timers on a clock the test drives: while a ManualClock lives, every WindowTimer
// made is one of its own, WindowTimer::NowMs reads it, and Advance fires the ticks that
// fall due, in the order of their times (timers due at the same moment in the order they
// were made).
#include <algorithm>
#include <cstdint>
#include <vector>

#include "framework/WindowTimer.h"

class ManualClock {
public:
    ManualClock()
        : m_previous(WindowTimer::Install([this](WindowTimer::Tick tick) {
              return std::make_unique<Timer>(this, std::move(tick));
          })),
          m_previousClock(WindowTimer::InstallClock([this] { return m_now; })) {}
    ~ManualClock() {
        WindowTimer::Install(m_previous);
        WindowTimer::InstallClock(m_previousClock);
        // A timer that outlives the clock (one deleted later) no longer reaches it.
        for (Timer* timer : m_timers) timer->m_clock = nullptr;
    }
    ManualClock(const ManualClock&) = delete;
    ManualClock& operator=(const ManualClock&) = delete;

    int64_t NowMs() const { return m_now; }

    // Moves the clock on by ms, firing each tick on the way at its own time.
    void Advance(int64_t ms) {
        const int64_t end = m_now + ms;
        while (Timer* next = NextDue(end)) {
            m_now = next->m_due;
            next->m_due += next->m_interval;
            next->m_tick();
        }
        m_now = end;
    }

private:
    class Timer : public WindowTimer {
    public:
        Timer(ManualClock* clock, Tick tick) : m_clock(clock), m_tick(std::move(tick)) {
            m_clock->m_timers.push_back(this);
        }
        ~Timer() override {
            if (m_clock) std::erase(m_clock->m_timers, this);
        }
        void Start(int intervalMs) override {
            m_interval = std::max(intervalMs, 1);
            m_due = (m_clock ? m_clock->m_now : 0) + m_interval;
            m_active = true;
        }
        void Stop() override { m_active = false; }
        bool IsActive() const override { return m_active; }
        int IntervalMs() const override { return m_interval; }

        ManualClock* m_clock;
        Tick m_tick;
        int m_interval = 0;
        int64_t m_due = 0;
        bool m_active = false;
    };

    Timer* NextDue(int64_t end) const {
        Timer* next = nullptr;
        for (Timer* timer : m_timers)
            if (timer->m_active && timer->m_due <= end && (!next || timer->m_due < next->m_due))
                next = timer;
        return next;
    }

    WindowTimer::Maker m_previous;
    WindowTimer::Clock m_previousClock;
    std::vector<Timer*> m_timers;
    int64_t m_now = 0;
};
