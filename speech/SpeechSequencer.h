#pragma once
// The steps of a speech run, as plain code that the editor view drives with its timer:
//
//   OnSpeak:        if (CanSpeak(s)) SetTimer(SPEECH_TIMER_ID, BeginSpeaking(s, text, n));
//   OnTimer(1):     if (SpeechStep(s, TheSpeechSettings()).endRun) KillTimer(SPEECH_TIMER_ID);
//   OnSpeakStop:    RequestStop(s);   (also OnActivateView with a false flag)
//   OnUpdateSpeak:  enable when CanSpeak(s).
//
// The timer that steps the reading must be the only one: a view that starts a run
// while another view's timer still runs ends that timer first.
//
// Nothing here allocates, waits or touches a file; a step plays at most one sample.
#include <cstddef>
#include <cstdint>

#include "dictionary/SpeechSettings.h"
#include "dictionary/WordTable.h"
#include "speech/SpeechState.h"

constexpr int SPEECH_TIMER_ID = 1;

// Starts a sample by name; true when it started. PlayVoiceSample by default.
using SamplePlayer = bool (*)(const char* name);

// Starts a run: clears a stop request left by a stop with no run, converts the first
// 4000 bytes of text into the reading and puts the cursor at its start. Returns the
// timer interval in milliseconds (the speed, read once here). Nothing sounds yet: the
// first syllable is spoken at the first tick.
int32_t BeginSpeaking(SpeechState& state, const WordTable& table, const SpeechSettings& settings,
                      const char* text, size_t length);
int32_t BeginSpeaking(const char* text, size_t length);  // process-wide state and tables

struct SpeechStepResult {
    const char* sample;  // name of the sample this step started, nullptr for a silent step
    bool played;         // the player reported that the sample started
    bool endRun;         // the run is over: kill the timer
};

// One timer tick: passes over line ends, speaks the longest syllable at the cursor (or
// one silent byte) and moves on; past the end of the reading the run ends (repeat OFF)
// or starts over (repeat ON); a pending stop ends it after this step.
SpeechStepResult SpeechStep(SpeechState& state, const SpeechSettings& settings, SamplePlayer play);
SpeechStepResult SpeechStep(SpeechState& state, const SpeechSettings& settings);
SpeechStepResult SpeechStep();  // process-wide state and settings, PlayVoiceSample

// The stop command: the next tick speaks one more step and then ends the run.
void RequestStop(SpeechState& state);
void RequestStop();

// Whether the speak command is enabled: nothing is being spoken.
bool CanSpeak(const SpeechState& state);
bool CanSpeak();
