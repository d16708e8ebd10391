// The SDL2 output for real, through SDL's "disk" driver, which writes what would
// have sounded to a file.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "audio/SdlAudioOutput.h"
#include "speech/VoiceSample.h"

namespace {

using namespace std::chrono_literals;

struct Pcm {
    const uint8_t* data = nullptr;
    size_t count = 0;
    int rate = 0;
};

Pcm PcmOf(const char* name) {
    Pcm pcm;
    const VoiceSample* sample = FindVoiceSample(name);
    if (sample == nullptr || !VoicePcm(*sample, &pcm.data, &pcm.count, &pcm.rate))
        throw std::runtime_error(std::string("no sample ") + name);
    return pcm;
}

class SdlDiskOutputTest : public testing::Test {
protected:
    void SetUp() override {
        m_file = testing::TempDir() + "murmo_disk_audio_" +
                 testing::UnitTest::GetInstance()->current_test_info()->name() + ".raw";
        std::remove(m_file.c_str());
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", m_file.c_str(), 1);
    }
    void TearDown() override { std::remove(m_file.c_str()); }

    void WaitUntilQuiet() {
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        while (m_output.IsPlaying() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(5ms);
        ASSERT_FALSE(m_output.IsPlaying());
    }

    // Closes the device and gives what it was handed, as floats in -1..1.
    std::vector<double> Written() {
        const int channels = 1;
        m_rate = m_output.DeviceRate();
        m_output.Close();
        std::ifstream in(m_file, std::ios::binary);
        const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
        std::vector<double> out(bytes.size() / 2 / channels);
        for (size_t i = 0; i < out.size(); ++i) {
            int16_t v;
            std::memcpy(&v, bytes.data() + 2 * i * channels, 2);
            out[i] = v / 32768.0;
        }
        return out;
    }

    // Correlation of the written frames from lag on, taken every step frames, with the
    // first n source samples.
    static double Correlation(const std::vector<double>& written, size_t lag, size_t step,
                              const Pcm& pcm, size_t n) {
        double xy = 0, xx = 0, yy = 0;
        for (size_t k = 0; k < n && lag + k * step < written.size(); ++k) {
            const double x = written[lag + k * step];
            const double y = (pcm.data[k] - 128) / 128.0;
            xy += x * y;
            xx += x * x;
            yy += y * y;
        }
        return xx > 0 && yy > 0 ? xy / std::sqrt(xx * yy) : 0.0;
    }

    // The lag at which the whole sample is found best in the written frames.
    static size_t FindSample(const std::vector<double>& written, size_t step, const Pcm& pcm,
                             size_t from, double* best) {
        size_t bestLag = from;
        *best = -1;
        for (size_t lag = from; lag + (pcm.count - 1) * step < written.size(); ++lag) {
            const double c = Correlation(written, lag, step, pcm, std::min<size_t>(pcm.count, 400));
            if (c > *best) {
                *best = c;
                bestLag = lag;
            }
        }
        *best = Correlation(written, bestLag, step, pcm, pcm.count);
        return bestLag;
    }

    // Share of the energy of frames [from, from + n) above 4.5 kHz, in dB: the 8 kHz
    // source has nothing there, so this is what the resampling adds (images).
    static double EnergyAboveSourceBandDb(const std::vector<double>& x, size_t from, size_t n,
                                          int rate) {
        double above = 0, total = 0;
        const double pi = 3.14159265358979323846;
        for (size_t bin = 1; bin < n / 2; ++bin) {
            double re = 0, im = 0;
            for (size_t k = 0; k < n; ++k) {
                const double window = 0.5 - 0.5 * std::cos(2 * pi * double(k) / double(n));
                re += window * x[from + k] * std::cos(2 * pi * double(bin * k) / double(n));
                im -= window * x[from + k] * std::sin(2 * pi * double(bin * k) / double(n));
            }
            const double power = re * re + im * im;
            total += power;
            if (double(bin) * rate / double(n) > 4500) above += power;
        }
        return 10 * std::log10(above / total);
    }

    static size_t LastSounding(const std::vector<double>& x) {
        size_t last = x.size();
        while (last > 0 && std::fabs(x[last - 1]) < 1e-4) --last;
        return last;
    }

    std::string m_file;
    SdlAudioOutput m_output;
    int m_rate = 0;
};

TEST_F(SdlDiskOutputTest, WritesTheSampleResampledToTheDeviceRate) {
    const Pcm ka = PcmOf("IDW_KA");
    ASSERT_TRUE(m_output.Play(ka.data, ka.count, ka.rate));
    ASSERT_TRUE(m_output.IsOpen());
    EXPECT_LE(m_output.DeviceBufferFrames() * 1000 / m_output.DeviceRate(), 21)
        << "device buffer longer than about 20 ms";
    WaitUntilQuiet();
    const auto timing = m_output.LastTiming();
    EXPECT_NE(timing.firstFrame, std::chrono::steady_clock::time_point{});
    EXPECT_GE(timing.lastFrame, timing.firstFrame);

    const std::vector<double> written = Written();
    ASSERT_EQ(m_rate % ka.rate, 0) << "the test compares every (device rate / 8000)th frame";
    const size_t step = size_t(m_rate / ka.rate);
    double correlation = 0;
    const size_t lag = FindSample(written, step, ka, 0, &correlation);
    EXPECT_GT(correlation, 0.99);
    // Nothing sounds after the sample: its length is kept.
    EXPECT_LE(LastSounding(written), lag + ka.count * step);
    EXPECT_GT(LastSounding(written), lag + (ka.count - 20) * step);
    const double images = EnergyAboveSourceBandDb(written, lag + 100 * step, 1024, m_rate);
    std::printf("energy above the source band: %.1f dB\n", images);
    EXPECT_LT(images, -35.0);  // linear interpolation gives about -14 dB
}

TEST_F(SdlDiskOutputTest, NewSampleCutsOffTheOldOne) {
    const Pcm a = PcmOf("IDW_A");
    const Pcm ka = PcmOf("IDW_KA");
    ASSERT_TRUE(m_output.Play(a.data, a.count, a.rate));
    std::this_thread::sleep_for(60ms);
    ASSERT_TRUE(m_output.Play(ka.data, ka.count, ka.rate));
    WaitUntilQuiet();
    const std::vector<double> written = Written();
    const size_t step = size_t(m_rate / a.rate);

    double correlationA = 0, correlationKa = 0;
    const size_t lagA = FindSample(written, step, a, 0, &correlationA);
    const size_t lagKa = FindSample(written, step, ka, lagA + 1, &correlationKa);
    EXPECT_GT(correlationKa, 0.99);
    ASSERT_GT(lagKa, lagA);
    const size_t heardA = (lagKa - lagA) / step;  // source samples of IDW_A that were heard
    EXPECT_LT(heardA, a.count) << "IDW_A was not cut off";
    EXPECT_GT(Correlation(written, lagA, step, a, heardA), 0.99);
    EXPECT_LE(LastSounding(written), lagKa + ka.count * step);
    // IDW_A is ramped down rather than cut mid-wave: no click above the source band.
    const double click = EnergyAboveSourceBandDb(written, lagKa - 256, 512, m_rate);
    std::printf("energy above the source band at the cut: %.1f dB\n", click);
    EXPECT_LT(click, -42.0);  // a plain cut gives about -32 dB
}

TEST_F(SdlDiskOutputTest, StopSilencesAtOnce) {
    const Pcm a = PcmOf("IDW_A");
    ASSERT_TRUE(m_output.Play(a.data, a.count, a.rate));
    std::this_thread::sleep_for(40ms);
    m_output.Stop();
    EXPECT_FALSE(m_output.IsPlaying());
    std::this_thread::sleep_for(100ms);
    const std::vector<double> written = Written();
    const size_t step = size_t(m_rate / a.rate);
    double correlation = 0;
    const size_t lag = FindSample(written, step, a, 0, &correlation);
    EXPECT_LT(LastSounding(written), lag + (a.count - 400) * step) << "not cut by 50 ms or more";
}

// On the device for real: a sample handed over late by less than the latency begins at
// the frame of its due time plus the latency; one later than that begins at once.
TEST_F(SdlDiskOutputTest, PlayAtKeepsTheBeatOfALateStep) {
    using Clock = SdlAudioOutput::Clock;
    const Pcm a = PcmOf("IDW_A");
    ASSERT_TRUE(m_output.Play(a.data, a.count, a.rate));
    std::this_thread::sleep_for(500ms);  // the stream clock settles
    const auto ms = [](Clock::duration d) {
        return std::chrono::duration<double, std::milli>(d).count();
    };
    const double latency = ms(SdlAudioOutput::kLatency);
    for (const auto lateness : {0ms, 3ms, 60ms}) {
        // Each sample starts a beat of its own, placed by the stream clock alone (how the
        // beat goes on from one sample to the next has tests of its own).
        // A trial in which the driver's thread was kept from running for more than two
        // buffers is measured again: the disk driver then loses that time and its clock
        // jumps, which says nothing of where the sample was put.
        Clock::time_point due;
        int64_t next = 0;
        SdlAudioOutput::Timing t;
        for (int trial = 0; trial < 5; ++trial) {
            m_output.Stop();
            due = Clock::now() - lateness;
            ASSERT_TRUE(m_output.PlayAt(a.data, a.count, a.rate, due));
            Clock::time_point last;
            next = m_output.RenderedFrames(&last);
            Clock::duration longestGap{};
            for (const Clock::time_point end = Clock::now() + 80ms; Clock::now() < end;) {
                std::this_thread::sleep_for(1ms);
                Clock::time_point callback;
                m_output.RenderedFrames(&callback);
                longestGap = std::max(longestGap, Clock::now() - std::max(callback, last));
                last = std::max(callback, last);
            }
            t = m_output.LastTiming();
            if (longestGap < 32ms) break;
        }
        ASSERT_GE(t.onsetFrame, 0);
        const double sounds = ms(m_output.TimeOfFrame(t.onsetFrame) - due);
        if (lateness < SdlAudioOutput::kLatency) {
            // Started at once it would sound 0 to 14 ms after due; the stream clock moves
            // by a little between the call and the check on a loaded machine.
            EXPECT_NEAR(sounds, latency, 3.0) << "late by " << lateness.count() << " ms";
        } else {
            // At once: the first frame not rendered at the call (or the next, if a
            // callback ran in between).
            EXPECT_LE(t.onsetFrame - next, m_output.DeviceBufferFrames());
            EXPECT_GE(t.onsetFrame, next);
        }
    }
}

TEST(SdlAudioOutput, MissingDriverGivesFalseAndOpensLater) {
    const Pcm ka = PcmOf("IDW_KA");
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    SdlAudioOutput output;
    EXPECT_FALSE(output.Play(ka.data, ka.count, ka.rate));
    EXPECT_FALSE(output.Play(ka.data, ka.count, ka.rate));
    EXPECT_FALSE(output.IsOpen());
    EXPECT_FALSE(output.IsPlaying());
    output.Stop();

    // Once a device is there, a later Play opens it.
    const std::string file = testing::TempDir() + "murmo_disk_audio_retry.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    std::this_thread::sleep_for(1100ms);  // failed opens are retried at most once a second
    EXPECT_TRUE(output.Play(ka.data, ka.count, ka.rate));
    output.Close();
    std::remove(file.c_str());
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
