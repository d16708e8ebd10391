// The editor view under load, in a real main window on the offscreen platform:
// - speaking: the interval between the steps of a run of 200 steps, at 200 ms and 50 ms
//   (mean error and the 99th percentile of the deviation from the interval), and the
//   time from a step to the callback that takes the sample's first frame for the device
//   (SDL's disk driver writing to /dev/null unless SDL_AUDIODRIVER is set);
// - the word-wrap switch of the view on a 1 MB document, against a bare QPlainTextEdit
//   changing its line-wrap mode on the same text (both up to the repaint that follows).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/ChildFrm.h"
#include "app/MainFrm.h"
#include "audio/SdlAudioOutput.h"
#include "core/Cp932.h"
#include "dictionary/DictionaryFile.h"
#include "dictionary/SpeechSettings.h"
#include "editor/MURMODoc.h"
#include "editor/MURMOView.h"
#include "editor/ViewSettings.h"
#include "framework/DocTemplate.h"
#include "framework/EditControl.h"
#include "framework/WinApp.h"
#include "reading/MorphAnalyzer.h"
#include "resources/ResourceIds.h"
#include "speech/SpeechSequencer.h"
#include "speech/VoiceSample.h"

namespace {

using Clock = std::chrono::steady_clock;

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
    unsigned lcg = 12345;
    while (text.size() < 1000000) {
        lcg = lcg * 1103515245 + 12345;
        const size_t lineBytes = 40 + (lcg >> 16) % 400;
        const size_t start = text.size();
        while (text.size() - start < lineBytes) {
            lcg = lcg * 1103515245 + 12345;
            text += kWords[(lcg >> 16) % 7];
        }
        text += "\r\n";
    }
    return text;
}

// Passes the samples on to the SDL output and notes when each step started one, and
// when the previous sample's first frame was taken by the device.
class TimingOutput : public AudioOutput {
public:
    explicit TimingOutput(SdlAudioOutput& sdl) : m_sdl(sdl) {}
    // Forgets what was noted and makes room for steps entries.
    void Begin(size_t steps) {
        m_steps.clear();
        m_latencies.clear();
        m_steps.reserve(steps);
        m_latencies.reserve(steps);
    }
    bool Play(const uint8_t* pcm, size_t count, int rate) override {
        const Clock::time_point now = Clock::now();
        NoteLatency();
        m_steps.push_back(now);
        return m_sdl.Play(pcm, count, rate);
    }
    void Stop() override { m_sdl.Stop(); }
    bool IsReady() const override { return m_sdl.IsReady(); }
    void NoteLatency() {
        const SdlAudioOutput::Timing t = m_sdl.LastTiming();
        if (!m_steps.empty() && t.firstFrame != Clock::time_point{} && t.started >= m_steps.back())
            m_latencies.push_back(
                std::chrono::duration<double, std::milli>(t.firstFrame - t.started).count());
    }
    const std::vector<Clock::time_point>& Steps() const { return m_steps; }
    const std::vector<double>& Latencies() const { return m_latencies; }

private:
    SdlAudioOutput& m_sdl;
    std::vector<Clock::time_point> m_steps;
    std::vector<double> m_latencies;
};

// The main window of the editor with one document, as the program makes it, speaking
// through a TimingOutput on the SDL output.
class Editor {
public:
    Editor() : m_app(QStringLiteral("MURMO")) {
        m_app.AddDocTemplate(std::make_unique<CMultiDocTemplate>(
            IDR_MURMOTYPE, [] { return std::make_unique<CMURMODoc>(); },
            [] { return std::make_unique<CChildFrame>(); },
            [this] { return std::make_unique<CMURMOView>(m_context); }));
        auto main = std::make_unique<CMainFrame>();
        main->SetDocumentMenu(IDR_MURMOTYPE);
        main->LoadFrame(IDR_MAINFRAME);
        main->resize(1000, 750);
        m_app.SetMainWnd(std::move(main));
        m_app.GetMainWnd()->show();
        m_app.OpenDocumentFile(QString());
        if (CMDIChildWnd* child = m_app.GetMainWnd()->MDIGetActive()) child->showMaximized();
        QApplication::processEvents();
    }
    ~Editor() {
        m_app.CloseAllDocuments(true);
        QApplication::processEvents();
    }
    CMDIFrameWnd* Main() const { return m_app.GetMainWnd(); }
    CMURMOView* View() const { return dynamic_cast<CMURMOView*>(Main()->GetActiveView()); }
    SdlAudioOutput& Sdl() { return m_sdl; }
    TimingOutput& Timing() { return m_timing; }
    SpeechEngine& Engine() { return m_engine; }

private:
    SdlAudioOutput m_sdl;
    TimingOutput m_timing{m_sdl};
    SpeechEngine m_engine{m_timing};
    DictionaryStore m_dictionary{m_engine.Words(), m_engine.Settings()};
    ViewSettings m_settings{};
    SharedMorphAnalyzer m_analyzer;
    EditorContext m_context{m_engine, m_dictionary, m_settings, m_analyzer};
    CWinApp m_app;
};

double Percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t i = std::min(values.size() - 1, size_t(std::ceil(p * values.size())) - 1);
    return values[i];
}

constexpr int kSteps = 200;

void BM_SpeechTicksInTheWindow(benchmark::State& state) {
    const int interval = int(state.range(0));
    Editor editor;
    CMURMOView* view = editor.View();
    // kSteps + 1 syllables: the intervals between them are kSteps steps.
    std::string text;
    const char* const kana[] = {"あ", "い", "う", "え", "お", "か", "き", "く", "け", "こ"};
    for (int i = 0; i <= kSteps; ++i) text += kana[i % 10];
    const std::string bytes = cp932::FromUtf8ToCp932(text);
    view->SetWindowText(QByteArray(bytes.data(), qsizetype(bytes.size())));
    editor.Engine().Settings().speed = interval;
    editor.Engine().Settings().repeat = REPEAT_OFF;

    // Open the device before the run, as any earlier run would have.
    const VoiceSample* warm = FindVoiceSample("IDW_S");
    const uint8_t* pcm = nullptr;
    size_t count = 0;
    int rate = 0;
    VoicePcm(*warm, &pcm, &count, &rate);
    if (!editor.Sdl().Play(pcm, count, rate)) {
        state.SkipWithError("no audio device");
        return;
    }

    for (auto _ : state) {
        TimingOutput& output = editor.Timing();
        output.Begin(kSteps + 2);
        editor.Main()->SendCommand(ID_SPEAK);
        while (view->HasTimer(SPEECH_TIMER_ID))
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        // Let the last sample reach the device.
        QElapsedTimer wait;
        wait.start();
        while (wait.elapsed() < 50) QApplication::processEvents(QEventLoop::AllEvents, 5);
        output.NoteLatency();

        std::vector<double> gaps, deviations;
        const auto& steps = output.Steps();
        for (size_t i = 1; i < steps.size(); ++i) {
            const double gap =
                std::chrono::duration<double, std::milli>(steps[i] - steps[i - 1]).count();
            gaps.push_back(gap);
            deviations.push_back(std::fabs(gap - interval));
        }
        double mean = 0;
        for (double g : gaps) mean += g;
        mean /= std::max<size_t>(gaps.size(), 1);
        state.SetIterationTime(mean / 1000.0);
        state.counters["steps"] = double(gaps.size());
        state.counters["mean_ms"] = mean;
        state.counters["mean_error_pct"] = 100.0 * std::fabs(mean - interval) / interval;
        state.counters["p99_jitter_ms"] = Percentile(deviations, 0.99);
        state.counters["max_jitter_ms"] = Percentile(deviations, 1.0);
        double latency = 0;
        for (double l : output.Latencies()) latency += l;
        latency /= std::max<size_t>(output.Latencies().size(), 1);
        state.counters["first_frame_mean_ms"] = latency;
        state.counters["first_frame_p99_ms"] = Percentile(output.Latencies(), 0.99);
        state.counters["first_frame_max_ms"] = Percentile(output.Latencies(), 1.0);
    }
}
BENCHMARK(BM_SpeechTicksInTheWindow)
    ->Arg(200)
    ->Arg(50)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void Settle(QPlainTextEdit& edit) {
    QApplication::processEvents();
    edit.viewport()->repaint();
}

void BM_WrapSwitchView(benchmark::State& state) {
    Editor editor;
    CMURMOView* view = editor.View();
    const std::string bytes = MegabyteOfText();
    view->SetWindowText(QByteArray(bytes.data(), qsizetype(bytes.size())));
    Settle(*view->GetEditCtrl());
    for (auto _ : state) {
        editor.Main()->SendCommand(ID_WORD_WRAP);
        Settle(*view->GetEditCtrl());
    }
    state.counters["bytes"] = view->GetWindowTextLength();
}
BENCHMARK(BM_WrapSwitchView)->Unit(benchmark::kMillisecond)->Iterations(20);

// The same text in a bare QPlainTextEdit.
void BM_WrapSwitchBarePlainTextEdit(benchmark::State& state) {
    // The view's control size and line-breaking rule, so that both lay out the same lines.
    QSize size;
    QTextOption::WrapMode wrapMode;
    {
        Editor editor;
        size = editor.View()->GetEditCtrl()->size();
        wrapMode = editor.View()->GetEditCtrl()->wordWrapMode();
    }
    QPlainTextEdit edit;
    edit.setWordWrapMode(wrapMode);
    edit.resize(size);
    edit.show();
    const std::u16string text = cp932::Decode(MegabyteOfText());
    edit.setPlainText(QString::fromStdU16String(text));
    Settle(edit);
    for (auto _ : state) {
        const bool wrapped = edit.lineWrapMode() != QPlainTextEdit::NoWrap;
        edit.setLineWrapMode(wrapped ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
        Settle(edit);
    }
}
BENCHMARK(BM_WrapSwitchBarePlainTextEdit)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
    setenv("SDL_AUDIODRIVER", "disk", 0);
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 0);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    // The first view creates the dictionary file in the current directory.
    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
