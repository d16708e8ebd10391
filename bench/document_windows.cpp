// Several windows on one 1 MB document, in a real main window on the offscreen platform:
// for 1, 10 and 50 windows, the memory each window added after the first takes (resident
// set, after the allocator gave back what it could), the time of a keystroke typed in the
// first window up to the repaint that follows, the time of a replace-all of 24,128
// matches (and of undoing it) up to the repaint, the resident set after those edits (with
// their undo history), and the time of bringing the second window to the front after them
// up to its repaint. Two arrangements of the windows: the first maximised, so that it
// alone is shown (as a user who works with maximised windows sees them), and all of them
// tiled, each shown. At the end every window's display is checked against the text.
// Run: build/bench/bench_document_windows [--windows=1,10,50] [--layout=maximised,tiled]
#include <malloc.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMdiArea>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/ChildFrm.h"
#include "app/MainFrm.h"
#include "audio/AudioOutput.h"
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

namespace {

class SilentOutput : public AudioOutput {
public:
    bool Play(const uint8_t*, size_t, int) override { return true; }
    void Stop() override {}
};

double ResidentMegabytes() {
    QApplication::processEvents();
    malloc_trim(0);
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

void Settle(QWidget* widget) {
    QApplication::processEvents();
    widget->repaint();
}

enum class Layout { Maximised, Tiled };

// How many windows' text controls can be seen.
int Shown(const std::vector<CMURMOView*>& views) {
    int shown = 0;
    for (CMURMOView* view : views)
        if (!view->GetEditCtrl()->visibleRegion().isEmpty()) ++shown;
    return shown;
}

void Measure(int windows, Layout layout, const std::string& bytes) {
    SilentOutput output;
    BenchEditor editor(output, false);
    CMURMOView* first = editor.View();
    first->SetWindowText(QByteArray(bytes.data(), qsizetype(bytes.size())));
    Settle(first->GetEditCtrl());
    const double oneWindow = ResidentMegabytes();
    std::vector<CMURMOView*> views = {first};
    for (int i = 1; i < windows; ++i) {
        editor.Main()->SendCommand(ID_WINDOW_NEW);
        views.push_back(editor.View());
        Settle(editor.View()->GetEditCtrl());
    }
    const double all = ResidentMegabytes();
    const double perWindow = windows > 1 ? (all - oneWindow) / (windows - 1) : 0;

    // Keystrokes in the first window, each up to the repaint of the window typed in.
    editor.Main()->ActivateChild(first->GetParentFrame());
    if (layout == Layout::Maximised)
        first->GetParentFrame()->showMaximized();
    else
        editor.Main()->MdiArea()->tileSubWindows();
    EditControl* edit = first->GetEditCtrl();
    Settle(edit);
    const int shown = Shown(views);
    edit->SetSel(500000, 500000);
    Settle(edit);
    constexpr int kKeys = 200;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < kKeys; ++i) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QApplication::sendEvent(edit, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QApplication::sendEvent(edit, &release);
        Settle(edit);
    }
    const double keyMs = double(timer.nsecsElapsed()) / 1e6 / kKeys;

    // 日本語 becomes にほんご everywhere.
    const QString what = QStringLiteral("日本語");
    const QString with = QStringLiteral("にほんご");
    edit->SetSel(0, 0);
    timer.restart();
    const int replaced = edit->ReplaceAll(what, with, true);
    Settle(edit);
    const double replaceMs = double(timer.nsecsElapsed()) / 1e6;
    timer.restart();
    editor.Main()->SendCommand(ID_EDIT_UNDO);
    Settle(edit);
    const double undoMs = double(timer.nsecsElapsed()) / 1e6;
    const bool same = editor.View()->GetWindowText().size() == qsizetype(bytes.size()) + kKeys;
    const double edited = ResidentMegabytes();

    // The second window comes to the front, up to its repaint.
    double switchMs = 0;
    if (windows > 1) {
        timer.restart();
        editor.Main()->ActivateChild(views[1]->GetParentFrame());
        Settle(views[1]->GetEditCtrl());
        switchMs = double(timer.nsecsElapsed()) / 1e6;
    }
    // What every window's display holds is the text.
    const QString text = first->GetEditCtrl()->GetText().toString();
    int wrong = 0;
    for (CMURMOView* view : views)
        if (view->GetEditCtrl()->document()->toPlainText() != text) ++wrong;

    std::printf("%-9s  %7d  %5d  %8.1f  %9.2f  %8.3f  %8d  %12.1f  %9.1f  %12.1f  %11.1f  %s%s\n",
                layout == Layout::Maximised ? "maximised" : "tiled", windows, shown, all, perWindow,
                keyMs, replaced, replaceMs, undoMs, edited, switchMs,
                same ? "" : "(undo left another text) ",
                wrong == 0 ? "" : "(a window shows another text)");
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    // The first view creates the dictionary file in the current directory.
    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    QApplication app(argc, argv);
    std::vector<int> counts = {1, 10, 50};
    std::vector<Layout> layouts = {Layout::Maximised, Layout::Tiled};
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg.startsWith(QLatin1String("--windows="))) {
            counts.clear();
            for (const QString& n : arg.mid(10).split(u',')) counts.push_back(n.toInt());
        } else if (arg.startsWith(QLatin1String("--layout="))) {
            layouts.clear();
            for (const QString& name : arg.mid(9).split(u','))
                layouts.push_back(name == QLatin1String("tiled") ? Layout::Tiled
                                                                 : Layout::Maximised);
        }
    }
    const std::string bytes = MegabyteOfText();
    std::printf(
        "%zu bytes\nlayout     windows  shown  RSS (MB)  MB/window  key (ms)  replaced  "
        "replace (ms)  undo (ms)  RSS after (MB)  switch (ms)\n",
        bytes.size());
    for (Layout layout : layouts)
        for (int windows : counts) Measure(windows, layout, bytes);
    return 0;
}
