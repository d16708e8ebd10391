// Opening a 1 MB code page 932 text into the edit control (decoding and loading) against
// a bare QPlainTextEdit given the same text as Unicode, in the same run.
//   QT_QPA_PLATFORM=offscreen build/bench/bench_edit_open
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <cstdio>
#include <map>
#include <string>

#include "core/Cp932.h"
#include "framework/EditControl.h"

namespace {

// 1,048,575 bytes of Japanese prose with ASCII, half-width katakana and CR LF line ends.
const std::string& SampleBytes() {
    static const std::string bytes = [] {
        const char* phrases[] = {
            "今日は良い天気です。",    "ミュルモが読み上げます",         "ｶﾀｶﾅ ﾃｷｽﾄ",
            "Hello, world 12345 ",     "漢字とひらがなの混ざった文章、", "\t表の列\t",
            "東京都千代田区１－２－３"};
        std::string text;
        unsigned lcg = 1;
        size_t lineLength = 0;
        while (text.size() < 0xFFFFF) {
            lcg = lcg * 1103515245u + 12345u;
            text += cp932::FromUtf8ToCp932(phrases[(lcg >> 16) % std::size(phrases)]);
            lineLength += 20;
            if (lineLength > 60 + (lcg >> 8) % 40) {
                text += "\r\n";
                lineLength = 0;
            }
        }
        // Cut at a character boundary just below the limit, then pad with ASCII.
        size_t cut = 0;
        for (size_t i = 0; i < text.size();) {
            const size_t next = i + (cp932::IsLeadByte(static_cast<uint8_t>(text[i])) ? 2 : 1);
            if (next > 0xFFFFF) break;
            cut = i = next;
        }
        text.resize(cut);
        text.append(0xFFFFF - text.size(), 'x');
        return text;
    }();
    return bytes;
}

QString SampleText() {
    const std::u16string decoded = cp932::Decode(SampleBytes());
    return QString(reinterpret_cast<const QChar*>(decoded.data()),
                   static_cast<qsizetype>(decoded.size()));
}

template <typename Widget>
void Show(Widget& w) {
    w.resize(800, 600);
    w.show();
    QCoreApplication::processEvents();
}

void BM_BareSetPlainText(benchmark::State& state) {
    const QString text = SampleText();
    QPlainTextEdit edit;
    if (state.range(0) == 0) edit.setLineWrapMode(QPlainTextEdit::NoWrap);
    Show(edit);
    for (auto _ : state) {
        edit.setPlainText(text);
        benchmark::DoNotOptimize(edit.document()->blockCount());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(SampleBytes().size()));
}
BENCHMARK(BM_BareSetPlainText)->ArgName("wrap")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_EditControlSetBytes(benchmark::State& state) {
    const std::string& bytes = SampleBytes();
    EditControl edit;
    edit.SetWrap(state.range(0) != 0);
    Show(edit);
    for (auto _ : state) {
        edit.SetBytes(bytes);  // decoding included
        benchmark::DoNotOptimize(edit.GetByteLength());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_EditControlSetBytes)->ArgName("wrap")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_Decode(benchmark::State& state) {
    const std::string& bytes = SampleBytes();
    for (auto _ : state) benchmark::DoNotOptimize(cp932::Decode(bytes));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_Decode)->Unit(benchmark::kMillisecond);

void BM_EditControlGetBytes(benchmark::State& state) {
    EditControl edit;
    edit.SetBytes(SampleBytes());
    for (auto _ : state) benchmark::DoNotOptimize(edit.GetBytes());
}
BENCHMARK(BM_EditControlGetBytes)->Unit(benchmark::kMillisecond);

// Keeps the mean real time of each benchmark to print the ratios at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration || run.aggregate_name == "mean")
                times[run.run_name.str()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char* wrap : {"0", "1"}) {
        const std::string suffix = std::string("/wrap:") + wrap;
        const auto bare = reporter.times.find("BM_BareSetPlainText" + suffix);
        const auto ours = reporter.times.find("BM_EditControlSetBytes" + suffix);
        if (bare != reporter.times.end() && ours != reporter.times.end())
            std::printf("ratio EditControl/bare (wrap %s): %.2f\n", wrap,
                        ours->second / bare->second);
    }
    benchmark::Shutdown();
    return 0;
}
