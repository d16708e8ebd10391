// The editor as a whole: start-up to the main window shown, opening a 1 MB file
// through the document into a view, and the memory a 1 MB document takes.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <fstream>
#include <memory>
#include <string>

#include "app/MURMOApp.h"
#include "core/MessageBox.h"
#include "framework/Document.h"
#include "framework/Frame.h"
#include "framework/Profile.h"

namespace {

QTemporaryDir* g_dir = nullptr;

class SilentBoxes : public MessageBoxHandler {
public:
    int Show(const std::string&, unsigned) override { return IDNO; }
} g_silent;

QString OneMegabyteFile() {
    QString path = g_dir->filePath("big.txt");
    if (!QFile::exists(path)) {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        // Japanese text in lines of 80 bytes, just under the text limit.
        QByteArray line;
        while (line.size() < 78) line += "\x82\xa0\x82\xa2\x82\xa4\x82\xa6\x82\xa8";
        line.truncate(78);
        line += "\r\n";
        QByteArray all;
        while (all.size() + line.size() <= 1048575) all += line;
        f.write(all);
    }
    return path;
}

long RssKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            long kb = 0;
            status >> kb;
            return kb;
        }
        std::getline(status, key);
    }
    return 0;
}

std::unique_ptr<CMURMOApp> StartApp(const QStringList& args) {
    auto app = std::make_unique<CMURMOApp>();
    app->SetArguments(args);
    app->InitInstance();
    return app;
}

void BM_StartupToMainWindowShown(benchmark::State& state) {
    for (auto _ : state) {
        auto app = StartApp({});
        QApplication::processEvents();
        benchmark::DoNotOptimize(app->GetMainWnd()->isVisible());
        state.PauseTiming();
        app->CloseAllDocuments(true);
        app.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartupToMainWindowShown)->Unit(benchmark::kMillisecond);

void BM_OpenOneMegabyteFileThroughTheDocument(benchmark::State& state) {
    auto app = StartApp({});
    QString path = OneMegabyteFile();
    for (auto _ : state) {
        CDocument* doc = app->OpenDocumentFile(path);
        QApplication::processEvents();
        benchmark::DoNotOptimize(doc);
        state.PauseTiming();
        if (doc) doc->OnCloseDocument();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * QFileInfo(path).size());
    app->CloseAllDocuments(true);
}
BENCHMARK(BM_OpenOneMegabyteFileThroughTheDocument)->Unit(benchmark::kMillisecond);

void BM_MemoryWithOneMegabyteDocumentOpen(benchmark::State& state) {
    long before = RssKilobytes();
    long with = 0;
    for (auto _ : state) {
        auto app = StartApp({OneMegabyteFile()});
        QApplication::processEvents();
        with = RssKilobytes();
        state.PauseTiming();
        app->CloseAllDocuments(true);
        app.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["rss_MB"] = with / 1024.0;
    state.counters["rss_before_MB"] = before / 1024.0;
}
BENCHMARK(BM_MemoryWithOneMegabyteDocumentOpen)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QApplication qapp(argc, argv);
    QTemporaryDir dir;
    g_dir = &dir;
    QDir::setCurrent(dir.path());
    SetProfilePath(dir.filePath("murmo.ini"));
    SetMessageBoxHandler(&g_silent);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
