/*
 * Plays one 8-bit sample at a time through an SDL device that is opened on demand. Play stores the
 * sample under m_lock; SDL's audio thread then enters through Callback, and Fill resamples from
 * m_position until the sample ends and drops the pointer. Both threads share the playback position
 * and m_timing through that lock, and a new Play replaces whatever is sounding.
 */
#include "speech/SdlAudioOutput.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kWantedRate = 48000;
constexpr int kWantedFrames = 512;  // 10.7 ms at 48 kHz
constexpr auto kRetryPause = std::chrono::seconds(1);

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

    // SDL reads this hint while it initialises, so it has to be set before SDL_InitSubSystem.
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
    // The format is not among the allowed changes, so SDL converts where necessary and Fill can
    // write Sint16 whatever the hardware takes.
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
    // A device opens paused; callbacks begin here, once the rate and channel count they rely on
    // are stored.
    SDL_PauseAudioDevice(m_device, 0);
    return true;
}

void SdlAudioOutput::Close() {
    // The device is closed before m_lock is taken: a callback may be waiting for that lock in
    // Fill, and closing waits for the callback, so holding it here would deadlock.
    if (m_device != 0) {
        SDL_CloseAudioDevice(m_device);  // waits for a running callback to return
        m_device = 0;
    }
    if (m_subsystemUp) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m_subsystemUp = false;
    }
    std::lock_guard<std::mutex> guard(m_lock);
    m_pcm = nullptr;
    m_deviceRate = 0;
    m_deviceChannels = 0;
    m_bufferFrames = 0;
}

bool SdlAudioOutput::Play(const uint8_t* pcm, size_t count, int rate) {
    if (pcm == nullptr || count == 0 || rate <= 0) return false;
    if (!EnsureOpen()) return false;
    std::lock_guard<std::mutex> guard(m_lock);
    // Only the pointer is kept, so the bytes must stay valid until the sample ends, is replaced or
    // is stopped.
    m_pcm = pcm;
    m_count = count;
    m_position = 0;
    // Input samples per output frame: 8000 Hz on a 48000 Hz device gives 1/6, so six frames span
    // one sample.
    m_step = double(rate) / m_deviceRate;
    m_timing = Timing{Clock::now(), {}, {}};
    return true;
}

void SdlAudioOutput::Stop() {
    std::lock_guard<std::mutex> guard(m_lock);
    m_pcm = nullptr;
}

bool SdlAudioOutput::IsPlaying() const {
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_pcm != nullptr) return true;
    if (m_timing.lastFrame == Clock::time_point{} || m_deviceRate == 0) return false;
    // The last frames were copied into a buffer that the device plays out after the one
    // it is playing now: allow two buffers.
    const auto buffered = std::chrono::microseconds(2LL * m_bufferFrames * 1000000 / m_deviceRate);
    // With 512 frames at 48000 Hz the allowance is 21333 microseconds after the last copy.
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

// Linear interpolation from the sample's rate to the device's; 128 is silence.
void SdlAudioOutput::Fill(Sint16* out, int frames) {
    const int channels = m_deviceChannels;
    std::lock_guard<std::mutex> guard(m_lock);
    int frame = 0;
    if (m_pcm != nullptr) {
        if (m_timing.firstFrame == Clock::time_point{}) m_timing.firstFrame = Clock::now();
        const double last = double(m_count);
        for (; frame < frames && m_position < last; ++frame) {
            const size_t i = size_t(m_position);
            const double fraction = m_position - double(i);
            const int a = int(m_pcm[i]) - 128;
            // Past the last sample the neighbour is silence, so the end slopes towards zero and
            // nothing beyond m_count is read.
            const int b = i + 1 < m_count ? int(m_pcm[i + 1]) - 128 : 0;
            const double value = (a + (b - a) * fraction) * 256.0;
            const auto sample = Sint16(std::clamp(std::lround(value), -32768L, 32767L));
            for (int c = 0; c < channels; ++c) out[frame * channels + c] = sample;
            m_position += m_step;
        }
        if (m_position >= last) {
            m_pcm = nullptr;
            m_timing.lastFrame = Clock::now();
        }
    }
    // Silences the rest of the buffer, or the whole of it when no sample is set.
    std::fill(out + frame * channels, out + frames * channels, Sint16(0));
}

SdlAudioOutput& TheSdlAudioOutput() {
    static SdlAudioOutput output;
    return output;
}
