// The stream an output's device takes, on a device whose blocks the test takes at times
// it chooses: where samples start, how one cuts off the other, stops, the beat of late
// steps and the end of the sound. No device, no real clock.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "SampleAnalysis.h"
#include "audio/VoiceStream.h"

namespace {

using namespace std::chrono_literals;
using Clock = VoiceStream::Clock;

constexpr int kRate = 48000;
constexpr int kBlock = 512;  // 10.7 ms
constexpr auto kLatency = 20ms;

Clock::duration Ms(double ms) {
    return std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double, std::milli>(ms));
}

// A device at exactly kRate that takes block n at n * kBlock / kRate after its start,
// late by late(n); the test's clock is now.
class DrivenDeviceTest : public testing::Test {
protected:
    // Moves the clock on by d, taking every block that falls due on the way.
    void RunFor(Clock::duration d) {
        const Clock::time_point end = now + d;
        for (;;) {
            const Clock::time_point at = DueOf(m_blocks) + late(m_blocks);
            if (at > end) break;
            now = std::max(now, at);
            std::vector<int16_t> block(kBlock);
            stream.Render(block.data(), kBlock, now);
            for (int16_t v : block) written.push_back(v / 32768.0);
            ++m_blocks;
        }
        now = end;
    }
    Clock::time_point DueOf(int64_t block) const {
        return m_start + Ms(double(block) * kBlock * 1000 / kRate);
    }
    // The frame the device takes at t.
    double TrueFrame(Clock::time_point t) const {
        return std::chrono::duration<double>(t - m_start).count() * kRate;
    }

    VoiceStream stream{kRate, 1, kLatency};
    const Clock::time_point m_start = Clock::time_point{} + 1000s;
    Clock::time_point now = m_start;
    std::function<Clock::duration(int64_t)> late = [](int64_t) { return Clock::duration{}; };
    std::vector<double> written;
    int64_t m_blocks = 0;
};

TEST_F(DrivenDeviceTest, NewSampleCutsOffTheOldOneAtTheNextBlockWithARamp) {
    const Pcm a = PcmOf("IDW_A");
    const Pcm ka = PcmOf("IDW_KA");
    stream.Start(a.data, a.count, a.rate, now, false, now);
    RunFor(60ms);  // blocks 0-5 taken
    stream.Start(ka.data, ka.count, ka.rate, now, false, now);
    RunFor(600ms);
    const size_t step = kRate / 8000;

    double correlationA = 0, correlationKa = 0;
    const size_t lagA = FindSample(written, step, a, 0, &correlationA);
    const size_t lagKa = FindSample(written, step, ka, lagA + 1, &correlationKa);
    EXPECT_EQ(lagA, 0u);
    EXPECT_EQ(lagKa, 6u * kBlock) << "KA starts with the first block after its Play";
    EXPECT_EQ(stream.LastTiming().onsetFrame, 6 * kBlock);
    EXPECT_GT(correlationKa, 0.99);
    const size_t heardA = (lagKa - lagA) / step;  // source samples of IDW_A that were heard
    ASSERT_LT(heardA, a.count) << "IDW_A was not cut off";
    EXPECT_GT(Correlation(written, lagA, step, a, heardA), 0.99);
    EXPECT_LE(LastSounding(written), lagKa + ka.count * step);
    // IDW_A is ramped down rather than cut mid-wave: no click above the source band.
    const double click = EnergyAboveSourceBandDb(written, lagKa - 256, 512, kRate);
    EXPECT_LT(click, -42.0) << "dB above the source band at the cut";  // a plain cut: -32
}

TEST_F(DrivenDeviceTest, StopSilencesFromTheNextBlock) {
    const Pcm a = PcmOf("IDW_A");
    stream.Start(a.data, a.count, a.rate, now, false, now);
    RunFor(40ms);  // blocks 0-3 taken
    stream.Stop();
    EXPECT_FALSE(stream.IsPlaying(now, 20ms));
    RunFor(100ms);
    const size_t rampFrames = kRate / 400;  // 2.5 ms
    EXPECT_LE(LastSounding(written), 4u * kBlock + rampFrames);
    EXPECT_GT(LastSounding(written), 4u * kBlock);
}

TEST_F(DrivenDeviceTest, PlaysUntilItsLastFrameWasTakenTailAgo) {
    const Pcm ka = PcmOf("IDW_KA");
    const auto tail = 21ms;
    stream.Start(ka.data, ka.count, ka.rate, now, false, now);
    EXPECT_TRUE(stream.IsPlaying(now, tail)) << "not taken yet";
    while (stream.LastTiming().lastFrame == Clock::time_point{}) {
        EXPECT_TRUE(stream.IsPlaying(now, tail));
        RunFor(1ms);
    }
    const Clock::time_point last = stream.LastTiming().lastFrame;
    EXPECT_TRUE(stream.IsPlaying(last + tail - 1us, tail));
    EXPECT_FALSE(stream.IsPlaying(last + tail, tail));
}

