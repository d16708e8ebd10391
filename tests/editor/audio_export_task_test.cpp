// The window's audio export: it runs while the event loop goes on, says at its end which
// files it wrote and how long they are, and a cancel from its progress dialog leaves
// nothing.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <filesystem>
#include <memory>

#include "core/Cp932.h"
#include "dictionary/DictionaryFile.h"
#include "editor/AudioExportTask.h"
#include "support/MessageRecorder.h"

namespace {

class AudioExportTaskTest : public testing::Test {
protected:
    AudioExportTaskTest() {
        auto image = std::make_unique<DictionaryImage>();
        RebuildWordTable(*image, *m_words);
        char pattern[] = "/tmp/murmo-export-task-XXXXXX";
        m_dir = mkdtemp(pattern);
    }
    ~AudioExportTaskTest() override { std::filesystem::remove_all(m_dir); }

    ExportRequest Request(size_t repeats) const {
        ExportRequest request;
        for (size_t i = 0; i < repeats; ++i)
            request.text += cp932::FromUtf8ToCp932("あいうえお。\r\n");
        request.name = "doc";
        request.output = m_dir + "/doc.flac";
        request.format = AudioFormat::Flac;
        return request;
    }
    // Runs the event loop until done says so or ten seconds have passed; counts the turns.
    int RunUntil(const std::function<bool()>& done) {
        QElapsedTimer clock;
        clock.start();
        int turns = 0;
        while (!done() && clock.elapsed() < 10000) {
            QApplication::processEvents(QEventLoop::AllEvents, 20);
            ++turns;
        }
        return turns;
    }
    static QProgressDialog* Progress() {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QProgressDialog*>(widget);
                dialog && dialog->isVisible())
                return dialog;
        return nullptr;
    }

    std::unique_ptr<WordTable> m_words = std::make_unique<WordTable>();
    std::string m_dir;
    MessageRecorder m_messages;
};

TEST_F(AudioExportTaskTest, EndsWithTheFilesAndTheirLength) {
    CAudioExportTask::Start(nullptr, Request(20), *m_words, 100, {}, "");
    EXPECT_NE(Progress(), nullptr);
    const int turns = RunUntil([&] { return !m_messages.shown.empty(); });
    EXPECT_GT(turns, 0);
    ASSERT_EQ(m_messages.Texts().size(), 1u);
    const std::string text = m_messages.Texts()[0];
    EXPECT_NE(text.find("書き出しました (長さ 0:00:"), std::string::npos) << text;
    EXPECT_NE(text.find(m_dir + "/doc.flac"), std::string::npos) << text;
    EXPECT_TRUE(std::filesystem::exists(m_dir + "/doc.flac"));
    RunUntil([] { return Progress() == nullptr; });
    EXPECT_EQ(Progress(), nullptr);
}

TEST_F(AudioExportTaskTest, CancelLeavesNoFile) {
    CAudioExportTask::Start(nullptr, Request(20000), *m_words, 100, {}, "");
    QProgressDialog* progress = Progress();
    ASSERT_NE(progress, nullptr);
    progress->cancel();
    RunUntil([] { return Progress() == nullptr; });
    EXPECT_EQ(Progress(), nullptr);
    EXPECT_TRUE(m_messages.shown.empty());
    EXPECT_TRUE(std::filesystem::is_empty(m_dir));
}

TEST_F(AudioExportTaskTest, FailureNamesThePathAndCause) {
    ExportRequest request = Request(5);
    request.output = m_dir + "/missing/doc.flac";
    CAudioExportTask::Start(nullptr, request, *m_words, 100, {}, "");
    RunUntil([&] { return !m_messages.shown.empty(); });
    ASSERT_EQ(m_messages.Texts().size(), 1u);
    EXPECT_EQ(
        m_messages.Texts()[0],
        m_dir + "/missing/doc.flac に書き出せませんでした。\nファイルまたはフォルダがありません。");
}

}  // namespace
