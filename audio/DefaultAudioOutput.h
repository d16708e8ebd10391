#pragma once
// The program's audio output: the desktop's sound server through its own client library
// (PulseAudioOutput: PulseAudio, or PipeWire's PulseAudio service) when one answers,
// otherwise SDL2's default device (a sound card through ALSA, or the driver that
// SDL_AUDIODRIVER names). SDL_AUDIODRIVER set to a driver other than pulseaudio or
// pipewire chooses SDL. The choice is made whenever a device is to be opened.
#include <cstddef>
#include <cstdint>

#include "audio/AudioOutput.h"
#include "audio/PulseAudioOutput.h"
#include "audio/SdlAudioOutput.h"

class DefaultAudioOutput : public AudioOutput {
public:
    bool Play(const uint8_t* pcm, size_t count, int rate) override;
    bool PlayAt(const uint8_t* pcm, size_t count, int rate, AudioClock::time_point due) override;
    void Stop() override { m_active->Stop(); }
    bool IsPlaying() const override { return m_active->IsPlaying(); }
    bool IsReady() const override { return m_active->IsReady(); }
    bool HasLostDevice() const override { return m_active->HasLostDevice(); }
    AudioClock::duration SoundDelay() const override { return m_active->SoundDelay(); }
    int Underruns() const override { return m_active->Underruns(); }
    AudioClock::duration HandOverLead() const override { return m_active->HandOverLead(); }

    // Whether the sound server's own library plays (else SDL).
    bool OnSoundServer() const { return m_active == &m_pulse; }
    PulseAudioOutput& Pulse() { return m_pulse; }
    SdlAudioOutput& Sdl() { return m_sdl; }

private:
    // The output that is to play next: the one open, or the one that opens now.
    AudioOutput& Choose();

    PulseAudioOutput m_pulse;
    SdlAudioOutput m_sdl;
    AudioOutput* m_active = &m_sdl;
};
