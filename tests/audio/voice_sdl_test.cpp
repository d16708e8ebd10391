// The SDL2 output for real, through SDL's "disk" driver, which writes what would
// have sounded to a file. What the stream does in time is tested on a driven clock
// (voice_stream_test); here the device itself: that it opens, renders what it was handed
// and opens again after a failed open.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "SampleAnalysis.h"
#include "audio/SdlAudioOutput.h"

namespace {

using namespace std::chrono_literals;
using Clock = SdlAudioOutput::Clock;

TEST(SdlDiskOutput, WritesTheSampleResampledToTheDeviceRate) {
    const std::string file = testing::TempDir() + "murmo_disk_audio_resampled.raw";
    std::remove(file.c_str());
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    SdlAudioOutput output;
    const Pcm ka = PcmOf("IDW_KA");
    ASSERT_TRUE(output.Play(ka.data, ka.count, ka.rate));
    ASSERT_TRUE(output.IsOpen());
    EXPECT_LE(output.DeviceBufferFrames() * 1000 / output.DeviceRate(), 21)
        << "device buffer longer than about 20 ms";
    // However slowly the machine lets the driver run: it loses nothing, it only takes
    // longer.
    const auto deadline = Clock::now() + 30s;
    while (output.IsPlaying() && Clock::now() < deadline) std::this_thread::sleep_for(5ms);
    ASSERT_FALSE(output.IsPlaying());
    EXPECT_FALSE(output.HasLostDevice());
    const auto timing = output.LastTiming();
    EXPECT_NE(timing.firstFrame, Clock::time_point{});
    EXPECT_GE(timing.lastFrame, timing.firstFrame);

    const int rate = output.DeviceRate();
    output.Close();
    std::ifstream in(file, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
    std::remove(file.c_str());
    std::vector<double> written(bytes.size() / 2);
    for (size_t i = 0; i < written.size(); ++i) {
        int16_t v;
        std::memcpy(&v, bytes.data() + 2 * i, 2);
        written[i] = v / 32768.0;
    }
    ASSERT_EQ(rate % ka.rate, 0) << "the test compares every (device rate / 8000)th frame";
    const size_t step = size_t(rate / ka.rate);
    double correlation = 0;
    const size_t lag = FindSample(written, step, ka, 0, &correlation);
    EXPECT_GT(correlation, 0.99);
    // Nothing sounds after the sample: its length is kept.
    EXPECT_LE(LastSounding(written), lag + ka.count * step);
    EXPECT_GT(LastSounding(written), lag + (ka.count - 20) * step);
    const double images = EnergyAboveSourceBandDb(written, lag + 100 * step, 1024, rate);
    std::printf("energy above the source band: %.1f dB\n", images);
    EXPECT_LT(images, -35.0);  // linear interpolation gives about -14 dB
}

// The output's own clock, driven by the test.
Clock::time_point g_now = Clock::time_point{} + 1000s;
Clock::time_point DrivenNow() {
    return g_now;
}

TEST(SdlAudioOutput, MissingDriverGivesFalseAndOpensAtMostOnceASecond) {
    const Pcm ka = PcmOf("IDW_KA");
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    SdlAudioOutput output(&DrivenNow);
    EXPECT_FALSE(output.Play(ka.data, ka.count, ka.rate));
    EXPECT_FALSE(output.IsOpen());
    EXPECT_FALSE(output.IsPlaying());
    EXPECT_FALSE(output.HasLostDevice()) << "a device that never opened was not lost";
    output.Stop();

    // A device is there now, but a failed open is tried again only a second later.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    g_now += 999ms;
    EXPECT_FALSE(output.Play(ka.data, ka.count, ka.rate));
    EXPECT_FALSE(output.IsOpen());
    g_now += 1ms;
    EXPECT_TRUE(output.Play(ka.data, ka.count, ka.rate));
    EXPECT_TRUE(output.IsOpen());
    EXPECT_FALSE(output.HasLostDevice());
    output.Close();
}

TEST(SdlAudioOutput, RejectsEmptyPcm) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    SdlAudioOutput output;
    const uint8_t one = 128;
    EXPECT_FALSE(output.Play(nullptr, 10, 8000));
    EXPECT_FALSE(output.Play(&one, 0, 8000));
    EXPECT_FALSE(output.Play(&one, 1, 0));
}

}  // namespace
