#include "speech/SpeechSequencer.h"

#include "speech/ReadingConverter.h"
#include "speech/SyllableTable.h"
#include "speech/VoiceSample.h"

int32_t BeginSpeaking(SpeechState& state, const WordTable& table, WordIndex& index,
                      const SpeechSettings& settings, const char* text, size_t length) {
    // The command is disabled while speaking, so this normally clears a stop request
    // that a stop has left pending; otherwise the new run would die at its first tick.
    state.stopRequested = state.speaking == 1 ? 1 : 0;
    state.speaking = 1;
    ConvertTextToReading(state, table, index, text, length);
    state.cursor = 0;
    return settings.speed;
}

SpeechStepResult SpeechStep(SpeechState& state, const SpeechSettings& settings,
                            AudioOutput* output) {
    SpeechStepResult result{nullptr, false, false};
    // A cursor outside the reading can only come from a state written elsewhere; treat
    // it as the end of the reading rather than read outside the buffer.
    if (state.cursor < 0 || state.cursor > state.readingLength)
        state.cursor = state.readingLength + 1;

    // Line ends take no time.
    while (state.cursor < READING_CAPACITY &&
           (state.reading[state.cursor] == '\r' || state.reading[state.cursor] == '\n'))
        ++state.cursor;

    if (state.cursor <= state.readingLength) {
        SyllableMatch match = MatchSyllable(state.reading, sizeof state.reading, state.cursor);
        if (match.name != nullptr) {
            result.sample = match.name;
            result.played = output != nullptr && PlayVoiceSample(*output, match.name);
        }
        state.cursor += match.length;
    }

    if (state.cursor > state.readingLength || state.stopRequested == 1) {
        if (state.stopRequested == 1 || settings.repeat == REPEAT_OFF) {
            state.stopRequested = 0;
            state.speaking = 0;
            result.endRun = true;
        } else {
            state.cursor = 0;  // repeat ON: the next pass begins at the next tick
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
