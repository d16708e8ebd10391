#include "editor/AudioExportTask.h"

#include <QCoreApplication>
#include <QProgressDialog>
#include <QTimer>
#include <QWidget>

#include "framework/Gui.h"
#include "reading/LatinWords.h"
#include "reading/MorphAnalyzer.h"

namespace {
constexpr int kPollMs = 100;
}

void CAudioExportTask::Start(QWidget* parent, ExportRequest request, const WordTable& words,
                             int32_t intervalMs, ReadingChoices choices, const std::string& mecab) {
    new CAudioExportTask(parent, std::move(request), words, intervalMs, choices, mecab);
}

CAudioExportTask::CAudioExportTask(QWidget* parent, ExportRequest request, const WordTable& words,
                                   int32_t intervalMs, ReadingChoices choices, std::string mecab)
    : QObject(QCoreApplication::instance()),
      m_request(std::move(request)),
      m_words(std::make_unique<WordTable>(words)),
      m_interval(intervalMs),
      m_choices(choices),
      m_mecab(std::move(mecab)),
      m_parent(parent) {
    m_progress = new QProgressDialog(QStringLiteral("書き出しています..."),
                                     QStringLiteral("キャンセル"), 0, 1000, parent);
    m_progress->setWindowTitle(QStringLiteral("音声ファイルに書き出す"));
    m_progress->setWindowModality(Qt::NonModal);
    m_progress->setMinimumDuration(0);
    m_progress->setAutoClose(false);
    m_progress->setAutoReset(false);
    m_progress->setValue(0);
    connect(m_progress, &QProgressDialog::canceled, this, [this] { m_cancel = true; });
    m_progress->show();
    m_timer = new QTimer(this);
    connect(m_timer, &QTimer::timeout, this, [this] { Poll(); });
    m_timer->start(kPollMs);
    m_thread = std::thread([this] { Work(); });
}

CAudioExportTask::~CAudioExportTask() {
    m_cancel = true;
    if (m_thread.joinable()) m_thread.join();
    delete m_progress;
}

void CAudioExportTask::Work() {
    std::unique_ptr<SharedMorphAnalyzer> analyzer;
    std::unique_ptr<SharedLatinWords> latin;
    DocumentRenderer::AidsMaker aids;
    if (m_choices.autoKanji || m_choices.pronounce) {
        MorphAnalyzer::Options options;
        options.dictionary = m_mecab;
        analyzer = std::make_unique<SharedMorphAnalyzer>(options);
        latin = std::make_unique<SharedLatinWords>();
        aids = [&](std::string_view run) {
            return AutomaticReadings(run, *m_words, &analyzer->Get(), m_choices, latin.get());
        };
    }
    m_outcome = ExportAudio(m_request, *m_words, m_interval, aids,
                            [this](const std::string& chapter, double done) {
                                m_permille = static_cast<int>(done * 1000);
                                {
                                    std::lock_guard<std::mutex> lock(m_mutex);
                                    m_chapter = chapter;
                                }
                                return !m_cancel;
                            });
    m_done = true;
}

void CAudioExportTask::Poll() {
    std::string chapter;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        chapter = m_chapter;
    }
    const int permille = m_permille;
    QString label = QStringLiteral("書き出しています: %1%").arg(permille / 10);
    if (!chapter.empty()) label += QStringLiteral("\n") + QString::fromStdString(chapter);
    m_progress->setLabelText(label);
    m_progress->setValue(permille);
    if (m_done) Finish();
}

void CAudioExportTask::Finish() {
    m_timer->stop();
    m_thread.join();
    m_progress->hide();
    switch (m_outcome.status) {
        case ExportOutcome::Done: {
            QString text = QStringLiteral("書き出しました (長さ %1):")
                               .arg(QString::fromStdString(ExportLength(m_outcome.frames)));
            // A book of many chapters: the first files and how many more.
            constexpr size_t kShownFiles = 12;
            for (size_t i = 0; i < m_outcome.files.size() && i < kShownFiles; ++i)
                text += QStringLiteral("\n") + QString::fromStdString(m_outcome.files[i].path);
            if (m_outcome.files.size() > kShownFiles)
                text += QStringLiteral("\nほか %1 個").arg(m_outcome.files.size() - kShownFiles);
            AfxMessageBox(text, MB_OK | MB_ICONINFORMATION);
            break;
        }
        case ExportOutcome::Failed:
            AfxMessageBox(QStringLiteral("%1 に書き出せませんでした。\n%2。")
                              .arg(QString::fromStdString(m_outcome.path),
                                   QString::fromStdString(m_outcome.cause)),
                          MB_OK | MB_ICONEXCLAMATION);
            break;
        case ExportOutcome::Cancelled:
            break;
    }
    deleteLater();
}
