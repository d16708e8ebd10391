#pragma once
// The sound of a whole document, as 続けて読む speaks it: run after run of at most
// MAX_SPOKEN_TEXT bytes, each run beginning where the reading of the last one ended
// (state.textConverted), its first step on the beat of the last run's silent end, so that
// no mora is lost or doubled and no beat is added where one run ends and the next begins.
// The sound is given as its score (which recording starts at which frame, each cut off by
// the next), step k at k × the interval as RenderRunWave places them, in order as soon as
// each is known; ScoreMixer makes the 8000 Hz 8-bit mono PCM of it. The document's sound
// is never held whole.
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

    // The score of the whole of text on events; steps, when given, hears of every step but
    // the silent end of each run; progress is asked after each run.
    Result Score(std::string_view text, const EventSink& events, const StepSink& steps = {},
                 const Progress& progress = {});
    // The length of the last score in frames: the later of its last step and the end of
    // its last recording.
    int64_t Frames() const { return m_frames; }

private:
    const WordTable& m_words;
    int32_t m_intervalMs;
    AidsMaker m_aids;
    std::unique_ptr<SpeechState> m_state;
    std::unique_ptr<WordIndex> m_index;
    int64_t m_frames = 0;
};
