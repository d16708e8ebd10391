// The editor view under load, in a real main window on the offscreen platform:
// - speaking: a run of 200 steps at 200 ms and 50 ms per mora, its samples started on
//   their beat (PlayAt with the step's due time, as the program does) or at once (Play,
//   as the output did before it kept a latency). Measured: the spacing of the view's
//   ticks (the timer), and in the rendered stream the frame each sample began at, so the
//   spacing of the onsets (converted at the stream's own rate, measured over the run),
//   and the time from the step's due time to its onset on the stream's clock and to the
//   callback that rendered it (SDL's disk driver writing to /dev/null unless
//   SDL_AUDIODRIVER is set);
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
#include "bench/BenchEditor.h"
#include "bench/MegabyteOfText.h"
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

// Passes the samples on to the SDL output, on their beat or at once, and notes for each
// step when it was due and handed over, and where its sample began in the stream.
class TimingOutput : public AudioOutput {
public:
    struct Step {
        Clock::time_point due, call;
        SdlAudioOutput::Timing timing{};  // of its sample, once it began
        Clock::time_point onsetTime{};    // the onset on the stream's clock
    };

    explicit TimingOutput(SdlAudioOutput& sdl) : m_sdl(sdl) {}
    // Forgets what was noted and makes room for steps entries.
    void Begin(size_t steps, bool onBeat) {
        m_steps.clear();
        m_steps.reserve(steps);
        m_onBeat = onBeat;
    }
    bool Play(const uint8_t* pcm, size_t count, int rate) override {
        return PlayAt(pcm, count, rate, Clock::now());
    }
    bool PlayAt(const uint8_t* pcm, size_t count, int rate, Clock::time_point due) override {
        const Clock::time_point now = Clock::now();
        NoteOnset();
        m_steps.push_back(Step{due, now});
        return m_onBeat ? m_sdl.PlayAt(pcm, count, rate, due) : m_sdl.Play(pcm, count, rate);
    }
    void Stop() override { m_sdl.Stop(); }
    bool IsReady() const override { return m_sdl.IsReady(); }
    // Notes where the last step's sample began, if it did.
    void NoteOnset() {
        if (m_steps.empty()) return;
        const SdlAudioOutput::Timing t = m_sdl.LastTiming();
        if (t.started >= m_steps.back().call && t.onsetFrame >= 0) {
            m_steps.back().timing = t;
            m_steps.back().onsetTime = m_sdl.TimeOfFrame(t.onsetFrame);
        }
    }
    const std::vector<Step>& Steps() const { return m_steps; }

private:
    SdlAudioOutput& m_sdl;
    std::vector<Step> m_steps;
    bool m_onBeat = true;
};

// The main window of the editor with one document, maximised, speaking through a
// TimingOutput on the SDL output.
class Editor {
public:
    CMDIFrameWnd* Main() const { return m_editor.Main(); }
    CMURMOView* View() const { return m_editor.View(); }
    SdlAudioOutput& Sdl() { return m_sdl; }
    TimingOutput& Timing() { return m_timing; }
    SpeechEngine& Engine() { return m_editor.Engine(); }

private:
    SdlAudioOutput m_sdl;
    TimingOutput m_timing{m_sdl};
    BenchEditor m_editor{m_timing, true};
};

double Percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t i = std::min(values.size() - 1, size_t(std::ceil(p * values.size())) - 1);
    return values[i];
}

constexpr int kSteps = 200;

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

