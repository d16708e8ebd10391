// A long run with repeat ON at the shortest interval, on the view's real timer: every
// tick speaks the next step of the reading (none skipped, none twice) and the memory of
// the process stays flat. MURMO_SOAK_SECONDS sets the length (20 s by default).
#include <QApplication>
#include <QElapsedTimer>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "EditorFixture.h"
#include "resources/ResourceIds.h"
#include "speech/VoiceSample.h"

#if defined(__SANITIZE_ADDRESS__)
#define MURMO_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MURMO_ADDRESS_SANITIZER 1
#endif
#endif

namespace {

// Checks each started sample against the expected cycle as it comes; keeps nothing else.
class CycleOutput : public AudioOutput {
public:
    bool Play(const uint8_t* pcm, size_t, int) override {
        const VoiceSample* sample = RecordingAudioOutput::SampleOf(pcm);
        if (sample == nullptr || cycle.empty() || cycle[plays % cycle.size()] != sample->name)
            ++mismatches;
        ++plays;
        return true;
    }
    void Stop() override {}
    std::vector<std::string> cycle;
    long plays = 0;
    long mismatches = 0;
};

long ResidentKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}

class ViewSoak : public EditorFixture {
protected:
    AudioOutput& Output() override { return m_cycle; }
    CycleOutput m_cycle;
};

TEST_F(ViewSoak, RepeatAtTheShortestIntervalSkipsNoStepAndKeepsMemoryFlat) {
    const char* env = std::getenv("MURMO_SOAK_SECONDS");
    const int seconds = env != nullptr && std::atoi(env) > 0 ? std::atoi(env) : 20;
    // こんにちは: five samples, then the silent step past the end of each pass.
    m_cycle.cycle = {"IDW_KO", "IDW_NN", "IDW_NI", "IDW_TI", "IDW_HA"};
    CMURMOView* view = NewDocument();
    ASSERT_NE(view, nullptr);
    view->SetWindowText(Sjis("こんにちは"));
    Engine().SetSpeed(0);  // raised to the 10 ms minimum
    Engine().SetRepeat(REPEAT_ON);
    ASSERT_TRUE(Send(ID_SPEAK));

    QElapsedTimer clock;
    clock.start();
    long before = -1;
    while (clock.elapsed() < seconds * 1000) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        if (before < 0 && clock.elapsed() > 1000) before = ResidentKilobytes();  // warmed up
    }
    const long after = ResidentKilobytes();
    const long plays = m_cycle.plays;
    ASSERT_TRUE(Send(ID_SPEAK_STOP));

    EXPECT_EQ(m_cycle.mismatches, 0) << "of " << plays << " samples";
    // Five samples and one silent step per pass: ticks come at most every 10 ms, and a
    // loaded machine may give fewer, but not far fewer.
    EXPECT_GT(plays, seconds * 100L * 5 / 6 / 4) << "the timer barely ran";
    EXPECT_LE(plays, seconds * 100L * 5 / 6 + 10);
#ifndef MURMO_ADDRESS_SANITIZER
    EXPECT_LT(after - before, 2048) << "resident memory grew from " << before << " kB";
#else
    // The address sanitizer keeps freed memory in quarantine: resident memory says nothing.
    (void)before;
    (void)after;
#endif
}

}  // namespace
