/*
 * Drives the stepping functions directly with hand-made ticks, so a run can be checked step by
 * step without a timer or a device. Speak loads a text into m_state through BeginSpeaking, each
 * Tick then takes one SpeechStep against the recording output, and RunToEnd gathers the results
 * until a step reports endRun. The state, the settings and the output are shared by these helpers,
 * so a setting changed between two ticks already counts for the next one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "speech/SpeechSequencer.h"
#include "speech/WordIndex.h"
#include "support/RecordingAudioOutput.h"

namespace {

class SpeechSequencerTest : public ::testing::Test {
protected:
    void SetUp() override { m_table.Reset(); }

    // Hands back what BeginSpeaking returns, which the tests expect to be the speed setting, the
    // interval for the timer.
    int32_t Speak(const std::string& text) {
        return BeginSpeaking(m_state, m_table, m_index, m_settings, text.data(), text.size());
    }
    SpeechStepResult Tick() { return SpeechStep(m_state, m_settings, &m_audio); }
    // What the steps started, in order.
    std::vector<std::string> Played() const { return m_audio.StartedNames(); }

    // Ticks until the run ends (at most limit ticks); one entry per tick, "-" for silence.
    std::vector<std::string> RunToEnd(int limit = 1000) {
        std::vector<std::string> steps;
        // The limit matters when repeat is on: such a run does not report endRun by itself and
        // would loop here forever. The ending step is recorded before the break, so it shows up in
        // the list too.
        for (int i = 0; i < limit; ++i) {
            SpeechStepResult r = Tick();
            steps.push_back(r.sample ? r.sample : "-");
            if (r.endRun) break;
        }
        return steps;
    }

    WordTable m_table;
    WordIndex m_index;
    RecordingAudioOutput m_audio;
    SpeechSettings m_settings;
    SpeechState m_state{};
};

using Steps = std::vector<std::string>;

TEST_F(SpeechSequencerTest, RunWithRepeatOffEndsAfterOneSilentStep) {
    m_settings.speed = 350;
    EXPECT_TRUE(CanSpeak(m_state));
    EXPECT_EQ(Speak("\xB6\xDE\xAF\r\n\xBA"), 350);  // ｶﾞｯ CR LF ｺ
    EXPECT_EQ(m_state.speaking, 1);
    EXPECT_FALSE(CanSpeak(m_state));
    EXPECT_TRUE(Played().empty());  // nothing sounds before the first tick
    // ｶﾞ is two bytes but one step, ｯ is a silent step, CR LF adds nothing, and the last "-" is
    // the tick that finds the reading used up.
    EXPECT_EQ(RunToEnd(), (Steps{"IDW_GA", "-", "IDW_KO", "-"}));
    EXPECT_EQ(Played(), (std::vector<std::string>{"IDW_GA", "IDW_KO"}));
    EXPECT_EQ(m_state.speaking, 0);
    EXPECT_EQ(m_state.stopRequested, 0);
    EXPECT_TRUE(CanSpeak(m_state));
}

TEST_F(SpeechSequencerTest, StepsOfReadings) {
    // Every expected list closes with the silent ending tick: "\xB1\r\n\r\n\xB2" has two morae and
    // gives three entries, and the empty text gives just that one.
    const struct {
        const char* what;
        std::string text;
        Steps steps;
    } cases[] = {
        {"empty: ends at the first tick", "", {"-"}},
        {"line ends take no step", "\xB1\r\n\r\n\xB2", {"IDW_A", "IDW_I", "-"}},
        {"text ending in a line end", "\xB1\r\n", {"IDW_A", "-"}},
        {"space and ASCII punctuation take one step each",
         "\xB1 .\xB2",
         {"IDW_A", "-", "-", "IDW_I", "-"}},
        {"ｳﾞ alone then its mark", "\xB3\xDE", {"IDW_U", "-", "-"}},
        {"ｷﾞｬ is one step", "\xB7\xDE\xAC", {"IDW_GYA", "-"}},
        {"pause", "\x81\x42", {"IDW_S", "-"}},  // 。
        {"digit 2 and its space", "2", {"IDW_NI", "-", "-"}},
        {"a kanji takes two silent steps", "\xB1\x88\x9F\xB2", {"IDW_A", "-", "-", "IDW_I", "-"}},
        {"a kanji's second byte 0xC8 is no ﾈ", "\x88\xC8", {"-", "-", "-"}},
        {"second byte 0xB6 then a kana", "\x88\xB6\xB6", {"-", "-", "IDW_KA", "-"}},
        {"kanji whose second bytes are lead bytes",
         "\x88\x88\x88\x88\xB1",
         {"-", "-", "-", "-", "IDW_A", "-"}},
        {"a lone lead byte is a space", "\x89\r\n\xB1", {"-", "IDW_A", "-"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A zeroed state keeps a case from inheriting the cursor or flags of the one before it.
        m_state = {};
        Speak(c.text);
        EXPECT_EQ(RunToEnd(), c.steps);
        EXPECT_EQ(m_state.speaking, 0);
    }
}

TEST_F(SpeechSequencerTest, RepeatOnStartsOverUntilStopped) {
    m_settings.repeat = REPEAT_ON;
    Speak("\xB1\xB2");  // ｱｲ
    Steps steps;
    // One pass is two morae and a silent step, so seven ticks are two full passes and the first
    // mora of a third. That leaves ｲ as the next step when the stop comes.
    for (int i = 0; i < 7; ++i) {
        SpeechStepResult r = Tick();
        EXPECT_FALSE(r.endRun);
        steps.push_back(r.sample ? r.sample : "-");
    }
    EXPECT_EQ(steps, (Steps{"IDW_A", "IDW_I", "-", "IDW_A", "IDW_I", "-", "IDW_A"}));
    EXPECT_EQ(m_state.speaking, 1);

    RequestStop(m_state);
    EXPECT_EQ(m_state.speaking, 0);
    // The request stays set until a tick sees it, because the timer is still going to fire once
    // more.
    EXPECT_EQ(m_state.stopRequested, 1);
    EXPECT_TRUE(CanSpeak(m_state));  // enabled again at once
    // One more step sounds, then the run ends.
    SpeechStepResult last = Tick();
    EXPECT_STREQ(last.sample, "IDW_I");
    EXPECT_TRUE(last.endRun);
    EXPECT_EQ(m_state.stopRequested, 0);
    EXPECT_EQ(m_state.speaking, 0);
}

TEST_F(SpeechSequencerTest, EmptyReadingWithRepeatOnStaysSilent) {
    m_settings.repeat = REPEAT_ON;
    Speak("");
    // An empty reading is at its end on every tick, and with repeat on each of them starts over
    // instead of ending the run.
    for (int i = 0; i < 5; ++i) {
        SpeechStepResult r = Tick();
        EXPECT_EQ(r.sample, nullptr);
        EXPECT_FALSE(r.endRun);
    }
    EXPECT_EQ(m_state.speaking, 1);
    RequestStop(m_state);
    EXPECT_TRUE(Tick().endRun);
}

TEST_F(SpeechSequencerTest, RepeatIsReadAtEveryEndOfTheReading) {
    m_settings.repeat = REPEAT_ON;
    Speak("\xB1");
    EXPECT_FALSE(Tick().endRun);  // ｱ
    EXPECT_FALSE(Tick().endRun);  // silent, start over
    // The first pass ended under REPEAT_ON and the second ends under REPEAT_OFF, so the setting
    // must be looked up at each end and not fixed when speaking begins.
    m_settings.repeat = REPEAT_OFF;
    EXPECT_STREQ(Tick().sample, "IDW_A");
    EXPECT_TRUE(Tick().endRun);
}

TEST_F(SpeechSequencerTest, StopWithNoRunIsClearedByTheNextSpeak) {
    // The flag is set even though nothing runs. If Speak left it standing, the new run would end
    // after its first mora.
    RequestStop(m_state);
    EXPECT_EQ(m_state.stopRequested, 1);
    Speak("\xB1\xB2");
    EXPECT_EQ(m_state.stopRequested, 0);
    EXPECT_EQ(RunToEnd(), (Steps{"IDW_A", "IDW_I", "-"}));
}

TEST_F(SpeechSequencerTest, SpeakAfterStopBeforeTheTickKeepsTheNewRun) {
    Speak("\xB1\xB2\xB3");
    Tick();
    RequestStop(m_state);
    ASSERT_TRUE(CanSpeak(m_state));
    m_settings.speed = 120;
    // ｲｳ of the old reading were still to come; neither may turn up in the new run.
    EXPECT_EQ(Speak("\xB6\xB7"), 120);  // ｶｷ replaces the reading
    EXPECT_EQ(m_state.stopRequested, 0);
    EXPECT_EQ(RunToEnd(), (Steps{"IDW_KA", "IDW_KI", "-"}));
}

TEST_F(SpeechSequencerTest, PlayerFailureIsASilentStepThatGoesOn) {
    Speak("\xB1\xB2");
    m_audio.SetFailing(true);
    SpeechStepResult r = Tick();
    EXPECT_STREQ(r.sample, "IDW_A");
    EXPECT_FALSE(r.played);
    EXPECT_FALSE(r.endRun);
    // The cursor has moved past ｱ although nothing sounded, so the same mora is not tried again on
    // the next tick.
    EXPECT_EQ(m_state.cursor, 1);
}

TEST_F(SpeechSequencerTest, CursorOutsideTheReadingEndsThePass) {
    Speak("\xB1");
    // The reading holds a single byte, so a step that trusted this cursor would read far outside
    // it.
    m_state.cursor = 100000;
    SpeechStepResult r = Tick();
    EXPECT_EQ(r.sample, nullptr);
    EXPECT_TRUE(r.endRun);
}

}  // namespace
