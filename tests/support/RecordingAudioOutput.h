#pragma once
// An audio output for tests: records every sample started and every stop, with the
// time, and plays nothing.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "audio/AudioOutput.h"
#include "speech/VoiceSample.h"

class RecordingAudioOutput : public AudioOutput {
public:
    using Clock = std::chrono::steady_clock;

    struct Start {
        Clock::time_point time;
        const uint8_t* pcm;
        size_t count;
        int rate;
        Clock::time_point due;  // the due time handed to PlayAt (the time for Play)
    };

    bool Play(const uint8_t* pcm, size_t count, int rate) override;
    bool PlayAt(const uint8_t* pcm, size_t count, int rate, Clock::time_point due) override;
    void Stop() override;
    bool HasLostDevice() const override { return m_lostDevice; }

    // From now on the device is lost (or back).
    void SetLostDevice(bool lost) { m_lostDevice = lost; }
    // While failing, Play returns false and records nothing (as with no sound device);
    // the attempt is still counted.
    void SetFailing(bool failing) { m_failing = failing; }
    void Clear();
    // Room for n starts, so that recording them allocates nothing.
    void Reserve(size_t n) { m_starts.reserve(n); }
    // A function called at every Play, before anything else (nullptr for none).
    void SetOnPlay(void (*onPlay)()) { m_onPlay = onPlay; }

    const std::vector<Start>& Starts() const { return m_starts; }
    const std::vector<Clock::time_point>& Stops() const { return m_stops; }
    int Attempts() const { return m_attempts; }
    // Names of the started samples in order ("?" for PCM that is no embedded sample).
    std::vector<std::string> StartedNames() const;

    // The embedded sample whose PCM begins at pcm, or nullptr.
    static const VoiceSample* SampleOf(const uint8_t* pcm);

private:
    bool m_failing = false;
    bool m_lostDevice = false;
    void (*m_onPlay)() = nullptr;
    int m_attempts = 0;
    std::vector<Start> m_starts;
    std::vector<Clock::time_point> m_stops;
};
