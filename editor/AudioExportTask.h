#pragma once
// An audio export going on off the GUI thread, with its progress dialog (the chapter, the
// percent, キャンセル) while the windows stay usable, and the message at its end: the files
// and their length, or the path that failed and why. It works on its own copies of the
// words and the text and its own analyser, so that editing or closing the document, or
// changing the dictionary meanwhile, touches nothing it reads. It deletes itself when done;
// the application ending first cancels it.
#include <QObject>
#include <QPointer>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "export/AudioExport.h"
#include "reading/AutoKanji.h"

class QProgressDialog;
class QTimer;
class QWidget;

class CAudioExportTask : public QObject {
public:
    // Starts the export of request with words at intervalMs, the readings placed as
    // choices say (with the MeCab dictionary folder mecab, empty for the analyser's own).
    static void Start(QWidget* parent, ExportRequest request, const WordTable& words,
                      int32_t intervalMs, ReadingChoices choices, const std::string& mecab);
    ~CAudioExportTask() override;

private:
    CAudioExportTask(QWidget* parent, ExportRequest request, const WordTable& words,
                     int32_t intervalMs, ReadingChoices choices, std::string mecab);
    void Work();
    void Poll();
    void Finish();

    ExportRequest m_request;
    std::unique_ptr<WordTable> m_words;
    int32_t m_interval;
    ReadingChoices m_choices;
    std::string m_mecab;
    QPointer<QWidget> m_parent;
    QProgressDialog* m_progress = nullptr;
    QTimer* m_timer = nullptr;
    std::thread m_thread;
    std::atomic<bool> m_cancel{false};
    std::atomic<bool> m_done{false};
    std::atomic<int> m_permille{0};
    std::mutex m_mutex;  // guards m_chapter
    std::string m_chapter;
    ExportOutcome m_outcome;
};
