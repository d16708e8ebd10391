#include "audio/SdlAudioOutput.h"

#include <algorithm>

namespace {

constexpr int kWantedRate = 48000;
constexpr int kWantedFrames = 512;  // 10.7 ms at 48 kHz
constexpr auto kRetryPause = std::chrono::seconds(1);

}  // namespace

SdlAudioOutput::~SdlAudioOutput() {
    Close();
}

bool SdlAudioOutput::HasLostDevice() const {
    // SDL stops a device that went away; this output never stops one it keeps open.
    return m_lost || (m_device != 0 && SDL_GetAudioDeviceStatus(m_device) == SDL_AUDIO_STOPPED);
}

bool SdlAudioOutput::EnsureOpen() {
    if (m_device != 0) {
        if (!HasLostDevice()) return true;
        // The device went away (unplugged, server gone): say so once, then open afresh.
        Close();
        m_lost = true;
        return false;
    }
    const auto now = m_now();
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
    m_lost = false;
    m_bufferFrames = have.samples;
    // The callback does not run before the device is unpaused.
    m_stream = std::make_unique<VoiceStream>(have.freq, std::max<int>(have.channels, 1), kLatency);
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
    m_stream.reset();
    m_bufferFrames = 0;
}

bool SdlAudioOutput::Play(const uint8_t* pcm, size_t count, int rate) {
    return Start(pcm, count, rate, m_now(), false);
}

bool SdlAudioOutput::PlayAt(const uint8_t* pcm, size_t count, int rate, Clock::time_point due) {
    return Start(pcm, count, rate, due, true);
}

bool SdlAudioOutput::Start(const uint8_t* pcm, size_t count, int rate, Clock::time_point due,
                           bool onBeat) {
    if (pcm == nullptr || count == 0 || rate <= 0) return false;
    if (!EnsureOpen()) return false;
    m_stream->Start(pcm, count, rate, due, onBeat, m_now());
    return true;
}

void SdlAudioOutput::Stop() {
    if (m_stream) m_stream->Stop();
}

SdlAudioOutput::Clock::duration SdlAudioOutput::BufferTime() const {
    if (!m_stream) return {};
    return std::chrono::microseconds(int64_t(m_bufferFrames) * 1000000 / m_stream->Rate());
}

bool SdlAudioOutput::IsPlaying() const {
    // The last frames were copied into a buffer that the device plays out after the one
    // it is playing now: allow two buffers.
    return m_stream && !HasLostDevice() && m_stream->IsPlaying(m_now(), 2 * BufferTime());
}

AudioClock::duration SdlAudioOutput::SoundDelay() const {
    // SDL cannot say how long the device holds a buffer: count one.
    return kLatency + BufferTime();
}

SdlAudioOutput::Timing SdlAudioOutput::LastTiming() const {
    return m_stream ? m_stream->LastTiming() : Timing{};
}

int64_t SdlAudioOutput::RenderedFrames(Clock::time_point* lastCallback) const {
    if (m_stream) return m_stream->RenderedFrames(lastCallback);
    if (lastCallback != nullptr) *lastCallback = {};
    return 0;
}

SdlAudioOutput::Clock::time_point SdlAudioOutput::TimeOfFrame(int64_t frame) const {
    return m_stream ? m_stream->TimeOfFrame(frame) : Clock::time_point{};
}

void SDLCALL SdlAudioOutput::Callback(void* self, Uint8* stream, int len) {
    auto* output = static_cast<SdlAudioOutput*>(self);
    VoiceStream& voice = *output->m_stream;
    const int frames = len / int(sizeof(Sint16)) / voice.Channels();
    voice.Render(reinterpret_cast<Sint16*>(stream), frames, output->m_now());
}
