#pragma once
// The speech engine of the process: the speech state, the word table, the speech
// settings, the word index of the reading conversion and the audio output the samples
// sound on. The application owns one and hands it to every editor view; the terminal
// modes make their own.
//
// At most one timer ever steps the reading. Whoever runs that timer (an editor view) is
// the engine's stepper: a speak command from another stepper first tells the current one
// to end its timer, and the end of a run tells the stepper to end it too.
//
// Step k of a run is due k intervals after the speak command; each step hands its sample
// to the output with that due time, so a tick that comes a little late still sounds on
// its beat. A tick later than the output's latency starts the beat afresh from itself.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "audio/AudioOutput.h"
#include "dictionary/DictionaryFile.h"
#include "dictionary/SpeechSettings.h"
#include "dictionary/WordTable.h"
#include "speech/ReadingAids.h"
#include "speech/SpeechSequencer.h"
#include "speech/SpeechState.h"
#include "speech/WordIndex.h"

class SpeechEngine {
public:
    // The owner of the timer that steps a run.
    class Stepper {
    public:
        // The engine needs no more ticks of this stepper's timer: end it now.
        virtual void EndStepping() = 0;

    protected:
        ~Stepper() = default;
    };

    using Clock = AudioClock;

    explicit SpeechEngine(AudioOutput& audio);
    SpeechEngine(const SpeechEngine&) = delete;
    SpeechEngine& operator=(const SpeechEngine&) = delete;

    // The word table; the non-const one for a loan of words that is taken back (the
    // suggested readings of a run).
    WordTable& Words() { return m_words; }
    const WordTable& Words() const { return m_words; }
    const SpeechSettings& Settings() const { return m_settings; }
    int32_t Speed() const { return m_settings.speed; }
    int32_t Repeat() const { return m_settings.repeat; }
    // The speed in milliseconds (0 to 1000), taken at the next speak command.
    void SetSpeed(int32_t speed) { m_settings.speed = speed; }
    void SetRepeat(int32_t repeat) { m_settings.repeat = repeat; }
    // The interval between two steps of a run at the current speed, in milliseconds: the
    // speed, raised to the shortest interval a timer runs at.
    int32_t Interval() const;
    // The user's words: slots BUILTIN_WORD_COUNT onward rebuilt from a dictionary image.
    void SetUserWords(const DictionaryImage& image) { RebuildWordTable(image, m_words); }
    const SpeechState& State() const { return m_state; }
    AudioOutput& Audio() const { return m_audio; }

    // The readings placed in the text of the next speak command (Speak or Continue), and
    // whether it is read as pronounced; that command uses them up, so a later run of
    // another text never takes them.
    void UseReadingAids(ReadingAids aids) { m_aids = std::move(aids); }
    const ReadingAids& Aids() const { return m_aids; }

    // The speak command: begins a run on text (see BeginSpeaking) whose ticks stepper's
    // timer will give; another stepper's timer is ended first. stepper may be null for a
    // caller that steps by itself. Returns the timer interval in milliseconds (Interval).
    // The first step is due one interval after start.
    int32_t Speak(Stepper* stepper, const char* text, size_t length,
                  Clock::time_point start = Clock::now());
    // As Speak, for a run that follows the last one without a gap: its first step is
    // due when the last tick's step was, and takes that tick's place.
    int32_t Continue(Stepper* stepper, const char* text, size_t length);
    // One tick of the run at time now: one step on the engine's output. At the end of the
    // run the stepper is told to end its timer and the engine has no stepper any more.
    SpeechStepResult Tick(Clock::time_point now = Clock::now());
    // When the step of the last tick was due.
    Clock::time_point LastDue() const { return m_beat.due; }
    // The stop command: the next tick speaks one more step and ends the run.
    void Stop() { RequestStop(m_state); }
    // Whether the speak command is enabled.
    bool CanSpeak() const { return ::CanSpeak(m_state); }

    // The stepper whose timer steps the reading, or nullptr.
    const Stepper* CurrentStepper() const { return m_stepper; }
    // A stepper that goes away with its timer. A pending stop then has no tick left to
    // end the run and is cleared by the next speak command.
    void Forget(const Stepper& stepper);

    // An output that must open its device first (which may take a while) opens it now,
    // by starting the silent sample, so that no step waits for it.
    void PrepareOutput();
    // Starts the named sample on the engine's output.
    bool PlaySample(const char* name);

private:
    // Hands the samples of a step to the engine's output with the step's due time.
    class OnBeatOutput final : public AudioOutput {
    public:
        explicit OnBeatOutput(AudioOutput& target) : target(target) {}
        bool Play(const uint8_t* pcm, size_t count, int rate) override {
            return target.PlayAt(pcm, count, rate, due);
        }
        void Stop() override { target.Stop(); }
        bool IsPlaying() const override { return target.IsPlaying(); }
        bool IsReady() const override { return target.IsReady(); }

        AudioOutput& target;
        Clock::time_point due{};
    };

    AudioOutput& m_audio;
    OnBeatOutput m_beat{m_audio};
    Clock::time_point m_runStart{};  // when step 0 was due
    Clock::duration m_interval{};
    int64_t m_ticks = 0;
    SpeechState m_state{};
    WordTable m_words;
    SpeechSettings m_settings;
    WordIndex m_index;
    ReadingAids m_aids;
    Stepper* m_stepper = nullptr;
};
