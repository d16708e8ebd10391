#pragma once
// Keeps the samples of a run exactly on their beat in the stream's frames.
//
// The stream clock puts a due time on a frame by a line fitted to the callbacks'
// wake-ups; the line moves a little with every late wake-up, and each sample placed
// through it alone carries that movement into its spacing. A listener hears the spacing
// of the frames, so while the line stays near it the beat goes on from the last sample's
// frame by the due times' spacing at the stream's rate, and is only drawn towards the
// line by a small step per sample (which follows a device off its nominal rate and the
// line's own drift). A sample the beat would put more than kMostOff away from the line,
// or on a frame rendered already, starts a beat afresh at the line's frame.
#include <chrono>
#include <cstdint>

class BeatKeeper {
public:
    using Clock = std::chrono::steady_clock;

    // How far the beat may be from the line (either way) and still be kept.
    static constexpr double kMostOffSeconds = 0.010;
    // How far one sample draws the beat towards the line.
    static constexpr double kPullSeconds = 0.0002;
    // Due times further apart than this start a beat afresh (a new run).
    static constexpr auto kLongestGap = std::chrono::seconds(2);

    // The frame at which to start a sample due at due: lineFrame is where the stream
    // clock puts it, next the first frame not rendered yet, framesPerSecond the stream's
    // measured rate.
    int64_t Place(Clock::time_point due, int64_t lineFrame, int64_t next, double framesPerSecond);
    // The next sample starts a beat afresh.
    void Forget() { m_keeping = false; }

private:
    bool m_keeping = false;
    Clock::time_point m_due{};
    double m_frame = 0;  // the last sample's frame, unrounded
};
