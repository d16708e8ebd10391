/*
 * Turns 8-bit samples into 16-bit device frames, one at a time. Start puts a voice in a ring
 * ordered by frame; Render, which alone advances m_position, takes up the voice whose frame has
 * come, moves the one it cuts off into the fading slot and sums both through the kernel in Next.
 * Voices keep the caller's pointer, so the PCM must stay valid until its last frame or its ramp is
 * done.
 */
#include "audio/VoiceMixer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace {

constexpr double kFadeSeconds = 0.0025;

// Lanczos kernel (a = 8): 16 taps around the position, tabulated at 256 fractional
// phases, each phase normalised to unit gain. Phase 0 is the source sample itself.
constexpr int kTaps = 16;
constexpr int kHalf = kTaps / 2;
constexpr int kPhases = 256;
using Kernel = std::array<std::array<float, kTaps>, kPhases>;

const Kernel& LanczosKernel() {
    static const Kernel kernel = [] {
        Kernel k{};
        const double pi = std::numbers::pi;
        for (int p = 0; p < kPhases; ++p) {
            const double fraction = double(p) / kPhases;
            double sum = 0;
            for (int t = 0; t < kTaps; ++t) {
                const double x = double(t - (kHalf - 1)) - fraction;  // taps at i-7 .. i+8
                double w = 1.0;
                if (x != 0.0) {
                    w = std::fabs(x) >= kHalf ? 0.0
                                              : kHalf * std::sin(pi * x) *
                                                    std::sin(pi * x / kHalf) / (pi * pi * x * x);
                }
                // In floating point sin(pi * x) is not quite 0 at whole x, so phase 0 is set
                // outright to pass source frames through exactly.
                if (p == 0) w = (t == kHalf - 1) ? 1.0 : 0.0;
                k[p][t] = float(w);
                sum += w;
            }
            for (float& w : k[p]) w = float(w / sum);
        }
        return k;
    }();
    return kernel;
}

}  // namespace

VoiceMixer::VoiceMixer(int deviceRate)
    : m_deviceRate(std::max(deviceRate, 1)),
      m_fadeFrames(std::max(1, int(std::lround(kFadeSeconds * m_deviceRate)))) {
    LanczosKernel();  // built here rather than in the first callback
}

void VoiceMixer::Start(const uint8_t* pcm, size_t count, int rate, int64_t startFrame) {
    const int64_t frame = std::max(startFrame, m_position);
    // Clearing the tail keeps the ring strictly ascending, so Render need only look at its head:
    // with 100 and 200 waiting, a start at 150 drops 200 and leaves 100 and 150.
    while (m_waiting > 0 && m_queue[(m_first + m_waiting - 1) % kMostWaiting].frame >= frame)
        --m_waiting;
    if (m_waiting == kMostWaiting) {  // the earliest gives way
        m_first = (m_first + 1) % kMostWaiting;
        --m_waiting;
    }
    m_queue[(m_first + m_waiting) % kMostWaiting] =
        Waiting{Voice{pcm, count, 0.0, double(rate) / m_deviceRate}, frame};
    ++m_waiting;
    // Back to -1 so that VoiceStream::Render can see the change to a frame number and stamp the
    // block it came in.
    m_onsetFrame = -1;
    m_endFrame = -1;
}

void VoiceMixer::Stop() {
    m_waiting = 0;
    FadeOutCurrent();
}

void VoiceMixer::FadeOutCurrent() {
    if (m_current.pcm == nullptr) return;
    m_fading = m_current;
    m_fadeLeft = m_fadeFrames;
    m_current = Voice{};
}

double VoiceMixer::Next(Voice& voice) {
    const Kernel& kernel = LanczosKernel();
    auto i = long(voice.position);
    int phase = int(std::lround((voice.position - double(i)) * kPhases));
    // Rounding can reach the next source frame: position 3.999 gives 255.7, so phase 256, which is
    // phase 0 of frame 4.
    if (phase == kPhases) {
        phase = 0;
        ++i;
    }
    const auto& w = kernel[phase];
    const long first = i - (kHalf - 1);
    double value = 0;
    for (int t = 0; t < kTaps; ++t) {
        const long j = first + t;
        // Taps before the first or past the last source frame count as silence.
        if (j >= 0 && j < long(voice.count)) value += w[t] * (int(voice.pcm[j]) - 128);
    }
    voice.position += voice.step;
    return value;
}

void VoiceMixer::Render(int16_t* out, int frames, int channels) {
    for (int frame = 0; frame < frames; ++frame, ++m_position) {
        if (m_waiting > 0 && m_position >= m_queue[m_first].frame) {
            FadeOutCurrent();
            m_current = m_queue[m_first].voice;
            m_first = (m_first + 1) % kMostWaiting;
            --m_waiting;
            // The last started sample began when nothing waits after it.
            if (m_waiting == 0) m_onsetFrame = m_position;
        }
        double value = 0;
        if (m_current.pcm != nullptr) {
            value = Next(m_current);
            if (m_current.position >= double(m_current.count)) {
                m_current = Voice{};
                if (m_waiting == 0) m_endFrame = m_position + 1;
            }
        }
        if (m_fading.pcm != nullptr) {
            // At 48 kHz the ramp takes 120 frames, with gains from 120/120 down to 1/120.
            value += Next(m_fading) * m_fadeLeft / m_fadeFrames;
            if (--m_fadeLeft <= 0 || m_fading.position >= double(m_fading.count))
                m_fading = Voice{};
        }
        // A steady -128 just fits as -32768, but two voices summed or the kernel's overshoot can
        // go beyond, and would wrap if not clamped.
        const auto sample = int16_t(std::clamp(std::lround(value * 256.0), -32768L, 32767L));
        for (int c = 0; c < channels; ++c) out[frame * channels + c] = sample;
    }
}
