// How long a voice sample takes from Play to the device callback that takes its first
// frame, and how long the Play call itself holds the caller, on the SDL output.
// Runs on SDL's "disk" driver writing to /dev/null unless SDL_AUDIODRIVER is set.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "audio/SdlAudioOutput.h"
#include "speech/VoiceSample.h"

namespace {

struct Pcm {
    const uint8_t* data = nullptr;
    size_t count = 0;
    int rate = 0;
};

Pcm PcmOf(const char* name) {
    Pcm pcm;
    VoicePcm(*FindVoiceSample(name), &pcm.data, &pcm.count, &pcm.rate);
    return pcm;
}

SdlAudioOutput& Output() {
    static SdlAudioOutput output;
    return output;
}

// Play-to-first-frame, measured by the output's own time stamps.
void BM_PlayToFirstFrame(benchmark::State& state) {
    const Pcm pcm = PcmOf("IDW_KA");
    SdlAudioOutput& output = Output();
    if (!output.Play(pcm.data, pcm.count, pcm.rate)) {
        state.SkipWithError("no audio device");
        return;
    }
    int k = 0;
    for (auto _ : state) {
        // Start at varying points of the device period, as a speech timer would.
        std::this_thread::sleep_for(std::chrono::microseconds(1000 + (k++ * 3700) % 11000));
        output.Play(pcm.data, pcm.count, pcm.rate);
        SdlAudioOutput::Timing timing = output.LastTiming();
        while (timing.firstFrame == SdlAudioOutput::Clock::time_point{}) {
            std::this_thread::sleep_for(std::chrono::microseconds(100));
            timing = output.LastTiming();
        }
        state.SetIterationTime(
            std::chrono::duration<double>(timing.firstFrame - timing.started).count());
    }
    state.counters["device_rate"] = output.DeviceRate();
    state.counters["buffer_ms"] = 1000.0 * output.DeviceBufferFrames() / output.DeviceRate();
}
BENCHMARK(BM_PlayToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

// The time the caller (the user-interface thread) spends in Play with the device open.
void BM_PlayCall(benchmark::State& state) {
    const Pcm a = PcmOf("IDW_A");
    const Pcm ka = PcmOf("IDW_KA");
    SdlAudioOutput& output = Output();
    if (!output.Play(a.data, a.count, a.rate)) {
        state.SkipWithError("no audio device");
        return;
    }
    bool flip = false;
    for (auto _ : state) {
        const Pcm& pcm = flip ? a : ka;
        benchmark::DoNotOptimize(output.Play(pcm.data, pcm.count, pcm.rate));
        flip = !flip;
    }
    output.Stop();
}
BENCHMARK(BM_PlayCall)->Unit(benchmark::kMicrosecond);

// Finding a sample by name and checking its layout, the rest of PlayVoiceSample.
void BM_FindVoiceSample(benchmark::State& state) {
    const char* names[] = {"IDW_A", "IDW_KA", "IDW_NN", "IDW_S", "IDW_ZO"};
    size_t i = 0;
    for (auto _ : state) {
        const VoiceSample* sample = FindVoiceSample(names[i++ % 5]);
        const uint8_t* pcm = nullptr;
        size_t count = 0;
        int rate = 0;
        benchmark::DoNotOptimize(VoicePcm(*sample, &pcm, &count, &rate));
    }
}
BENCHMARK(BM_FindVoiceSample);

}  // namespace

int main(int argc, char** argv) {
    setenv("SDL_AUDIODRIVER", "disk", 0);
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