// Samples handed over late (as by a timer on a busy machine) start at the frame taken
// kLatency after their due time, on a device whose blocks are taken up to 3 ms late, as
// long as that frame is not taken yet (lateness up to kLatency less one block).
TEST_F(DrivenDeviceTest, PlayAtPutsALateStepOnItsBeat) {
    unsigned lcg = 3;
    late = [&](int64_t) {
        lcg = lcg * 1103515245 + 12345;
        return Ms(double((lcg >> 16) % 3000) / 1000);
    };
    const Pcm a = PcmOf("IDW_A");
    RunFor(500ms);  // the stream's clock settles
    struct Case {
        const char* what;
        std::chrono::milliseconds lateness;
        bool onBeat;
    };
    const Case cases[] = {
        {"on time", 0ms, true},
        {"late by 3 ms", 3ms, true},
        {"late by 8 ms", 8ms, true},
        {"late beyond the latency: at once", 60ms, false},
    };
    for (const Case& c : cases) {
        stream.Stop();  // each starts a beat of its own
        RunFor(Ms(7.3));
        const Clock::time_point due = now - c.lateness;
        const int64_t next = stream.RenderedFrames();
        stream.Start(a.data, a.count, a.rate, due, true, now);
        RunFor(80ms);
        const VoiceStream::Timing t = stream.LastTiming();
        ASSERT_GE(t.onsetFrame, 0) << c.what;
        EXPECT_EQ(t.due, due) << c.what;
        if (c.onBeat)
            EXPECT_NEAR(double(t.onsetFrame), TrueFrame(due + kLatency), 0.5 * 48) << c.what;
        else
            EXPECT_EQ(t.onsetFrame, next) << c.what;
    }

    // Steps 50 ms apart handed over 0-8 ms late: their onsets keep the 50 ms spacing.
    stream.Stop();
    const Clock::time_point first = now;
    std::vector<int64_t> onsets;
    for (int k = 0; k < 40; ++k) {
        const Clock::time_point due = first + k * 50ms;
        lcg = lcg * 1103515245 + 12345;
        RunFor(due + Ms(double((lcg >> 16) % 8000) / 1000) - now);
        stream.Start(a.data, a.count, a.rate, due, true, now);
        RunFor(due + 49ms - now);
        onsets.push_back(stream.LastTiming().onsetFrame);
    }
    for (size_t k = 1; k < onsets.size(); ++k)
        EXPECT_NEAR(double(onsets[k] - onsets[k - 1]), 2400, 11) << "step " << k;
}

// A caller that hands each sample over more than one interval before it is due (a
// stream that takes its frames long before they are heard): every sample starts on its
// beat, none replaces one that waits for an earlier frame.
TEST_F(DrivenDeviceTest, SamplesHandedOverAheadAllStartOnTheirBeats) {
    const Pcm a = PcmOf("IDW_A");
    const Pcm ka = PcmOf("IDW_KA");
    stream.SetLatency(-30ms);
    RunFor(500ms);
    const Clock::time_point first = now + 100ms;
    std::vector<int64_t> onsets;
    for (int k = 0; k < 60; ++k) {
        const Clock::time_point due = first + k * 50ms;
        RunFor(due - 60ms - now);
        const Pcm& pcm = k % 2 == 0 ? a : ka;
        stream.Start(pcm.data, pcm.count, pcm.rate, due, true, now);
    }
    RunFor(600ms);
    const size_t step = kRate / 8000;
    const size_t skip = 24;  // 3 ms: the sample before ramps down over the first 2.5
    size_t from = 0;
    for (int k = 0; k < 60; ++k) {
        const Pcm& pcm = k % 2 == 0 ? a : ka;
        const Pcm rest{pcm.data + skip, pcm.count - skip, pcm.rate};
        // The first 40 ms of each are heard as they are.
        size_t lag = written.size();
        for (size_t f = from; f + skip * step < written.size(); ++f) {
            if (Correlation(written, f + skip * step, step, rest, 300) > 0.999) {
                lag = f;
                break;
            }
        }
        ASSERT_LT(lag, written.size()) << "sample " << k << " not heard";
        EXPECT_NEAR(double(lag), TrueFrame(first + k * 50ms - 30ms), 0.5 * 48) << "sample " << k;
        from = lag + 1;
    }
}

TEST_F(DrivenDeviceTest, AServerTakingBlocksInBurstsKeepsTheBeatFromTheStart) {
    // A sound server whose graph runs in 21 ms cycles takes two blocks at the start of
    // each, so that for a while after the start its pace looks a few per cent off (the
    // first 8 samples, 400 ms: the clock's line itself drifts off the beat meanwhile, and
    // after half a second more than the 10 ms that the beat keeps to).
    late = [](int64_t n) { return n % 2 == 1 ? -Ms(double(kBlock) * 1000 / kRate) : Ms(0); };
    stream.KeepNominalRate();
    stream.SetLatency(-40ms);
    RunFor(150ms);
    const Pcm a = PcmOf("IDW_A");
    const Pcm ka = PcmOf("IDW_KA");
    const Clock::time_point first = now + 60ms;
    std::vector<int64_t> onsets;
    for (int k = 0; k < 8; ++k) {
        const Clock::time_point due = first + k * 50ms;
        RunFor(due - 60ms - now);
        // The sample before began 30 ms ago.
        if (k > 0) onsets.push_back(stream.LastTiming().onsetFrame);
        const Pcm& pcm = k % 2 == 0 ? a : ka;
        stream.Start(pcm.data, pcm.count, pcm.rate, due, true, now);
    }
    RunFor(600ms);
    onsets.push_back(stream.LastTiming().onsetFrame);
    ASSERT_EQ(onsets.size(), 8u);
    for (size_t k = 1; k < onsets.size(); ++k) {
        ASSERT_GE(onsets[k - 1], 0) << "sample " << k - 1 << " not begun";
        // The beat's pull towards the clock's line moves a sample by at most 0.2 ms.
        EXPECT_NEAR(double(onsets[k] - onsets[k - 1]), 50.0 * kRate / 1000, 0.25 * kRate / 1000)
            << "gap before sample " << k;
    }
}

}  // namespace
