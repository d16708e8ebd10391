#include "speech/SpeechSequencer.h"

#include <algorithm>

#include "core/Cp932.h"
#include "speech/ReadingConverter.h"
#include "speech/SyllableTable.h"
#include "speech/VoiceSample.h"

namespace {

// The text of reading bytes first to end: from the first one's start to the last one's
// end. A step past the last reading byte speaks an empty span at the end of the text.
TextSpan StepSpan(const SpeechState& state, int32_t first, int32_t end) {
    end = std::min(end, state.readingLength);
    if (first >= end) {
        const int32_t textEnd =
            state.readingLength > 0 ? state.source[state.readingLength - 1].end : 0;
        return {textEnd, textEnd};
    }
    return {state.source[first].start, state.source[end - 1].end};
}

}  // namespace

int32_t BeginSpeaking(SpeechState& state, const WordTable& table, WordIndex& index,
                      const SpeechSettings& settings, const char* text, size_t length,
                      const ReadingAids* aids) {
    // The command is disabled while speaking, so this normally clears a stop request
    // that a stop has left pending; otherwise the new run would die at its first tick.
    state.stopRequested = state.speaking == 1 ? 1 : 0;
    state.speaking = 1;
    ConvertTextToReading(state, table, index, text, length, aids);
    state.cursor = 0;
    state.secondByteNext = 0;
    return settings.speed;
}

SpeechStepResult SpeechStep(SpeechState& state, const SpeechSettings& settings,
                            AudioOutput* output) {
    SpeechStepResult result{nullptr, false, false, false, {0, 0}};
    // A cursor outside the reading can only come from a state written elsewhere; treat
    // it as the end of the reading rather than read outside the buffer.
    if (state.cursor < 0 || state.cursor > state.readingLength) {
        state.cursor = state.readingLength + 1;
        state.secondByteNext = 0;
    }

    const int32_t first = state.cursor;
    // Line ends take no time.
    while (state.cursor < READING_CAPACITY &&
           (state.reading[state.cursor] == '\r' || state.reading[state.cursor] == '\n'))
        ++state.cursor;

    const auto byteAt = [&](int32_t i) {
        return i < state.readingLength ? static_cast<unsigned char>(state.reading[i]) : 0;
    };
    if (state.secondByteNext == 1 && state.cursor <= state.readingLength) {
        // The second byte of a two-byte character: silent.
        state.secondByteNext = 0;
        ++state.cursor;
    } else if (cp932::IsLeadByte(byteAt(state.cursor)) &&
               cp932::IsTrailByte(byteAt(state.cursor + 1))) {
        // A kanji or another two-byte character: two silent steps, one per byte.
        state.secondByteNext = 1;
        ++state.cursor;
    } else if (state.cursor <= state.readingLength) {
        SyllableMatch match = MatchSyllable(state.reading, sizeof state.reading, state.cursor);
        if (match.name != nullptr) {
            result.sample = match.name;
            result.played = output != nullptr && PlayVoiceSample(*output, match.name);
        }
        state.cursor += match.length;
    }
    result.span = StepSpan(state, first, state.cursor);

    if (state.cursor > state.readingLength || state.stopRequested == 1) {
        if (state.stopRequested == 1 || settings.repeat == REPEAT_OFF) {
            result.finished = state.stopRequested != 1;
            state.stopRequested = 0;
            state.speaking = 0;
            result.endRun = true;
        } else {
            state.cursor = 0;  // repeat ON: the next pass begins at the next tick
            state.secondByteNext = 0;
        }
    }
    return result;
}

void RequestStop(SpeechState& state) {
    state.stopRequested = 1;
    state.speaking = 0;
}

bool CanSpeak(const SpeechState& state) {
    return state.speaking != 1;
}
