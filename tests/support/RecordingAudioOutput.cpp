/*
 * Play forwards to PlayAt with the current time as due, so both run the hook, count the attempt,
 * then record unless failing. StartedNames later maps the recorded PCM addresses back to samples.
 */
#include "support/RecordingAudioOutput.h"

bool RecordingAudioOutput::Play(const uint8_t* pcm, size_t count, int rate) {
    const Clock::time_point now = Clock::now();
    return PlayAt(pcm, count, rate, now);
}

bool RecordingAudioOutput::PlayAt(const uint8_t* pcm, size_t count, int rate,
                                  Clock::time_point due) {
    // Read before the hook runs, so time spent in m_onPlay does not shift the recorded start.
    const Clock::time_point now = Clock::now();
    if (m_onPlay != nullptr) m_onPlay();
    ++m_attempts;
    if (m_failing) return false;
    m_starts.push_back(Start{now, pcm, count, rate, due});
    return true;
}

void RecordingAudioOutput::Stop() {
    m_stops.push_back(Clock::now());
}

void RecordingAudioOutput::Clear() {
    m_attempts = 0;
    // Clearing keeps the vector's capacity, so room made by Reserve survives.
    m_starts.clear();
    m_stops.clear();
}

std::vector<std::string> RecordingAudioOutput::StartedNames() const {
    std::vector<std::string> names;
    names.reserve(m_starts.size());
    for (const Start& start : m_starts) {
        const VoiceSample* sample = SampleOf(start.pcm);
        names.push_back(sample != nullptr ? sample->name : "?");
    }
    return names;
}

const VoiceSample* RecordingAudioOutput::SampleOf(const uint8_t* pcm) {
    const VoiceSample* samples = VoiceSamples();
    for (int i = 0; i < VOICE_SAMPLE_COUNT; ++i) {
        const uint8_t* data = nullptr;
        size_t count = 0;
        int rate = 0;
        // Compares addresses, not bytes: a copy of a sample's PCM does not match.
        if (VoicePcm(samples[i], &data, &count, &rate) && data == pcm) return &samples[i];
    }
    return nullptr;
}
