/*
 * Steps a run to its end without a clock or an output and lays the samples it names on a timeline
 * of 8000 bytes per second. RenderRunWave drives BeginSpeaking and SpeechStep as a timer would,
 * and SamplePcm fetches each named sample. WaveImage then puts the header before the finished
 * timeline.
 */
#include "speech/WaveRenderer.h"

#include <memory>

#include "speech/SpeechSequencer.h"
#include "speech/SpeechState.h"
#include "speech/VoiceSample.h"
#include "speech/WordIndex.h"

namespace {

void PutLe(std::vector<uint8_t>& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// The PCM of a named sample, or false when there is none.
bool SamplePcm(const char* name, const uint8_t** pcm, size_t* count, int* rate) {
    // An empty sample counts as none, so it does not cut off the one still sounding; the caller
    // divides by the rate, so zero is refused.
    const VoiceSample* sample = FindVoiceSample(name);
    return sample != nullptr && VoicePcm(*sample, pcm, count, rate) && *rate > 0 && *count > 0;
}

}  // namespace

std::vector<uint8_t> WaveImage(const std::vector<uint8_t>& pcm) {
    const uint32_t n = static_cast<uint32_t>(pcm.size());
    const uint32_t pad = n & 1;
    std::vector<uint8_t> out;
    out.reserve(44 + n + pad);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // Counts what follows this field, pad included: 3 samples give 36 + 3 + 1 = 40, while the data
    // size below stays 3.
    PutLe(out, 36 + n + pad, 4);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    PutLe(out, 16, 4);
    PutLe(out, 1, 2);  // PCM
    PutLe(out, 1, 2);  // mono
    PutLe(out, WAVE_OUTPUT_RATE, 4);
    PutLe(out, WAVE_OUTPUT_RATE, 4);  // bytes per second
    PutLe(out, 1, 2);                 // block alignment
    PutLe(out, 8, 2);                 // bits per sample
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    PutLe(out, n, 4);
    out.insert(out.end(), pcm.begin(), pcm.end());
    if (pad) out.push_back(0);
    return out;
}

std::vector<uint8_t> RenderRunWave(const WordTable& words, int32_t intervalMs, const char* text,
                                   size_t length, const ReadingAids* aids) {
    auto state = std::make_unique<SpeechState>();
    auto index = std::make_unique<WordIndex>();
    // Repeat must be OFF: with it ON no step would end the loop below.
    const SpeechSettings once{intervalMs, REPEAT_OFF};
    BeginSpeaking(*state, words, *index, once, text, length, aids);
    const int64_t interval = intervalMs;
    const int64_t tickSamples = interval * WAVE_OUTPUT_RATE / 1000;

    std::vector<uint8_t> pcm;
    int64_t lastTick = 0;
    for (int64_t k = 1;; ++k) {
        const SpeechStepResult step = SpeechStep(*state, once, nullptr);
        lastTick = k * tickSamples;
        const uint8_t* samplePcm;
        size_t count;
        int rate;
        if (step.sample != nullptr && SamplePcm(step.sample, &samplePcm, &count, &rate)) {
            const int64_t start = lastTick;
            const int64_t n = static_cast<int64_t>(count) * WAVE_OUTPUT_RATE / rate;
            // Also fills a gap before this step with 128, the silent level of unsigned 8-bit PCM.
            pcm.resize(start, 128);  // cuts off the one still sounding
            pcm.resize(start + n);
            // Takes the input sample at or just before each output time: at 11025 Hz, output 100
            // reads input 137. As n is rounded down, the index stays below count.
            for (int64_t i = 0; i < n; ++i) pcm[start + i] = samplePcm[i * rate / WAVE_OUTPUT_RATE];
        }
        if (step.endRun) break;
    }
    if (static_cast<int64_t>(pcm.size()) < lastTick) pcm.resize(lastTick, 128);
    return WaveImage(pcm);
}
