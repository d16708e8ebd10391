#pragma once
// The sound of a score, a list of recorded samples each with the frame it starts at: a
// sample sounds until its end or until the next one starts, and silence fills the rest.
// The PCM is 8000 Hz unsigned 8-bit mono; a sample of another rate is taken frame by
// frame from its nearest earlier frame. It is handed on in pieces as soon as no later
// sample can change it.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

struct SoundEvent {
    int64_t frame;       // where it starts, in frames of 8000 Hz (never before the last one)
    const uint8_t* pcm;  // the recording, which outlives the score
    uint32_t count;      // its frames at its own rate
    int32_t rate;
};

// The frames of 8000 Hz that event lasts uncut.
int64_t SoundEventFrames(const SoundEvent& event);

class ScoreMixer {
public:
    // Takes count frames; false when they could not be kept (the mixing then stops).
    using PcmSink = std::function<bool(const uint8_t* pcm, size_t count)>;

    explicit ScoreMixer(PcmSink sink) : m_sink(std::move(sink)) {}

    // Everything before event's frame is final and handed on; then event sounds.
    bool Add(const SoundEvent& event);
    // The sound ends at frame, or at the end of the last sample if that is later.
    bool End(int64_t frame);
    // The frames handed on so far.
    int64_t Frames() const { return m_done; }

private:
    bool Emit(int64_t upTo);

    PcmSink m_sink;
    SoundEvent m_current{0, nullptr, 0, 1};
    int64_t m_length = 0;  // m_current's frames at 8000 Hz
    int64_t m_done = 0;
    std::vector<uint8_t> m_buffer;
};
