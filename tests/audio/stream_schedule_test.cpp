// Where samples start in the audio stream: the mixer's frames, the stream clock that
// maps due times to them and the beat that holds their spacing, on made-up callback times (no
// device, no real clock).
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "audio/BeatKeeper.h"
#include "audio/StreamClock.h"
#include "audio/VoiceMixer.h"

namespace {

using namespace std::chrono_literals;
using Clock = StreamClock::Clock;

constexpr int kRate = 48000;
constexpr int kBuffer = 512;

// A loud, never-repeating 8 kHz test sample and a second one of the other sign.
std::vector<uint8_t> Sample(int sign, size_t count = 800) {
    std::vector<uint8_t> pcm(count);
    for (size_t i = 0; i < count; ++i)
        pcm[i] = uint8_t(128 + sign * int(60 + 40 * std::sin(0.37 * double(i))));
    return pcm;
}

std::vector<int16_t> Render(VoiceMixer& mixer, int frames) {
    std::vector<int16_t> out(size_t(frames), 0);
    mixer.Render(out.data(), frames);
    return out;
}

int64_t FirstSounding(const std::vector<int16_t>& frames, int64_t from = 0) {
    for (size_t i = size_t(from); i < frames.size(); ++i)
        if (frames[i] != 0) return int64_t(i);
    return -1;
}

TEST(VoiceMixer, StartsAtItsFrameAndSoundsAsIfStartedThere) {
    const std::vector<uint8_t> a = Sample(1);
    VoiceMixer reference(kRate);
    reference.Start(a.data(), a.size(), 8000, 0);
    const std::vector<int16_t> alone = Render(reference, 6000);

    // Frames: 0 .. 511 rendered, then the sample is set for frame 1000 (mid-buffer).
    VoiceMixer mixer(kRate);
    Render(mixer, kBuffer);
    mixer.Start(a.data(), a.size(), 8000, 1000);
    EXPECT_TRUE(mixer.IsBusy());
    EXPECT_EQ(mixer.OnsetFrame(), -1);
    std::vector<int16_t> out = Render(mixer, 6000);
    EXPECT_EQ(mixer.OnsetFrame(), 1000);
    for (size_t i = 0; i < 1000 - kBuffer; ++i) ASSERT_EQ(out[i], 0) << "frame " << i;
    for (size_t i = 0; i + 1000 - kBuffer < out.size(); ++i)
        ASSERT_EQ(out[i + 1000 - kBuffer], alone[i]) << "frame " << i;
    EXPECT_NEAR(double(mixer.EndFrame()), 1000.0 + double(a.size()) * 6, 1);
}

TEST(VoiceMixer, AFrameAlreadyRenderedStartsAtOnce) {
    const std::vector<uint8_t> a = Sample(1);
    VoiceMixer mixer(kRate);
    Render(mixer, 2 * kBuffer);
    mixer.Start(a.data(), a.size(), 8000, 100);
    Render(mixer, kBuffer);
    EXPECT_EQ(mixer.OnsetFrame(), 2 * kBuffer);
}

// Samples handed over ahead of their frames wait in order; one handed over for an
// earlier frame than a waiting one replaces it (the caller's plan changed).
TEST(VoiceMixer, SamplesHandedOverAheadWaitForTheirFramesInOrder) {
    const std::vector<uint8_t> a = Sample(1, 3000);
    const std::vector<uint8_t> b = Sample(-1, 3000);
    // The sign of the first frames from each frame on says which sample sounds there.
    const auto signs = [](const std::vector<int16_t>& out, std::initializer_list<int64_t> at) {
        std::string s;
        for (int64_t f : at) s += out[size_t(f)] > 0 ? 'a' : out[size_t(f)] < 0 ? 'b' : '-';
        return s;
    };
    {
        VoiceMixer mixer(kRate);
        mixer.Start(a.data(), a.size(), 8000, 1000);
        mixer.Start(b.data(), b.size(), 8000, 3000);
        const std::vector<int16_t> out = Render(mixer, 6000);
        EXPECT_EQ(signs(out, {500, 1000, 2900, 3200, 5000}), "-aabb");
        EXPECT_EQ(mixer.OnsetFrame(), 3000) << "the last handed over";
    }
    {
        VoiceMixer mixer(kRate);
        mixer.Start(a.data(), a.size(), 8000, 1000);
        mixer.Start(b.data(), b.size(), 8000, 3000);
        mixer.Start(a.data(), a.size(), 8000, 2000);  // B is dropped
        const std::vector<int16_t> out = Render(mixer, 25000);
        EXPECT_EQ(signs(out, {500, 1000, 2900, 3200, 5000}), "-aaaa");
        EXPECT_EQ(mixer.OnsetFrame(), 2000);
        EXPECT_EQ(FirstSounding(out, 2000 + int64_t(a.size()) * 6 + 130), -1)
            << "B sounded after A";
    }
}

TEST(VoiceMixer, TheNewSampleCutsOffTheOldOneAtItsFrameWithARamp) {
    const std::vector<uint8_t> a = Sample(1);
    const std::vector<uint8_t> b = Sample(-1);
    VoiceMixer onlyB(kRate);
    onlyB.Start(b.data(), b.size(), 8000, 0);
    const std::vector<int16_t> alone = Render(onlyB, 2000);

    VoiceMixer mixer(kRate);
    mixer.Start(a.data(), a.size(), 8000, 0);
    mixer.Start(a.data(), a.size(), 8000, 0);  // the same again: the waiting one is replaced
    Render(mixer, kBuffer);
    mixer.Start(b.data(), b.size(), 8000, 1300);
    const std::vector<int16_t> out = Render(mixer, 3000);
    const int64_t at = 1300 - kBuffer;
    // A sounds on up to B's frame.
    for (int64_t i = at - 200; i < at; ++i) ASSERT_GT(out[size_t(i)], 0) << "frame " << i;
    // Then A ramps down over 2.5 ms (120 frames) under B, and B alone is left.
    const int fade = 120;
    double under = 0;
    for (int i = 0; i < fade; ++i) under += std::abs(out[size_t(at + i)] - alone[size_t(i)]);
    EXPECT_GT(under, 0) << "A was cut without a ramp";
    const int last = fade - 1;
    EXPECT_LT(std::abs(out[size_t(at + last)] - alone[size_t(last)]),
              std::abs(out[size_t(at)] - alone[0]) / 10 + 200);
    for (int i = fade; i < 1500; ++i)
        ASSERT_EQ(out[size_t(at + i)], alone[size_t(i)]) << "frame " << i << " after the cut";
}

TEST(VoiceMixer, StopDropsAWaitingSampleAndRampsDownTheSoundingOne) {
    const std::vector<uint8_t> a = Sample(1);
    VoiceMixer mixer(kRate);
    mixer.Start(a.data(), a.size(), 8000, 0);
    Render(mixer, kBuffer);
    mixer.Start(a.data(), a.size(), 8000, 2000);
    mixer.Stop();
    EXPECT_FALSE(mixer.IsBusy());
    const std::vector<int16_t> out = Render(mixer, 4000);
    EXPECT_EQ(FirstSounding(out, 120), -1) << "sound after the 2.5 ms ramp";
    EXPECT_EQ(mixer.OnsetFrame(), -1) << "the waiting sample began";
}

// Callbacks of kBuffer frames: callback n is due at n * kBuffer / rate seconds after the
// start, late by late(n); the device runs at speed times its nominal rate.
class StreamClockTest : public testing::Test {
protected:
    template <class Late>
    void Run(int callbacks, double speed, Late late) {
        for (int n = 0; n < callbacks; ++n, ++m_callback) {
            const auto on =
                std::chrono::duration<double>(double(m_callback) * kBuffer / (kRate * speed));
            m_now = m_start + std::chrono::duration_cast<Clock::duration>(on) + late(m_callback);
            clock.Observe(m_now, int64_t(m_callback) * kBuffer, kBuffer);
        }
    }
    // The frame the device renders at t, on its true clock.
    double TrueFrame(Clock::time_point t, double speed) const {
        return std::chrono::duration<double>(t - m_start).count() * kRate * speed;
    }