void BM_SpeechTicksInTheWindow(benchmark::State& state) {
    const int interval = int(state.range(0));
    const bool onBeat = state.range(1) != 0;
    Editor editor;
    CMURMOView* view = editor.View();
    // kSteps + 1 syllables: the intervals between them are kSteps steps.
    std::string text;
    const char* const kana[] = {"あ", "い", "う", "え", "お", "か", "き", "く", "け", "こ"};
    for (int i = 0; i <= kSteps; ++i) text += kana[i % 10];
    const std::string bytes = cp932::FromUtf8ToCp932(text);
    view->SetWindowText(QByteArray(bytes.data(), qsizetype(bytes.size())));
    editor.Engine().SetSpeed(interval);
    editor.Engine().SetRepeat(REPEAT_OFF);

    // Open the device before the run, as any earlier run would have, and let its clock
    // settle.
    const VoiceSample* warm = FindVoiceSample("IDW_S");
    const uint8_t* pcm = nullptr;
    size_t count = 0;
    int rate = 0;
    VoicePcm(*warm, &pcm, &count, &rate);
    if (!editor.Sdl().Play(pcm, count, rate)) {
        state.SkipWithError("no audio device");
        return;
    }
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 1000) QApplication::processEvents(QEventLoop::AllEvents, 5);

    for (auto _ : state) {
        TimingOutput& output = editor.Timing();
        output.Begin(kSteps + 2, onBeat);
        Clock::time_point firstCallback, lastCallback;
        const int64_t firstFrames = editor.Sdl().RenderedFrames(&firstCallback);
        editor.Main()->SendCommand(ID_SPEAK);
        while (view->HasTimer(SPEECH_TIMER_ID))
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        // Let the last sample reach the device.
        QElapsedTimer wait;
        wait.start();
        while (wait.elapsed() < 80) QApplication::processEvents(QEventLoop::AllEvents, 5);
        output.NoteOnset();
        const int64_t lastFrames = editor.Sdl().RenderedFrames(&lastCallback);
        // The stream's own rate over the run (SDL's disk driver paces itself with
        // whole-millisecond sleeps, a few per cent off 48 kHz).
        const double streamRate =
            double(lastFrames - firstFrames) /
            std::chrono::duration<double>(lastCallback - firstCallback).count();

        std::vector<double> tickErrors, onsetErrors, toOnset, toCallback;
        const auto& steps = output.Steps();
        for (size_t i = 1; i < steps.size(); ++i) {
            tickErrors.push_back(std::fabs(Ms(steps[i].call - steps[i - 1].call) - interval));
            const auto& a = steps[i - 1].timing;
            const auto& b = steps[i].timing;
            if (a.onsetFrame >= 0 && b.onsetFrame >= 0)
                onsetErrors.push_back(std::fabs(
                    double(b.onsetFrame - a.onsetFrame) * 1000.0 / streamRate - interval));
        }
        for (const auto& step : steps) {
            if (step.timing.onsetFrame < 0) continue;
            toOnset.push_back(Ms(step.onsetTime - step.due));
            toCallback.push_back(Ms(step.timing.firstFrame - step.due));
        }
        double mean = 0;
        for (size_t i = 1; i < steps.size(); ++i) mean += Ms(steps[i].call - steps[i - 1].call);
        mean /= double(std::max<size_t>(steps.size() - 1, 1));
        state.SetIterationTime(mean / 1000.0);
        state.counters["steps"] = double(tickErrors.size());
        state.counters["onsets"] = double(toOnset.size());
        state.counters["stream_rate"] = streamRate;
        state.counters["tick_p99_ms"] = Percentile(tickErrors, 0.99);
        state.counters["tick_max_ms"] = Percentile(tickErrors, 1.0);
        state.counters["onset_p99_ms"] = Percentile(onsetErrors, 0.99);
        state.counters["onset_max_ms"] = Percentile(onsetErrors, 1.0);
        state.counters["due_to_onset_p50_ms"] = Percentile(toOnset, 0.5);
        state.counters["due_to_onset_max_ms"] = Percentile(toOnset, 1.0);
        state.counters["due_to_callback_max_ms"] = Percentile(toCallback, 1.0);
    }
}
BENCHMARK(BM_SpeechTicksInTheWindow)
    ->ArgNames({"ms", "on_beat"})
    ->Args({200, 0})
    ->Args({200, 1})
    ->Args({50, 0})
    ->Args({50, 1})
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
