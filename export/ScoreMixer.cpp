#include "export/ScoreMixer.h"

#include <algorithm>
#include <cstring>

#include "speech/WaveRenderer.h"

namespace {

constexpr uint8_t kSilence = 128;
constexpr int64_t kPiece = 1 << 16;  // frames handed on at a time

}  // namespace

int64_t SoundEventFrames(const SoundEvent& event) {
    return event.pcm == nullptr || event.rate <= 0
               ? 0
               : int64_t{event.count} * WAVE_OUTPUT_RATE / event.rate;
}

bool ScoreMixer::Emit(int64_t upTo) {
    while (m_done < upTo) {
        const int64_t n = std::min(upTo - m_done, kPiece);
        m_buffer.resize(static_cast<size_t>(n));
        uint8_t* out = m_buffer.data();
        // The part of the piece that the current sample covers, then silence.
        const int64_t from = m_done - m_current.frame;
        const int64_t sounding = std::clamp<int64_t>(m_length - from, 0, n);
        if (m_current.rate == WAVE_OUTPUT_RATE) {
            if (sounding > 0) std::memcpy(out, m_current.pcm + from, static_cast<size_t>(sounding));
        } else {
            for (int64_t i = 0; i < sounding; ++i)
                out[i] = m_current.pcm[(from + i) * m_current.rate / WAVE_OUTPUT_RATE];
        }
        std::memset(out + sounding, kSilence, static_cast<size_t>(n - sounding));
        if (!m_sink(out, static_cast<size_t>(n))) return false;
        m_done += n;
    }
    return true;
}

bool ScoreMixer::Add(const SoundEvent& event) {
    if (!Emit(event.frame)) return false;
    m_current = event;
    m_length = SoundEventFrames(event);
    return true;
}

bool ScoreMixer::End(int64_t frame) {
    return Emit(std::max(frame, m_current.frame + m_length));
}
