/*
 * Predicts each sample's frame from the previous one, nudges it towards the clock's line, and
 * stores the result for the next call.
 */
#include "audio/BeatKeeper.h"

#include <algorithm>
#include <cmath>

int64_t BeatKeeper::Place(Clock::time_point due, int64_t lineFrame, int64_t next,
                          double framesPerSecond) {
    double frame = double(lineFrame);
    if (m_keeping && due >= m_due && due - m_due <= kLongestGap && framesPerSecond > 0) {
        const double beat =
            m_frame + std::chrono::duration<double>(due - m_due).count() * framesPerSecond;
        const double off = double(lineFrame) - beat;
        if (std::fabs(off) <= kMostOffSeconds * framesPerSecond && beat >= double(next)) {
            const double pull = kPullSeconds * framesPerSecond;
            frame = beat + std::clamp(off, -pull, pull);
        }
    }
    frame = std::max(frame, double(next));
    m_keeping = true;
    m_due = due;
    m_frame = frame;
    return int64_t(std::llround(frame));
}
