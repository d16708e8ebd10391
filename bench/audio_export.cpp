// The audio export of about 1 MB of text to each format, on one core: how many times
// faster than real time (x_realtime = seconds of sound per second of work).
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "MegabyteOfText.h"
#include "dictionary/DictionaryFile.h"
#include "export/AudioExport.h"

namespace {

void BM_Export(benchmark::State& state, AudioFormat format) {
    auto image = std::make_unique<DictionaryImage>();
    auto words = std::make_unique<WordTable>();
    RebuildWordTable(*image, *words);
    char folder[] = "/tmp/murmo-bench-export-XXXXXX";
    if (mkdtemp(folder) == nullptr) return state.SkipWithError("no scratch folder");
    ExportRequest request;
    request.text = MegabyteOfText();
    request.name = "bench";
    request.output = std::string(folder) + "/bench" + AudioFormatExtension(format);
    request.format = format;
    int64_t frames = 0;
    for (auto _ : state) {
        const ExportOutcome outcome = ExportAudio(request, *words, 200, {});
        if (outcome.status != ExportOutcome::Done)
            return state.SkipWithError(outcome.cause.c_str());
        frames = outcome.frames;
    }
    ::unlink(request.output.c_str());
    ::rmdir(folder);
    state.counters["sound_s"] = static_cast<double>(frames) / 8000;
    state.counters["x_realtime"] = benchmark::Counter(
        static_cast<double>(frames) / 8000 * static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate);
}

BENCHMARK_CAPTURE(BM_Export, Wav, AudioFormat::Wav)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_Export, Flac, AudioFormat::Flac)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_Export, Vorbis, AudioFormat::Vorbis)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_Export, Opus, AudioFormat::Opus)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_Export, Mp3, AudioFormat::Mp3)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
