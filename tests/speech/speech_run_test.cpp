// A window's run of speech on its timer: the timer follows the run wherever the run ends,
// and a run that another window, a lost device or the window itself ends leaves nothing
// behind for the next one.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "speech/SpeechRun.h"
#include "support/RecordingAudioOutput.h"

namespace {

using namespace std::chrono_literals;

// An output that wants samples some time before they are due.
class LeadingOutput : public RecordingAudioOutput {
public:
    AudioClock::duration HandOverLead() const override { return lead; }
    AudioClock::duration lead{};
};

// A window: its timer as the run sees it.
struct Window {
    explicit Window(SpeechEngine& engine)
        : run(engine,
              {[this](unsigned ms) { interval = static_cast<int>(ms); }, [this] { interval = -1; }},
              [this] { ++ended; }) {}
    // Ticks while the timer runs, at most limit times; returns the steps that sounded.
    int RunOut(int limit = 100) {
        int sounded = 0;
        for (int i = 0; i < limit && interval >= 0; ++i) {
            const std::optional<SpeechStepResult> step = run.Tick();
            if (step && step->played) ++sounded;
        }
        return sounded;
    }

    int interval = -1;  // the running timer's interval, -1 when it is not running
    int ended = 0;
    SpeechRun run;
};

class SpeechRunTest : public testing::Test {
protected:
    void Speak(Window& window, const std::string& text) {
        window.run.Speak(text.data(), text.size());
    }

    LeadingOutput audio;
    SpeechEngine engine{audio};
};

const std::string kThreeMorae = "\xB1\xB2\xB3";  // ｱｲｳ

TEST_F(SpeechRunTest, TheTimerRunsAtTheIntervalUntilTheTextIsSpokenThrough) {
    engine.SetSpeed(120);
    Window window(engine);
    Speak(window, kThreeMorae);
    EXPECT_EQ(window.interval, engine.Interval());
    EXPECT_TRUE(window.run.IsRunning());
    EXPECT_EQ(window.RunOut(), 3);
    EXPECT_EQ(window.interval, -1);
    EXPECT_EQ(window.ended, 1);
    EXPECT_FALSE(window.run.IsRunning());
    EXPECT_TRUE(engine.CanSpeak());
}

TEST_F(SpeechRunTest, TheFirstStepIsDueOneIntervalAndTheOutputsLeadAfterTheCommand) {
    audio.lead = 60ms;
    Window window(engine);
    const auto before = SpeechEngine::Clock::now();
    Speak(window, kThreeMorae);
    window.run.Tick(before);  // a tick on time: the step keeps its due time
    ASSERT_FALSE(audio.Starts().empty());
    const auto due = audio.Starts().back().due - before;
    EXPECT_GE(due, std::chrono::milliseconds(engine.Interval()) + 60ms);
    EXPECT_LT(due, std::chrono::milliseconds(engine.Interval()) + 60ms + 1s);
}

// A speak command during a run starts afresh: no stop is left pending that would end the
// new run after its first mora, whichever window's run was going on.
TEST_F(SpeechRunTest, ASpeakCommandDuringARunSpeaksTheWholeNewText) {
    Window first(engine), second(engine);
    for (Window* next : {&first, &second}) {
        SCOPED_TRACE(next == &first ? "the same window" : "another window");
        Speak(first, kThreeMorae);
        first.run.Tick();
        Speak(*next, kThreeMorae);
        EXPECT_EQ(next->RunOut(), 3);
        EXPECT_EQ(first.interval, -1);
    }
}

TEST_F(SpeechRunTest, AnotherWindowsRunEndsThisTimerAndALateTickStepsNothing) {
    Window first(engine), second(engine);
    Speak(first, kThreeMorae);
    Speak(second, kThreeMorae);
    EXPECT_EQ(first.interval, -1);
    EXPECT_EQ(first.ended, 1);
    EXPECT_FALSE(first.run.IsRunning());
    const size_t started = audio.Starts().size();
    EXPECT_FALSE(first.run.Tick());  // a tick that was on its way
    EXPECT_EQ(audio.Starts().size(), started);
    EXPECT_EQ(second.RunOut(), 3);
}

TEST_F(SpeechRunTest, ALostDeviceEndsTheRunAndTheNextRunStartsClean) {
    Window window(engine);
    Speak(window, kThreeMorae);
    window.run.Tick();
    audio.SetLostDevice(true);
    EXPECT_FALSE(window.run.Tick());
    EXPECT_TRUE(window.run.LostDevice());
    EXPECT_EQ(window.interval, -1);
    EXPECT_EQ(window.ended, 1);
    EXPECT_TRUE(engine.CanSpeak());
    audio.SetLostDevice(false);
    Speak(window, kThreeMorae);
    EXPECT_FALSE(window.run.LostDevice());
    EXPECT_EQ(window.RunOut(), 3);
}

TEST_F(SpeechRunTest, EndingARunOrTheWindowLeavesTheEngineFree) {
    Window window(engine);
    Speak(window, kThreeMorae);
    window.run.End();
    EXPECT_EQ(window.interval, -1);
    EXPECT_EQ(window.ended, 1);
    EXPECT_EQ(engine.CurrentStepper(), nullptr);
    EXPECT_TRUE(engine.CanSpeak());
    window.run.End();  // nothing runs: nothing to end
    EXPECT_EQ(window.ended, 1);

    // A window that goes away during its run is never told of the next one.
    auto gone = std::make_unique<Window>(engine);
    Speak(*gone, kThreeMorae);
    gone.reset();
    EXPECT_EQ(engine.CurrentStepper(), nullptr);
    Speak(window, kThreeMorae);
    EXPECT_EQ(window.RunOut(), 3);
}

}  // namespace
