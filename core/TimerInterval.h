#pragma once
// The shortest interval a window timer runs at. The speech speed may be set below it;
// the window's timer and the terminal's rendering of a run both step at this pace then.
#include <algorithm>
#include <cstdint>

constexpr int32_t MIN_TIMER_INTERVAL_MS = 10;

// The interval a timer asked for ms actually runs at.
constexpr int32_t TimerInterval(int32_t ms) {
    return std::max(ms, MIN_TIMER_INTERVAL_MS);
}
