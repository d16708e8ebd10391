// The speech engine's own rules: one timer at most steps the reading, and the output is
// opened before the first step when it needs opening.
#include <gtest/gtest.h>

#include <chrono>
#include <iterator>
#include <string>
#include <vector>

#include "speech/SpeechEngine.h"
#include "support/RecordingAudioOutput.h"

namespace {

using Names = std::vector<std::string>;

class FakeStepper : public SpeechEngine::Stepper {
public:
    void EndStepping() override { ++ended; }
    int ended = 0;
};

// An output whose device is not open until its first sample.
class ClosedDeviceOutput : public RecordingAudioOutput {
public:
    bool IsReady() const override { return !Starts().empty(); }
};

class SpeechEngineTest : public testing::Test {
protected:
    int32_t Speak(SpeechEngine::Stepper* stepper, const std::string& text) {
        return engine.Speak(stepper, text.data(), text.size());
    }
    // Ticks until the run ends, at most limit times.
    void RunOut(int limit = 100) {
        for (int i = 0; i < limit && !engine.Tick().endRun; ++i) {
        }
    }

    RecordingAudioOutput audio;
    SpeechEngine engine{audio};
};

TEST_F(SpeechEngineTest, StartsWithTheBuiltinWordsAndTheDefaultSettings) {
    EXPECT_EQ(std::string(engine.Words().word[0]), kBuiltinWords[0].word);
    EXPECT_TRUE(engine.Words().IsEmptySlot(BUILTIN_WORD_COUNT));
    EXPECT_EQ(engine.Settings().speed, 200);
    EXPECT_EQ(engine.Settings().repeat, REPEAT_OFF);
    EXPECT_TRUE(engine.CanSpeak());
    EXPECT_EQ(engine.CurrentStepper(), nullptr);
}

// Readings placed in one text serve the next speak command only: a later run of another
// text (the dictionary editor speaking a reading) never takes them.
TEST_F(SpeechEngineTest, PlacedReadingsServeTheNextSpeakCommandOnly) {
    ReadingAids aids;
    aids.author.push_back({0, 2, "\xB6"});  // the kanji 亜 read ｶ
    aids.pronounce = true;
    engine.UseReadingAids(aids);
    Speak(nullptr, "\x88\x9F\xD7\xB0");  // 亜ﾗｰ
    EXPECT_EQ(std::string(engine.State().reading), "\xB6\xD7\xB1");
    Speak(nullptr, "\x88\x9F\xD7\xB0");
    EXPECT_EQ(std::string(engine.State().reading), "\x88\x9F\xD7\xB0");
}

TEST_F(SpeechEngineTest, ARunStartedByAnotherStepperEndsTheOldTimerFirst) {
    FakeStepper first, second;
    Speak(&first, "\xB1\xB2\xB3");  // ｱｲｳ
    engine.Tick();
    engine.Stop();  // the first timer waits for one more tick
    EXPECT_EQ(first.ended, 0);
    EXPECT_EQ(Speak(&second, "\xB6"), 200);
    EXPECT_EQ(first.ended, 1);
    EXPECT_EQ(second.ended, 0);
    EXPECT_EQ(engine.CurrentStepper(), &second);
    RunOut();
    EXPECT_EQ(audio.StartedNames(), (Names{"IDW_A", "IDW_KA"}));
    EXPECT_EQ(first.ended, 1);
    EXPECT_EQ(second.ended, 1);
    EXPECT_EQ(engine.CurrentStepper(), nullptr);
}

TEST_F(SpeechEngineTest, TheSameStepperSpeakingAgainKeepsItsTimer) {
    FakeStepper stepper;
    Speak(&stepper, "\xB1\xB2");
    engine.Stop();
    Speak(&stepper, "\xB1");
    EXPECT_EQ(stepper.ended, 0);
    EXPECT_EQ(engine.CurrentStepper(), &stepper);
}

TEST_F(SpeechEngineTest, AForgottenStepperIsNeverToldAgain) {
    FakeStepper gone, next;
    Speak(&gone, "\xB1\xB2");
    engine.Forget(next);  // not the current one: nothing changes
    EXPECT_EQ(engine.CurrentStepper(), &gone);
    engine.Forget(gone);
    EXPECT_EQ(engine.CurrentStepper(), nullptr);
    engine.Stop();
    Speak(&next, "\xB6");
    RunOut();
    EXPECT_EQ(gone.ended, 0);
    EXPECT_EQ(next.ended, 1);
}

TEST_F(SpeechEngineTest, ACallerWithoutATimerStepsByItself) {
    Speak(nullptr, "\xB1");
    EXPECT_FALSE(engine.Tick().endRun);
    EXPECT_TRUE(engine.Tick().endRun);
    EXPECT_TRUE(engine.CanSpeak());
}

TEST(SpeechEnginePrepare, OpensAClosedOutputWithTheSilentSample) {
    ClosedDeviceOutput closed;
    SpeechEngine engine(closed);
    engine.PrepareOutput();
    engine.PrepareOutput();  // open now: nothing more
    EXPECT_EQ(closed.StartedNames(), Names{"IDW_S"});

    RecordingAudioOutput ready;
    SpeechEngine other(ready);
    other.PrepareOutput();
    EXPECT_TRUE(ready.Starts().empty());
}

// Each step's sample goes to the output with the time the step was due: k intervals
// after the speak command, however late its tick; a tick later than the output's
// latency starts the beat afresh from itself.
TEST_F(SpeechEngineTest, StepsHandTheirSamplesOverWithTheirDueTimes) {
    using namespace std::chrono_literals;
    using Clock = SpeechEngine::Clock;
    const Clock::time_point start = Clock::now();
    engine.SetSpeed(50);
    const std::string text = "\xB1\xB2\xB3\xB4\xB5\xB6\xB7";  // ｱｲｳｴｵｶｷ
    ASSERT_EQ(engine.Speak(nullptr, text.data(), text.size(), start), 50);
    struct Case {
        const char* what;
        std::chrono::milliseconds tick;  // from the speak command
        std::chrono::milliseconds due;
    };
    const Case cases[] = {
        {"on time", 50ms, 50ms},
        {"late by 8 ms", 108ms, 100ms},
        {"late by as much as the latency", 170ms, 150ms},
        {"early by 1 ms", 199ms, 200ms},
        {"late beyond the latency: due at the tick", 290ms, 290ms},
        {"the next beat follows the late one", 340ms, 340ms},
    };
    for (const Case& c : cases) engine.Tick(start + c.tick);
    ASSERT_EQ(audio.Starts().size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(audio.Starts()[i].due, start + cases[i].due) << cases[i].what;
    EXPECT_EQ(engine.LastDue(), start + 340ms);

    // A run that follows without a gap takes the place of the next beat's tick.
    RunOut();
    const Clock::time_point beat = engine.LastDue();
    audio.Clear();
    engine.Continue(nullptr, text.data(), text.size());
    engine.Tick(beat + 3ms);
    engine.Tick(beat + 52ms);
    ASSERT_EQ(audio.Starts().size(), 2u);
    EXPECT_EQ(audio.Starts()[0].due, beat);
    EXPECT_EQ(audio.Starts()[1].due, beat + 50ms);
}

}  // namespace
