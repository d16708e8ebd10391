// The audio export of about 1 MB of text to each format: how many times faster than real
// time (x_realtime = seconds of sound per second of work). BM_Export writes one file;
// BM_ExportSplit writes the same text with a heading every 1/16 of it as one file per
// chapter, encoded on as many cores as the process may use (taskset sets them).
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "MegabyteOfText.h"
#include "dictionary/DictionaryFile.h"
#include "export/AudioExport.h"

namespace {

// The text with an Aozora heading at the first line end after every 1/16 of it.
std::string ChapteredText() {
    std::string text = MegabyteOfText();
    const size_t step = text.size() / 16;
    for (size_t i = 16; i-- > 1;) {
        const size_t at = text.find("\r\n", i * step);
        // 第N章［＃「第N章」は大見出し］ in code page 932, N in full-width digits.
        const std::string n =
            i < 10 ? std::string("\x82") + static_cast<char>(0x4f + i)
                   : "\x82\x50\x82" + std::string(1, static_cast<char>(0x4f + i - 10));
        const std::string title = "\x91\xe6" + n + "\x8f\xcd";
        text.insert(at + 2, title + "\x81\x6d\x81\x94\x81\x75" + title +
                                "\x81\x76\x82\xcd\x91\xe5\x8c\xa9\x8f\x6f\x82\xb5\x81\x6e\r\n");
    }
    return text;
}

void BM_Export(benchmark::State& state, AudioFormat format, bool split) {
    auto image = std::make_unique<DictionaryImage>();
    auto words = std::make_unique<WordTable>();
    RebuildWordTable(*image, *words);
    char folder[] = "/tmp/murmo-bench-export-XXXXXX";
    if (mkdtemp(folder) == nullptr) return state.SkipWithError("no scratch folder");
    ExportRequest request;
    request.text = split ? ChapteredText() : MegabyteOfText();
    request.name = "bench";
    request.output = std::string(folder) + "/bench" + (split ? "" : AudioFormatExtension(format));
    request.format = format;
    request.split = split;
    int64_t frames = 0;
    size_t files = 0;
    for (auto _ : state) {
        const ExportOutcome outcome = ExportAudio(request, *words, 200, {});
        if (outcome.status != ExportOutcome::Done)
            return state.SkipWithError(outcome.cause.c_str());
        frames = outcome.frames;
        files = outcome.files.size();
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    state.counters["files"] = static_cast<double>(files);
    state.counters["sound_s"] = static_cast<double>(frames) / 8000;
    state.counters["x_realtime"] = benchmark::Counter(
        static_cast<double>(frames) / 8000 * static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate);
}

// BM_Export/Wav ... BM_Export/Mp3, then BM_ExportSplit/Wav ... BM_ExportSplit/Mp3.
const bool kRegistered = [] {
    const std::pair<const char*, AudioFormat> formats[] = {
        {"Wav", AudioFormat::Wav},   {"Flac", AudioFormat::Flac}, {"Vorbis", AudioFormat::Vorbis},
        {"Opus", AudioFormat::Opus}, {"Mp3", AudioFormat::Mp3},
    };
    for (const bool split : {false, true})
        for (const auto& [name, format] : formats) {
            const AudioFormat f = format;
            benchmark::RegisterBenchmark(
                (std::string(split ? "BM_ExportSplit/" : "BM_Export/") + name).c_str(),
                [f, split](benchmark::State& state) { BM_Export(state, f, split); })
                ->Unit(benchmark::kSecond)
                ->Iterations(1)
                ->UseRealTime();
        }
    return true;
}();

}  // namespace

BENCHMARK_MAIN();
