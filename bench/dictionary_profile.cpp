// Loading a full dictionary file, and loading plus saving the view settings profile.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "core/MessageBox.h"
#include "dictionary/DictionaryFile.h"
#include "editor/ViewSettings.h"

namespace {

class SilentMessages : public MessageBoxHandler {
public:
    int Show(const std::string&, unsigned) override { return IDOK; }
};

std::string FullDictionary(const std::string& folder) {
    std::vector<char> bytes(DICTIONARY_FILE_SIZE, 0);
    for (int r = 0; r < DICTIONARY_RECORD_COUNT; ++r) {
        char* record = bytes.data() + r * DICTIONARY_RECORD_SIZE;
        std::snprintf(record, DICTIONARY_WORD_SIZE, "w%0*d", 1 + r % 7, r);
        std::memset(record + DICTIONARY_READING_OFFSET, '\xB1', 12);
    }
    std::string path = folder + "/MURM.DIC";
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<long>(bytes.size()));
    return path;
}

void BM_LoadFullDictionary(benchmark::State& state) {
    char pattern[] = "/tmp/murmo-bench-XXXXXX";
    std::string folder = mkdtemp(pattern);
    WordTable table;
    table.Reset();
    CRetryFile file;
    DictionaryStore store{file};
    store.path = FullDictionary(folder);
    SilentMessages silent;
    MessageBoxHandler* previous = SetMessageBoxHandler(&silent);
    for (auto _ : state) {
        if (LoadDictionary(store, 200).opened) RebuildWordTable(store.image, table);
        benchmark::DoNotOptimize(table.reading[WORD_TABLE_CAPACITY - 1][0]);
    }
    SetMessageBoxHandler(previous);
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_LoadFullDictionary)->Unit(benchmark::kMicrosecond);

// The word table rebuild alone, without the file.
void BM_RebuildWordTable(benchmark::State& state) {
    char pattern[] = "/tmp/murmo-bench-XXXXXX";
    std::string folder = mkdtemp(pattern);
    std::ifstream in(FullDictionary(folder), std::ios::binary);
    DictionaryImage image;
    in.read(reinterpret_cast<char*>(image.bytes), DICTIONARY_FILE_SIZE);
    WordTable table;
    table.Reset();
    for (auto _ : state) {
        RebuildWordTable(image, table);
        benchmark::DoNotOptimize(table.reading[WORD_TABLE_CAPACITY - 1][0]);
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_RebuildWordTable)->Unit(benchmark::kMicrosecond);

// Start-up load and exit save of the view settings, with a changed screen font, on a
// profile that also holds other programs' sections.
void BM_LoadAndSaveViewSettings(benchmark::State& state) {
    QTemporaryDir dir;
    QString path = dir.filePath("murmo.ini");
    Profile profile(path);
    for (int i = 0; i < 20; ++i) profile.WriteInt(QString("Other%1").arg(i), "Key", i);
    for (auto _ : state) {
        ViewSettings settings{};
        LoadViewSettings(settings, profile);
        settings.screenFont.lfHeight = -16 - (settings.screenFont.lfHeight & 1);
        std::strcpy(settings.screenFont.lfFaceName, settings.screenFont.lfHeight & 1 ? "A" : "B");
        SaveViewSettings(settings, profile);
    }
}
BENCHMARK(BM_LoadAndSaveViewSettings)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
