#pragma once
// The steps of a speech run, as plain code that the speech engine drives for the editor
// view's timer:
//
//   OnSpeak:        if (CanSpeak(s)) SetTimer(SPEECH_TIMER_ID, BeginSpeaking(s, ...));
//   OnTimer(1):     if (SpeechStep(s, settings, &audio).endRun) KillTimer(SPEECH_TIMER_ID);
//   OnSpeakStop:    RequestStop(s);   (also OnActivateView with a false flag)
//   OnUpdateSpeak:  enable when CanSpeak(s).
//
// Nothing here allocates, waits or touches a file; a step plays at most one sample.
#include <cstddef>
#include <cstdint>

#include "audio/AudioOutput.h"
#include "dictionary/SpeechSettings.h"
#include "dictionary/WordTable.h"
#include "speech/ReadingAids.h"
#include "speech/SpeechState.h"

class WordIndex;

constexpr int SPEECH_TIMER_ID = 1;

// Starts a run: clears a stop request left by a stop with no run, converts the first
// MAX_SPOKEN_TEXT bytes of text into the reading and puts the cursor at its start.
// Returns the timer interval in milliseconds (the speed, read once here). Nothing
// sounds yet: the first syllable is spoken at the first tick.
int32_t BeginSpeaking(SpeechState& state, const WordTable& table, WordIndex& index,
                      const SpeechSettings& settings, const char* text, size_t length,
                      const ReadingAids* aids = nullptr);

struct SpeechStepResult {
    const char* sample;  // name of the sample this step started, nullptr for a silent step
    bool played;         // the output reported that the sample started
    bool endRun;         // the run is over: kill the timer
    bool finished;       // the run is over because its reading was spoken through, unstopped
    TextSpan span;       // the text this step speaks (line ends passed over included)
};

// One timer tick: passes over line ends, speaks the longest syllable at the cursor (or
// one silent byte) on output (nothing sounds when it is null) and moves on; past the end
// of the reading the run ends (repeat OFF) or starts over (repeat ON); a pending stop
// ends it after this step.
SpeechStepResult SpeechStep(SpeechState& state, const SpeechSettings& settings,
                            AudioOutput* output);

// The stop command: the next tick speaks one more step and then ends the run.
void RequestStop(SpeechState& state);

// Whether the speak command is enabled: nothing is being spoken.
bool CanSpeak(const SpeechState& state);
