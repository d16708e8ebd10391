// PlayVoiceSample through the audio output seam.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "speech/VoiceSample.h"
#include "support/RecordingAudioOutput.h"

namespace {

// Each test gets a new fixture, so the attempts, starts and stops of the recording output count
// from zero.
class PlayVoiceSampleTest : public testing::Test {
protected:
    RecordingAudioOutput m_output;
};

TEST_F(PlayVoiceSampleTest, KnownNameStartsThatSamplesPcm) {
    for (const char* name : {"IDW_KA", "IDW_GYA", "IDW_NN", "IDW_S", "IDW_VA", "IDW_BA"}) {
        SCOPED_TRACE(name);
        // Without this, Starts()[0] would still be the start of the first name in the list.
        m_output.Clear();
        ASSERT_TRUE(PlayVoiceSample(m_output, name));
        ASSERT_EQ(m_output.Starts().size(), 1u);
        const uint8_t* pcm = nullptr;
        size_t count = 0;
        int rate = 0;
        ASSERT_TRUE(VoicePcm(*FindVoiceSample(name), &pcm, &count, &rate));
        const RecordingAudioOutput::Start& start = m_output.Starts()[0];
        // Compares addresses: the output gets the embedded bytes themselves, not a copy. IDW_VA
        // and IDW_BA hold equal bytes, so the recorder can tell their names apart only by address.
        EXPECT_EQ(start.pcm, pcm);
        EXPECT_EQ(start.count, count);
        EXPECT_EQ(start.rate, 8000);
        EXPECT_EQ(m_output.StartedNames(), std::vector<std::string>{name});
    }
}

TEST_F(PlayVoiceSampleTest, SequenceIsRecordedInOrder) {
    const std::vector<std::string> names = {"IDW_KO", "IDW_N", "IDW_NI", "IDW_TI", "IDW_HA"};
    std::vector<std::string> started;
    for (const std::string& name : names) {
        if (PlayVoiceSample(m_output, name.c_str())) started.push_back(name);
    }
    // "IDW_N" is no sample: it is skipped, the others start in order.
    EXPECT_EQ(started, (std::vector<std::string>{"IDW_KO", "IDW_NI", "IDW_TI", "IDW_HA"}));
    EXPECT_EQ(m_output.StartedNames(), started);
    const auto& starts = m_output.Starts();
    // Equal times are allowed, because two starts can fall on the same clock reading.
    for (size_t i = 1; i < starts.size(); ++i) EXPECT_LE(starts[i - 1].time, starts[i].time);
}

TEST_F(PlayVoiceSampleTest, UnknownNameGivesFalseAndNothingSounds) {
    // Covers a wrong name, an empty one, wrong case and one byte too many: a name has to match
    // exactly and as a whole.
    for (const char* name : {"IDW_XX", "", "idw_ka", "IDW_KA\x01"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(PlayVoiceSample(m_output, name));
    }
    EXPECT_FALSE(PlayVoiceSample(m_output, nullptr));
    // The name is refused before the output is asked to play, unlike a failing output, which
    // counts one attempt.
    EXPECT_EQ(m_output.Attempts(), 0);
    EXPECT_TRUE(m_output.Starts().empty());
    EXPECT_TRUE(m_output.Stops().empty()) << "an unknown name must not silence what sounds";
}

TEST_F(PlayVoiceSampleTest, FailingOutputGivesFalse) {
    m_output.SetFailing(true);
    EXPECT_FALSE(PlayVoiceSample(m_output, "IDW_KA"));
    // The known name did reach the output; the failure counts as an attempt but not as a start.
    EXPECT_EQ(m_output.Attempts(), 1);
    EXPECT_TRUE(m_output.Starts().empty());
    m_output.SetFailing(false);
    EXPECT_TRUE(PlayVoiceSample(m_output, "IDW_KA"));
}

TEST(RecordingAudioOutput, NamesPcmThatIsNoSampleWithAQuestionMark) {
    RecordingAudioOutput output;
    // A local array lies outside the embedded images, so no sample can be found for its address.
    const uint8_t foreign[4] = {128, 128, 128, 128};
    ASSERT_TRUE(output.Play(foreign, sizeof foreign, 8000));
    EXPECT_EQ(output.StartedNames(), std::vector<std::string>{"?"});
    EXPECT_EQ(RecordingAudioOutput::SampleOf(foreign), nullptr);
}

}  // namespace
