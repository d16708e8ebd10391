#include "audio/SdlAudioOutput.h"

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
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_mixer = std::make_unique<VoiceMixer>(have.freq);
        m_clock = std::make_unique<StreamClock>(have.freq);
        m_beat.Forget();
    }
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
    m_mixer.reset();
    m_clock.reset();
    m_deviceRate = 0;
    m_deviceChannels = 0;
    m_bufferFrames = 0;
}

bool SdlAudioOutput::Play(const uint8_t* pcm, size_t count, int rate) {
    return Start(pcm, count, rate, Clock::now(), false);
}

bool SdlAudioOutput::PlayAt(const uint8_t* pcm, size_t count, int rate, Clock::time_point due) {
    return Start(pcm, count, rate, due, true);
}

bool SdlAudioOutput::Start(const uint8_t* pcm, size_t count, int rate, Clock::time_point due,
                           bool onBeat) {
    if (pcm == nullptr || count == 0 || rate <= 0) return false;
    if (!EnsureOpen()) return false;
    const Clock::time_point now = Clock::now();
    std::lock_guard<std::mutex> guard(m_lock);
    const int64_t next = m_mixer->Position();
    int64_t frame = next;
    if (!onBeat || !m_clock->IsRunning()) {
        m_beat.Forget();
    } else {
        const int64_t line = m_clock->StartFrame(due, now, kLatency, next);
        frame = m_beat.Place(due, line, next, 1.0 / m_clock->Period());
    }
    m_mixer->Start(pcm, count, rate, frame);
    m_timing = Timing{now, onBeat ? due : now, {}, {}, -1};
    return true;
}

void SdlAudioOutput::Stop() {
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_mixer) m_mixer->Stop();
    m_beat.Forget();
}

bool SdlAudioOutput::IsPlaying() const {
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_mixer && m_mixer->IsBusy()) return true;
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

int64_t SdlAudioOutput::RenderedFrames(Clock::time_point* lastCallback) const {
    std::lock_guard<std::mutex> guard(m_lock);
    if (lastCallback != nullptr) *lastCallback = m_lastCallback;
    return m_mixer ? m_mixer->Position() : 0;
}

SdlAudioOutput::Clock::time_point SdlAudioOutput::TimeOfFrame(int64_t frame) const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_clock && m_clock->IsRunning() ? m_clock->TimeOf(frame) : Clock::time_point{};
}

void SDLCALL SdlAudioOutput::Callback(void* self, Uint8* stream, int len) {
    auto* output = static_cast<SdlAudioOutput*>(self);
    const int frames = len / int(sizeof(Sint16)) / std::max(output->m_deviceChannels, 1);
    output->Fill(reinterpret_cast<Sint16*>(stream), frames);
}

void SdlAudioOutput::Fill(Sint16* out, int frames) {
    const Clock::time_point now = Clock::now();
    std::lock_guard<std::mutex> guard(m_lock);
    m_lastCallback = now;
    m_clock->Observe(now, m_mixer->Position(), frames);
    const bool waiting = m_mixer->OnsetFrame() < 0;
    const bool sounding = m_mixer->EndFrame() < 0;
    m_mixer->Render(out, frames, m_deviceChannels);
    if (waiting && m_mixer->OnsetFrame() >= 0) {
        m_timing.firstFrame = now;
        m_timing.onsetFrame = m_mixer->OnsetFrame();
    }
    if (sounding && m_mixer->EndFrame() >= 0) m_timing.lastFrame = now;
}