    StreamClock clock{kRate};
    Clock::time_point m_start = Clock::time_point{} + 1000s;
    Clock::time_point m_now{};
    int m_callback = 0;
};

Clock::duration Ms(double ms) {
    return std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double, std::milli>(ms));
}

TEST_F(StreamClockTest, LateWakeUpsMoveTheLineByLittle) {
    // Wake-ups late by 0 to 6 ms, one in twenty by 12 ms, one in a hundred by 30 ms.
    unsigned lcg = 1;
    auto late = [&](int) {
        lcg = lcg * 1103515245 + 12345;
        const unsigned r = (lcg >> 16) % 1000;
        return Ms(r < 10 ? 30.0 : r < 60 ? 12.0 : r * 0.006);
    };
    Run(300, 1.0, late);
    // Samples 5 callbacks (53 ms) and 20 callbacks (213 ms) apart: the frames their due
    // times map to are off their spacing by as far as the line moved in between.
    std::vector<double> offsets;
    for (int k = 0; k < 400; ++k) {
        Run(5, 1.0, late);
        const Clock::time_point due = m_start + Ms(double(m_callback) * kBuffer * 1000 / kRate);
        offsets.push_back((double(clock.FrameAt(due)) - TrueFrame(due, 1.0)) / kRate * 1000);
    }
    double worst53 = 0, worst213 = 0;
    for (size_t k = 4; k < offsets.size(); ++k) {
        worst53 = std::max(worst53, std::fabs(offsets[k] - offsets[k - 1]));
        worst213 = std::max(worst213, std::fabs(offsets[k] - offsets[k - 4]));
    }
    EXPECT_LT(worst53, 0.25) << "ms off at 53 ms";
    EXPECT_LT(worst213, 0.5) << "ms off at 213 ms";
    EXPECT_LT(std::fabs(offsets.back()), 6.0) << "ms the line is off the device";
}

