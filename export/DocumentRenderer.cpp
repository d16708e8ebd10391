#include "export/DocumentRenderer.h"

#include <algorithm>
#include <vector>

#include "core/Cp932.h"
#include "speech/ReadingConverter.h"
#include "speech/SpeechSequencer.h"
#include "speech/SpeechState.h"
#include "speech/VoiceSample.h"
#include "speech/WaveRenderer.h"
#include "speech/WordIndex.h"

namespace {

constexpr uint8_t kSilence = 128;

bool SamplePcm(const char* name, const uint8_t** pcm, size_t* count, int* rate) {
    const VoiceSample* sample = FindVoiceSample(name);
    return sample != nullptr && VoicePcm(*sample, pcm, count, rate) && *rate > 0 && *count > 0;
}

}  // namespace

DocumentRenderer::DocumentRenderer(const WordTable& words, int32_t intervalMs, AidsMaker aids)
    : m_words(words),
      m_intervalMs(intervalMs),
      m_aids(std::move(aids)),
      m_state(std::make_unique<SpeechState>()),
      m_index(std::make_unique<WordIndex>()) {}

DocumentRenderer::~DocumentRenderer() = default;

DocumentRenderer::Result DocumentRenderer::Render(std::string_view text, const PcmSink& pcm,
                                                  const StepSink& steps, const Progress& progress) {
    const SpeechSettings once{m_intervalMs, REPEAT_OFF};
    const int64_t tickFrames = int64_t{m_intervalMs} * WAVE_OUTPUT_RATE / 1000;
    // The frames from pendingStart on: the sample sounding now, which a later one may cut.
    std::vector<uint8_t> pending;
    int64_t pendingStart = 0;
    m_frames = 0;
    auto flush = [&](int64_t upTo) {
        // Everything before upTo is final: the sounding sample is cut off there, or
        // silence fills up to it.
        pending.resize(static_cast<size_t>(upTo - pendingStart), kSilence);
        if (!pending.empty() && !pcm(pending.data(), pending.size())) return false;
        m_frames += static_cast<int64_t>(pending.size());
        pending.clear();
        pendingStart = upTo;
        return true;
    };

    int64_t tick = 0;
    size_t base = 0;
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    // An empty text is one run too: its silent end is the sound.
    for (bool first = true; first || base < text.size(); first = false) {
        const size_t length = cp932::CutAtCharacter(bytes + base, text.size() - base,
                                                    static_cast<size_t>(MAX_SPOKEN_TEXT));
        const std::string_view run = text.substr(base, length);
        const ReadingAids aids = m_aids ? m_aids(run) : ReadingAids{};
        BeginSpeaking(*m_state, m_words, *m_index, once, run.data(), run.size(),
                      aids.Empty() ? nullptr : &aids);
        // A run after the first takes the place of the last one's silent end.
        if (!first) --tick;
        for (;;) {
            const SpeechStepResult step = SpeechStep(*m_state, once, nullptr);
            const int64_t at = ++tick * tickFrames;
            const uint8_t* samplePcm;
            size_t count;
            int rate;
            const bool sounds =
                step.sample != nullptr && SamplePcm(step.sample, &samplePcm, &count, &rate);
            if (sounds) {
                if (!flush(at)) return Result::SinkFailed;
                const int64_t n = static_cast<int64_t>(count) * WAVE_OUTPUT_RATE / rate;
                pending.resize(static_cast<size_t>(n));
                for (int64_t i = 0; i < n; ++i)
                    pending[static_cast<size_t>(i)] = samplePcm[i * rate / WAVE_OUTPUT_RATE];
            }
            if (step.endRun) break;
            if (steps)
                steps({at, base + static_cast<size_t>(step.span.start),
                       base + static_cast<size_t>(step.span.end), sounds});
        }
        const int32_t converted = m_state->textConverted;
        // A run that converts nothing would start again where it did: go past it.
        base += converted > 0 ? static_cast<size_t>(converted) : length;
        if (progress && !progress(base)) return Result::Cancelled;
    }
    // The sound ends at the later of the last step and the end of its sample.
    const int64_t end =
        std::max(tick * tickFrames, pendingStart + static_cast<int64_t>(pending.size()));
    return flush(end) ? Result::Done : Result::SinkFailed;
}
