// The speech engine's own rules: one timer at most steps the reading, and the output is
// opened before the first step when it needs opening.
#include <gtest/gtest.h>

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

}  // namespace