TEST(StreamClock, FollowsADeviceOffItsNominalRate) {
    // SDL's disk driver paces itself with whole-millisecond sleeps, some per cent fast; a
    // slow device makes every callback later than the line (which must still follow).
    for (const double speed : {1.06, 0.97, 1.0003}) {
        StreamClock clock(kRate);
        const Clock::time_point start = Clock::time_point{} + 1000s;
        Clock::time_point now{};
        for (int n = 0; n < 1500; ++n) {
            now = start + Ms(double(n) * kBuffer * 1000 / (kRate * speed));
            clock.Observe(now, int64_t(n) * kBuffer, kBuffer);
        }
        EXPECT_NEAR(1.0 / clock.Period(), kRate * speed, 10) << speed;
        const double want =
            std::chrono::duration<double>(now + 20ms - start).count() * kRate * speed;
        EXPECT_NEAR(double(clock.FrameAt(now + 20ms)), want, 24) << speed;
    }
}

TEST_F(StreamClockTest, ABurstAfterAStallInTheFirstSecondOfASoundServerLeavesTheLine) {
    // A sound server's requests: punctual, then none for 32 ms, then the missed ones all
    // at once with the one then due (a busy machine held up the server's thread).
    clock.KeepNominalRate();
    const auto punctual = [](int) { return Clock::duration{}; };
    Run(15, 1.0, punctual);
    const int last = m_callback + 3;
    Run(4, 1.0, [&](int n) { return Ms((last - n) * kBuffer * 1000.0 / kRate); });
    // Where the line puts the frames heard 20 ms ahead, through the rest of the start and
    // well past it: a listener would hear any of this as the beat jumping.
    double worst = 0;
    for (int k = 0; k < 100; ++k) {
        Run(3, 1.0, punctual);
        const double off = double(clock.FrameAt(m_now + 20ms)) - TrueFrame(m_now + 20ms, 1.0);
        worst = std::max(worst, std::fabs(off) * 1000 / kRate);
    }
    EXPECT_LT(worst, 1.0) << "ms the line was off";
}

TEST_F(StreamClockTest, AStallStartsTheLineAfresh) {
    Run(100, 1.0, [](int) { return Clock::duration{}; });
    Run(1, 1.0, [](int) { return Clock::duration(300ms); });
    EXPECT_NEAR(double(clock.FrameAt(m_now)), 100.0 * kBuffer, 1);
}

TEST_F(StreamClockTest, StartFrameKeepsTheLatencyForDueTimesWithinIt) {
    Run(300, 1.0, [](int) { return Clock::duration{}; });
    const Clock::time_point now = m_now;
    const int64_t next = int64_t(m_callback) * kBuffer;  // nothing of it rendered yet
    const auto latency = 20ms;
    const double nowFrame = TrueFrame(now, 1.0);
    struct Case {
        const char* what;
        double dueMs;      // due time, relative to now
        double wantFrame;  // relative to now's frame; NAN: next
    };
    const Case cases[] = {
        {"on time", 0, 20 * 48.0},
        {"late by 5 ms: on its beat", -5, 15 * 48.0},
        {"late by 9 ms: on its beat", -9, 11 * 48.0},
        {"late beyond the latency: at once", -30, NAN},
        {"due ahead of the call (handed over early): on its beat", 15, 35 * 48.0},
        {"due far ahead: as if due 250 ms from now", 900, 270 * 48.0},
    };
    for (const Case& c : cases) {
        const int64_t frame = clock.StartFrame(now + Ms(c.dueMs), now, latency, next);
        if (std::isnan(c.wantFrame))
            EXPECT_EQ(frame, next) << c.what;
        else
            EXPECT_NEAR(double(frame), nowFrame + c.wantFrame, 1) << c.what;
        EXPECT_GE(frame, next) << c.what;
    }
    StreamClock idle(kRate);
    EXPECT_EQ(idle.StartFrame(now - 5ms, now, latency, 77), 77) << "no line: at once";
}

