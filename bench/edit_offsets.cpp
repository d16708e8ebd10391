// Byte offsets in a 1 MB text: the selection, the caret and the two conversions, which
// look the offset up in the control's byte index, against counting the bytes from the
// start of the text (what each of them did before the index).
//   QT_QPA_PLATFORM=offscreen build/bench/bench_edit_offsets
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTextCursor>
#include <string>

#include "core/Cp932.h"
#include "framework/EditControl.h"

namespace {

// 1,048,575 bytes of Japanese lines with ASCII and CR LF line ends.
std::string SampleBytes() {
    const std::string line =
        cp932::FromUtf8ToCp932("今日は良い天気です。ミュルモが読み上げます ABC 123\r\n");
    std::string text;
    while (text.size() + line.size() <= 0xFFFFF) text += line;
    text.append(0xFFFFF - text.size(), 'x');
    return text;
}

// A control holding the sample, the caret near the end (the far end for a count from
// the start).
struct Loaded {
    Loaded() {
        edit.SetBytes(SampleBytes());
        end = edit.GetByteLength() - 100;
        edit.SetSel(end, end);
    }
    EditControl edit;
    int end;
};

void BM_GetSel(benchmark::State& state) {
    Loaded l;
    l.edit.SetSel(l.end - 4000, l.end);
    int start, end;
    for (auto _ : state) {
        l.edit.GetSel(start, end);
        benchmark::DoNotOptimize(end);
    }
}
BENCHMARK(BM_GetSel)->Unit(benchmark::kMicrosecond);

void BM_SetSel(benchmark::State& state) {
    Loaded l;
    int k = 0;
    for (auto _ : state) {
        const int at = l.end - 2 * (k++ & 255);
        l.edit.SetSel(at, at + 2);
    }
}
BENCHMARK(BM_SetSel)->Unit(benchmark::kMicrosecond);

void BM_CaretByteOffset(benchmark::State& state) {
    Loaded l;
    for (auto _ : state) benchmark::DoNotOptimize(l.edit.CaretByteOffset());
}
BENCHMARK(BM_CaretByteOffset)->Unit(benchmark::kMicrosecond);

void BM_PositionOfByteOffset(benchmark::State& state) {
    Loaded l;
    for (auto _ : state) benchmark::DoNotOptimize(l.edit.PositionOfByteOffset(l.end));
}
BENCHMARK(BM_PositionOfByteOffset)->Unit(benchmark::kMicrosecond);

// Typing one character near the start, which moves every piece of the index after it,
// then reading the caret's offset.
void BM_TypeThenCaretByteOffset(benchmark::State& state) {
    Loaded l;
    QTextCursor c = l.edit.textCursor();
    int k = 0;
    for (auto _ : state) {
        c.setPosition(10);
        if (k++ & 1) {
            c.insertText(QStringLiteral("字"));
        } else {
            c.setPosition(11, QTextCursor::KeepAnchor);
            c.removeSelectedText();
        }
        l.edit.setTextCursor(c);
        benchmark::DoNotOptimize(l.edit.CaretByteOffset());
    }
}
BENCHMARK(BM_TypeThenCaretByteOffset)->Unit(benchmark::kMicrosecond);

// For comparison: the caret's offset counted from the start of the text.
void BM_CountFromTheStart(benchmark::State& state) {
    Loaded l;
    const int caret = l.edit.textCursor().position();
    for (auto _ : state)
        benchmark::DoNotOptimize(l.edit.ByteLengthOf(l.edit.GetText().left(caret)));
}
BENCHMARK(BM_CountFromTheStart)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
