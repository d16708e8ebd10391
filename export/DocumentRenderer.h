#pragma once
// The sound of a whole document, as 続けて読む speaks it: run after run of at most
// MAX_SPOKEN_TEXT bytes, each run beginning where the reading of the last one ended
// (state.textConverted), its first step on the beat of the last run's silent end, so that
// no mora is lost or doubled and no beat is added where one run ends and the next begins.
// The PCM is the 8000 Hz 8-bit mono that RenderRunWave makes of one run (step k at
// k × the interval, each sample cut off by the next) and is handed on in pieces as soon as
// no later sample can change it: the document's sound is never held whole. The same sound
// can be had as its score (which sample starts at which frame), far smaller than the PCM,
// to be mixed elsewhere (ScoreMixer).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "dictionary/WordTable.h"
#include "export/ScoreMixer.h"
#include "speech/ReadingAids.h"

struct SpeechState;
class WordIndex;

// One step of the document: the frame its sample starts at (or would start at, for a
// silent step) and the bytes of the document it speaks.
struct RenderedStep {
    int64_t frame;
    size_t start;
    size_t end;
    bool sounds;
};

class DocumentRenderer {
public:
    // The readings placed in the text of one run (offsets into that text).
    using AidsMaker = std::function<ReadingAids(std::string_view run)>;
    // Takes count frames; false when they could not be kept (the render then stops).
    using PcmSink = std::function<bool(const uint8_t* pcm, size_t count)>;
    using StepSink = std::function<void(const RenderedStep& step)>;
    // Takes the next sample of the score; false when it could not be kept.
    using EventSink = std::function<bool(const SoundEvent& event)>;
    // How many bytes of the document are spoken so far; false stops the render.
    using Progress = std::function<bool(size_t done)>;

    enum class Result { Done, Cancelled, SinkFailed };

    DocumentRenderer(const WordTable& words, int32_t intervalMs, AidsMaker aids = {});
    ~DocumentRenderer();
    DocumentRenderer(const DocumentRenderer&) = delete;
    DocumentRenderer& operator=(const DocumentRenderer&) = delete;

    // Renders the whole of text on pcm; steps, when given, hears of every step but the
    // silent end of each run; progress is asked after each run.
    Result Render(std::string_view text, const PcmSink& pcm, const StepSink& steps = {},
                  const Progress& progress = {});
    // The score of the whole of text on events; the sound then ends at Frames() (or at
    // the end of the last sample, if later: ScoreMixer::End).
    Result Score(std::string_view text, const EventSink& events, const StepSink& steps = {},
                 const Progress& progress = {});
    // The frames the last render handed on (the last score's length).
    int64_t Frames() const { return m_frames; }

private:
    const WordTable& m_words;
    int32_t m_intervalMs;
    AidsMaker m_aids;
    std::unique_ptr<SpeechState> m_state;
    std::unique_ptr<WordIndex> m_index;
    int64_t m_frames = 0;
};