// Samples 50 ms apart through a BeatKeeper: where the line put each one (the exact
// beat plus lineOff(k) frames) and where the keeper placed it.
struct BeatRun {
    std::vector<int64_t> placed;
    std::vector<double> line;
};
template <class LineOff>
BeatRun PlaceBeats(BeatKeeper& keeper, int count, LineOff lineOff, double rate = kRate) {
    BeatRun run;
    const Clock::time_point start = Clock::time_point{} + 1000s;
    for (int k = 0; k < count; ++k) {
        const double exact = 10000 + k * 0.050 * rate;
        const double line = exact + lineOff(k);
        run.line.push_back(line);
        run.placed.push_back(keeper.Place(start + k * 50ms, int64_t(std::llround(line)), 0, rate));
    }
    return run;
}

TEST(BeatKeeper, HoldsTheSpacingThroughALineThatWobbles) {
    // The line wobbles by up to 3 ms either way from sample to sample (late wake-ups).
    const double pull = BeatKeeper::kPullSeconds * kRate;
    BeatKeeper keeper;
    unsigned lcg = 7;
    const BeatRun run = PlaceBeats(keeper, 400, [&](int) {
        lcg = lcg * 1103515245 + 12345;
        return (double((lcg >> 16) % 1000) / 1000 - 0.5) * 6e-3 * kRate;
    });
    for (size_t k = 1; k < run.placed.size(); ++k)
        EXPECT_LE(std::fabs(double(run.placed[k] - run.placed[k - 1]) - 2400), pull + 1) << k;
}

TEST(BeatKeeper, FollowsTheLineOfADeviceOffItsRateAndStartsAfreshWhenItMustNot) {
    const double pull = BeatKeeper::kPullSeconds * kRate;
    const double most = BeatKeeper::kMostOffSeconds * kRate;
    struct Case {
        const char* what;
        double drift;     // frames the line moves per sample against the measured rate
        double jumpAt10;  // frames the line jumps by at sample 10
        bool afresh;      // sample 10 starts a beat afresh at the line
    };
    const Case cases[] = {
        {"rate 0.2 % off", 4.8, 0, false},
        {"line jumps 5 ms", 0, 240, false},
        {"line jumps 11 ms later", 0, 528, true},
        {"line jumps 11 ms earlier", 0, -528, true},
    };
    for (const Case& c : cases) {
        BeatKeeper keeper;
        const BeatRun run = PlaceBeats(
            keeper, 300, [&](int k) { return c.drift * k + (k >= 10 ? c.jumpAt10 : 0); });
        if (c.afresh) {
            EXPECT_EQ(run.placed[10], std::llround(run.line[10])) << c.what;
        }
        for (size_t k = 1; k < run.placed.size(); ++k) {
            const double spacingOff = std::fabs(double(run.placed[k] - run.placed[k - 1]) - 2400);
            if (k == 10 && c.afresh) {
                EXPECT_GT(spacingOff, most) << c.what;
                continue;
            }
            EXPECT_LE(spacingOff, pull + 1) << c.what << " at " << k;
            EXPECT_LE(std::fabs(double(run.placed[k]) - run.line[k]), most + 1)
                << c.what << " at " << k;
        }
        EXPECT_LE(std::fabs(double(run.placed.back()) - run.line.back()), pull + 1)
            << c.what << ": drawn to the line in the end";
    }
}

TEST(BeatKeeper, StartsAfreshWhereTheBeatCannotGoOn) {
    const Clock::time_point start = Clock::time_point{} + 1000s;
    BeatKeeper keeper;
    EXPECT_EQ(keeper.Place(start, 10000, 0, kRate), 10000) << "first sample: at the line";
    EXPECT_EQ(keeper.Place(start + 50ms, 12400 + 100, 0, kRate), 12400 + 10)
        << "on the beat, drawn 0.2 ms towards the line";
    EXPECT_EQ(keeper.Place(start + 100ms, 14810, 14900, kRate), 14900)
        << "its frame rendered already: at once";
    EXPECT_EQ(keeper.Place(start + 100ms + 3s, 200000, 0, kRate), 200000)
        << "a gap of a new run: at the line";
    keeper.Forget();
    EXPECT_EQ(keeper.Place(start + 3s + 150ms, 202500, 0, kRate), 202500) << "forgotten";
    EXPECT_EQ(keeper.Place(start + 3s + 140ms, 202000, 0, kRate), 202000)
        << "a due time before the last one: at the line";
}

}  // namespace
