/*
 * Picks an output at each Play or PlayAt and remembers it in m_active, which the header's other
 * overrides forward to.
 */
#include "audio/DefaultAudioOutput.h"

#include <cstdlib>
#include <cstring>

namespace {

// Unset or empty counts as wanting the server; the match is case-sensitive, so another spelling
// means SDL.
bool SoundServerWanted() {
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    return driver == nullptr || *driver == '\0' || std::strcmp(driver, "pulseaudio") == 0 ||
           std::strcmp(driver, "pipewire") == 0;
}

}  // namespace

AudioOutput& DefaultAudioOutput::Choose() {
    // An output that is open goes on (and reports its own lost device once).
    if (m_active->IsReady()) return *m_active;
    if (m_active == &m_pulse && m_pulse.HasLostDevice()) return m_pulse;
    // The server is tried only when wanted; if EnsureOpen fails, even just because its retry pause
    // is running, SDL takes this call.
    m_active =
        SoundServerWanted() && m_pulse.EnsureOpen() ? static_cast<AudioOutput*>(&m_pulse) : &m_sdl;
    return *m_active;
}

bool DefaultAudioOutput::Play(const uint8_t* pcm, size_t count, int rate) {
    return Choose().Play(pcm, count, rate);
}

bool DefaultAudioOutput::PlayAt(const uint8_t* pcm, size_t count, int rate,
                                AudioClock::time_point due) {
    return Choose().PlayAt(pcm, count, rate, due);
}
