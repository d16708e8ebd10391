// The editor view under load, on the offscreen platform:
// - the word-wrap switch on a 1 MB document, against a bare QPlainTextEdit changing its
//   line-wrap mode on the same text (both measured up to the repaint that follows).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QStandardPaths>
#include <memory>
#include <string>

#include "framework/EditControl.h"
#include "framework/core/Cp932.h"

namespace {

// About 1 MB of code page 932 text in CR LF lines of 20 to 220 characters, so that
// wrapping changes the layout of most lines.
std::string MegabyteOfText() {
    static const char* const kWords[] = {
        "\x82\xb1\x82\xf1\x82\xc9\x82\xbf\x82\xcd",  // こんにちは
        "\x93\xfa\x96\x7b\x8c\xea",                  // 日本語
        "\x83\x65\x83\x4c\x83\x58\x83\x67",          // テキスト
        "MURMO ",
        "12345 ",
        "\x81\x41",
        "\x81\x42",  // 、 。
    };
    std::string text;
    text.reserve(1 << 20);
    unsigned seed = 12345;
    while (text.size() < 1000000) {
        seed = seed * 1103515245 + 12345;
        const size_t lineBytes = 40 + (seed >> 16) % 400;
        const size_t start = text.size();
        while (text.size() - start < lineBytes) {
            seed = seed * 1103515245 + 12345;
            text += kWords[(seed >> 16) % 7];
        }
        text += "\r\n";
    }
    return text;
}

template <typename Edit>
std::unique_ptr<Edit> ShownEdit() {
    auto edit = std::make_unique<Edit>();
    edit->resize(800, 600);
    edit->show();
    QApplication::processEvents();
    return edit;
}

void Settle(QPlainTextEdit& edit) {
    QApplication::processEvents();
    edit.viewport()->repaint();
}

void BM_WrapSwitchEditControl(benchmark::State& state) {
    auto edit = ShownEdit<EditControl>();
    edit->SetBytes(MegabyteOfText());
    Settle(*edit);
    for (auto _ : state) {
        edit->setWrap(!edit->wrap());
        Settle(*edit);
    }
    state.counters["bytes"] = edit->GetByteLength();
}
BENCHMARK(BM_WrapSwitchEditControl)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_WrapSwitchBarePlainTextEdit(benchmark::State& state) {
    auto edit = ShownEdit<QPlainTextEdit>();
    const std::string bytes = MegabyteOfText();
    const std::u16string text = cp932::Decode(bytes);
    edit->setPlainText(QString::fromStdU16String(text));
    Settle(*edit);
    for (auto _ : state) {
        const bool wrapped = edit->lineWrapMode() != QPlainTextEdit::NoWrap;
        edit->setLineWrapMode(wrapped ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
        Settle(*edit);
    }
}
BENCHMARK(BM_WrapSwitchBarePlainTextEdit)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
