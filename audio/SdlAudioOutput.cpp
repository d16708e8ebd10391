#include "audio/SdlAudioOutput.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace {

constexpr int kWantedRate = 48000;
constexpr int kWantedFrames = 512;  // 10.7 ms at 48 kHz
constexpr auto kRetryPause = std::chrono::seconds(1);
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

SdlAudioOutput::~SdlAudioOutput() {
    Close();
}

bool SdlAudioOutput::EnsureOpen() {
    if (m_device != 0) {
        // A device that went away (unplugged, server gone) stays stopped: open afresh.
        if (SDL_GetAudioDeviceStatus(m_device) != SDL_AUDIO_STOPPED) return true;
        Close();
    }
    const auto now = Clock::now();
    if (m_hasFailed && now - m_lastFailedOpen < kRetryPause) return false;

    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "MURMO");
    if (!m_subsystemUp) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            m_hasFailed = true;
            m_lastFailedOpen = now;
            return false;
        }
        m_subsystemUp = true;
    }
    SDL_AudioSpec want{};
    want.freq = kWantedRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = kWantedFrames;
    want.callback = &SdlAudioOutput::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    m_device =
        SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                            SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    if (m_device == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m_subsystemUp = false;
        m_hasFailed = true;
        m_lastFailedOpen = now;
        return false;
    }
    m_hasFailed = false;
    m_deviceRate = have.freq;
    m_deviceChannels = std::max<int>(have.channels, 1);
    m_bufferFrames = have.samples;
    m_fadeFrames = std::max(1, int(std::lround(kFadeSeconds * have.freq)));
    LanczosKernel();  // built here rather than in the first callback
    SDL_PauseAudioDevice(m_device, 0);
    return true;
}

void SdlAudioOutput::Close() {
    if (m_device != 0) {
        SDL_CloseAudioDevice(m_device);  // waits for a running callback to return
        m_device = 0;
    }
    if (m_subsystemUp) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m_subsystemUp = false;
    }
    std::lock_guard<std::mutex> guard(m_lock);
    m_current = Voice{};
    m_fading = Voice{};
    m_fadeLeft = 0;
    m_deviceRate = 0;
    m_deviceChannels = 0;
    m_bufferFrames = 0;
}

bool SdlAudioOutput::Play(const uint8_t* pcm, size_t count, int rate) {
    if (pcm == nullptr || count == 0 || rate <= 0) return false;
    if (!EnsureOpen()) return false;
    std::lock_guard<std::mutex> guard(m_lock);
    FadeOutCurrent();
    m_current = Voice{pcm, count, 0.0, double(rate) / m_deviceRate};
    m_timing = Timing{Clock::now(), {}, {}};
    return true;
}

void SdlAudioOutput::Stop() {
    std::lock_guard<std::mutex> guard(m_lock);
    FadeOutCurrent();
}

// Called with m_lock held.
void SdlAudioOutput::FadeOutCurrent() {
    if (m_current.pcm == nullptr) return;
    m_fading = m_current;
    m_fadeLeft = m_fadeFrames;
    m_current = Voice{};
}

bool SdlAudioOutput::IsPlaying() const {
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_current.pcm != nullptr) return true;
    if (m_timing.lastFrame == Clock::time_point{} || m_deviceRate == 0) return false;
    // The last frames were copied into a buffer that the device plays out after the one
    // it is playing now: allow two buffers.
    const auto buffered = std::chrono::microseconds(2LL * m_bufferFrames * 1000000 / m_deviceRate);
    return Clock::now() < m_timing.lastFrame + buffered;
}

SdlAudioOutput::Timing SdlAudioOutput::LastTiming() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_timing;
}

void SDLCALL SdlAudioOutput::Callback(void* self, Uint8* stream, int len) {
    auto* output = static_cast<SdlAudioOutput*>(self);
    const int frames = len / int(sizeof(Sint16)) / std::max(output->m_deviceChannels, 1);
    output->Fill(reinterpret_cast<Sint16*>(stream), frames);
}

double SdlAudioOutput::Next(Voice& voice) {
    const Kernel& kernel = LanczosKernel();
    auto i = long(voice.position);
    int phase = int(std::lround((voice.position - double(i)) * kPhases));
    if (phase == kPhases) {
        phase = 0;
        ++i;
    }
    const auto& w = kernel[phase];
    const long first = i - (kHalf - 1);
    double value = 0;
    for (int t = 0; t < kTaps; ++t) {
        const long j = first + t;
        if (j >= 0 && j < long(voice.count)) value += w[t] * (int(voice.pcm[j]) - 128);
    }
    voice.position += voice.step;
    return value;
}

void SdlAudioOutput::Fill(Sint16* out, int frames) {
    const int channels = m_deviceChannels;
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_current.pcm != nullptr && m_timing.firstFrame == Clock::time_point{})
        m_timing.firstFrame = Clock::now();
    for (int frame = 0; frame < frames; ++frame) {
        double value = 0;
        if (m_current.pcm != nullptr) {
            value = Next(m_current);
            if (m_current.position >= double(m_current.count)) {
                m_current = Voice{};
                m_timing.lastFrame = Clock::now();
            }
        }
        if (m_fading.pcm != nullptr) {
            value += Next(m_fading) * m_fadeLeft / m_fadeFrames;
            if (--m_fadeLeft <= 0 || m_fading.position >= double(m_fading.count))
                m_fading = Voice{};
        }
        const auto sample = Sint16(std::clamp(std::lround(value * 256.0), -32768L, 32767L));
        for (int c = 0; c < channels; ++c) out[frame * channels + c] = sample;
    }
}
