#include "export/DocumentRenderer.h"

#include <algorithm>

#include "core/Cp932.h"
#include "speech/ReadingConverter.h"
#include "speech/SpeechSequencer.h"
#include "speech/SpeechState.h"
#include "speech/VoiceSample.h"
#include "speech/WaveRenderer.h"
#include "speech/WordIndex.h"

namespace {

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

DocumentRenderer::Result DocumentRenderer::Score(std::string_view text, const EventSink& events,
                                                 const StepSink& steps, const Progress& progress) {
    const SpeechSettings once{m_intervalMs, REPEAT_OFF};
    const int64_t tickFrames = int64_t{m_intervalMs} * WAVE_OUTPUT_RATE / 1000;
    int64_t soundEnd = 0;  // where the last sample ends uncut
    m_frames = 0;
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
            SoundEvent event{at, nullptr, 0, 0};
            size_t count = 0;
            const bool sounds =
                step.sample != nullptr && SamplePcm(step.sample, &event.pcm, &count, &event.rate);
            if (sounds) {
                event.count = static_cast<uint32_t>(count);
                if (!events(event)) return Result::SinkFailed;
                soundEnd = at + SoundEventFrames(event);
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
    m_frames = std::max(tick * tickFrames, soundEnd);
    return Result::Done;
}
