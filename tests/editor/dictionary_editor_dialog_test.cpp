// 「辞書の編集」: every record in one table with its state, edits cleaned on commit and
// said, add, delete, undo, search, sorting, suggested readings, saving with the stored
// speed (asking first when another copy changed the file), 試聴 on the engine beside the
// views' runs, and CSV import and export through the file dialogs.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QTableWidget>
#include <QThread>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "DictionaryFileFixture.h"
#include "core/Cp932.h"
#include "dictionary/SpeechSettings.h"
#include "editor/DictionaryEditorDlg.h"
#include "framework/Dialog.h"
#include "framework/Gui.h"
#include "resources/ResourceIds.h"
#include "speech/SpeechSequencer.h"

namespace {

using Bytes = std::vector<uint8_t>;

std::string Cp932(const char* utf8) {
    return cp932::FromUtf8ToCp932(utf8);
}

class DictionaryEditorTest : public DictionaryFileFixture {
protected:
    // Runs the editor with body answering it; returns DoModal's result.
    int Edit(const std::function<void(CDictionaryEditorDlg&)>& body) {
        CDictionaryEditorDlg dialog(*m_dictionary, *m_engine, &m_analyzer.Get(), nullptr);
        CDialog::s_modalHook = [&](CDialog& d) { body(static_cast<CDictionaryEditorDlg&>(d)); };
        const int result = dialog.DoModal();
        CDialog::s_modalHook = nullptr;
        return result;
    }
    static QString Cell(CDictionaryEditorDlg& d, int record, int column) {
        return d.Table()->item(d.RowOf(record), column)->text();
    }
    static void Type(CDictionaryEditorDlg& d, int record, int column, const char* utf8) {
        d.Table()->item(d.RowOf(record), column)->setText(QString::fromUtf8(utf8));
    }
    static void Select(CDictionaryEditorDlg& d, int record) {
        d.Table()->clearSelection();
        d.Table()->selectRow(d.RowOf(record));
    }
    static bool AuditionEnabled(CDictionaryEditorDlg& d) {
        return d.GetDlgItem(IDC_DICT_AUDITION)->isEnabled();
    }
    // The (word, reading) of every record that holds both, in record order (UTF-8).
    static std::vector<std::pair<QString, QString>> Entries(CDictionaryEditorDlg& d) {
        std::vector<std::pair<QString, QString>> entries;
        for (int r = 0; r < DICTIONARY_RECORD_COUNT; ++r) {
            const QString word = Cell(d, r, CDictionaryEditorDlg::kWordColumn);
            const QString reading = Cell(d, r, CDictionaryEditorDlg::kReadingColumn);
            if (!word.isEmpty() && !reading.isEmpty()) entries.emplace_back(word, reading);
        }
        return entries;
    }
    // The file dialogs answer path, and record whether they were asked to open.
    void AnswerFileDialogs(const QString& path) {
        g_fileDialogHook = [this, path](bool open, const QString&) {
            m_dialogsOpened.push_back(open);
            return path;
        };
    }
    void TearDown() override {
        g_fileDialogHook = nullptr;
        DictionaryFileFixture::TearDown();
    }
    std::vector<bool> m_dialogsOpened;
};

}  // namespace

TEST_F(DictionaryEditorTest, EditsAreCleanedAndSavedWithTheStoredSpeed) {
    WriteDictionary({{0, "山", "ﾔﾏ"}, {1, "川", ""}, {2, "", "ｿﾗ"}, {3, "紙", "ｰｰ"}}, 345);
    m_engine->SetSpeed(1000);
    const int result = Edit([&](CDictionaryEditorDlg& d) {
        ASSERT_EQ(d.Table()->rowCount(), DICTIONARY_RECORD_COUNT);
        // The title says which file is edited.
        EXPECT_EQ(d.GetSafeHwnd()->windowTitle(),
                  QStringLiteral("辞書の編集 - ") +
                      QFileInfo(QString::fromStdString(m_dictionary->path)).absoluteFilePath());
        EXPECT_EQ(Cell(d, 0, CDictionaryEditorDlg::kStateColumn), QString::fromUtf8("読む"));
        EXPECT_EQ(Cell(d, 1, CDictionaryEditorDlg::kStateColumn),
                  QString::fromUtf8("読まない: 読みがない"));
        EXPECT_EQ(Cell(d, 2, CDictionaryEditorDlg::kStateColumn),
                  QString::fromUtf8("読まない: 語がない"));
        EXPECT_EQ(Cell(d, 3, CDictionaryEditorDlg::kStateColumn),
                  QString::fromUtf8("読まない: しゃべれる音がない"));
        EXPECT_EQ(Cell(d, 4, CDictionaryEditorDlg::kStateColumn), QString());

        // A reading typed with a space and a digit: cleaned, and said so.
        Type(d, 1, CDictionaryEditorDlg::kReadingColumn, "ｶ ﾜ1");
        EXPECT_EQ(Cell(d, 1, CDictionaryEditorDlg::kReadingColumn), QString::fromUtf8("ｶﾜ"));
        EXPECT_EQ(Cell(d, 1, CDictionaryEditorDlg::kStateColumn), QString::fromUtf8("読む"));
        EXPECT_TRUE(d.GetDlgItemText(IDC_DICT_STATUS).contains(QString::fromUtf8("「ｶﾜ」")));
        // Added to the first free record (4), then deleted and undone.
        d.PressButton(IDC_DICT_ADD);
        EXPECT_EQ(d.Table()->currentRow(), d.RowOf(4));
        Type(d, 4, CDictionaryEditorDlg::kWordColumn, "雪");
        Type(d, 4, CDictionaryEditorDlg::kReadingColumn, "ﾕｷ");
        Select(d, 0);
        d.PressButton(IDC_DICT_DELETE);
        EXPECT_EQ(Cell(d, 0, CDictionaryEditorDlg::kWordColumn), QString());
        d.PressButton(IDC_DICT_UNDO);
        EXPECT_EQ(Cell(d, 0, CDictionaryEditorDlg::kWordColumn), QString::fromUtf8("山"));
        d.PressButton(IDOK);
        EXPECT_TRUE(d.IsEnded());
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_TRUE(m_messages.shown.empty());
    const Bytes file = FileBytes();
    ASSERT_EQ(file.size(), static_cast<size_t>(DICTIONARY_FILE_SIZE));
    DictionaryImage expected{};
    const std::tuple<int, const char*, const char*> entries[] = {
        {0, "山", "ﾔﾏ"}, {1, "川", "ｶﾜ"}, {2, "", "ｿﾗ"}, {3, "紙", "ｰｰ"}, {4, "雪", "ﾕｷ"}};
    for (const auto& [r, word, reading] : entries) {
        const std::string w = Cp932(word), y = Cp932(reading);
        std::memcpy(expected.Record(r) + DICTIONARY_WORD_OFFSET, w.data(), w.size());
        std::memcpy(expected.Record(r) + DICTIONARY_READING_OFFSET, y.data(), y.size());
    }
    expected.SetSpeed(345);
    EXPECT_EQ(file, Bytes(expected.bytes, expected.bytes + DICTIONARY_FILE_SIZE));
}

TEST_F(DictionaryEditorTest, SearchSortAndSuggestKeepRowsWithTheirRecords) {
    WriteDictionary({{0, "山", "ﾔﾏ"}, {1, "図書館", ""}, {2, "川", "ｶﾜ"}}, 200);
    const Bytes before = FileBytes();
    const int result = Edit([&](CDictionaryEditorDlg& d) {
        d.SetDlgItemText(IDC_DICT_SEARCH, QString::fromUtf8("ｶﾜ"));
        int shown = 0;
        for (int row = 0; row < d.Table()->rowCount(); ++row) shown += !d.Table()->isRowHidden(row);
        EXPECT_EQ(shown, 1);
        EXPECT_FALSE(d.Table()->isRowHidden(d.RowOf(2)));
        d.SetDlgItemText(IDC_DICT_SEARCH, QString());

        // Sorted by word, an edit still reaches its record.
        d.Table()->sortByColumn(CDictionaryEditorDlg::kWordColumn, Qt::DescendingOrder);
        Type(d, 2, CDictionaryEditorDlg::kReadingColumn, "ｾﾝ");
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(d.WorkingCopy().Record(2)) +
                              DICTIONARY_READING_OFFSET),
                  Cp932("ｾﾝ"));
        // A word without a reading gets the analyser's.
        Select(d, 1);
        d.PressButton(IDC_DICT_SUGGEST);
        EXPECT_EQ(Cell(d, 1, CDictionaryEditorDlg::kReadingColumn), QString::fromUtf8("ﾄｼｮｶﾝ"));
        d.PressButton(IDCANCEL);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(FileBytes(), before);  // closed without saving
}

// 保存 writes only the records edited here: another copy's records and speed stay. A
// record that both changed is only overwritten when the user says so.
TEST_F(DictionaryEditorTest, AFileChangedSinceOpeningIsMergedAndOnlyOverwrittenWhenTheUserSaysSo) {
    struct Case {
        const char* name;
        int peerRecord;  // the record another copy writes meanwhile
        int answer;
        bool asked, ends;
        std::vector<std::pair<int, const char*>> words;  // afterwards, by record
    } cases[] = {
        {"another record", 2, IDNO, false, true, {{0, "山"}, {1, "雪"}, {2, "海"}}},
        {"the same record, kept", 1, IDNO, true, false, {{0, "山"}, {1, "海"}}},
        {"the same record, overwritten", 1, IDYES, true, true, {{0, "山"}, {1, "雪"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteDictionary({{0, "山", "ﾔﾏ"}}, 200);
        m_messages.shown.clear();
        m_messages.answer = c.answer;
        Edit([&](CDictionaryEditorDlg& d) {
            Type(d, 1, CDictionaryEditorDlg::kWordColumn, "雪");
            Type(d, 1, CDictionaryEditorDlg::kReadingColumn, "ﾕｷ");
            WriteDictionary({{0, "山", "ﾔﾏ"}, {c.peerRecord, "海", "ｳﾐ"}}, 300);
            d.PressButton(IDOK);
            EXPECT_EQ(d.IsEnded(), c.ends);
            if (!d.IsEnded()) d.PressButton(IDCANCEL);
        });
        ASSERT_EQ(m_messages.shown.size(), c.asked ? 1u : 0u);
        if (c.asked) {
            EXPECT_NE(m_messages.shown[0].text.find("上書きしますか"), std::string::npos);
        }
        const Bytes file = FileBytes();
        for (const auto& [record, word] : c.words)
            EXPECT_EQ(file[DICTIONARY_RECORD_SIZE * record], static_cast<uint8_t>(Cp932(word)[0]));
        EXPECT_EQ(file[DICTIONARY_SPEED_OFFSET], 300 & 0xFF);  // the other copy's speed
    }
}

using Names = std::vector<std::string>;

// 試聴 speaks the selected row's reading through the conversion (ｷｬ is one mora) with the
// speed and repeat as the engine holds them, on a timer no faster than the floor.
TEST_F(DictionaryEditorTest, AuditionSpeaksTheReadingWithTheStoredSettings) {
    struct Case {
        const char* what;
        int32_t speed;
        int32_t repeat;
        int ticks;
        Names samples;
        int interval;  // of the timer after the ticks, -1 when it has ended
    };
    const Case cases[] = {
        {"the reading's morae, then the run ends", 300, REPEAT_OFF, 3, {"IDW_KYA", "IDW_KU"}, -1},
        {"before its end the timer runs at the stored speed", 300, REPEAT_OFF, 1, {"IDW_KYA"}, 300},
        {"a speed below the floor steps at the floor", 3, REPEAT_OFF, 1, {"IDW_KYA"}, 10},
        {"repeat starts over", 200, REPEAT_ON, 4, {"IDW_KYA", "IDW_KU", "IDW_KYA"}, 200},
    };
    WriteDictionary({{0, "客", "ｷｬｸ"}, {1, "山", "ﾔﾏ"}}, 500);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Engine().SetSpeed(c.speed);
        Engine().SetRepeat(c.repeat);
        m_audio.Clear();
        Edit([&](CDictionaryEditorDlg& d) {
            Select(d, 0);
            d.PressButton(IDC_DICT_AUDITION);
            for (int i = 0; i < c.ticks; ++i) d.AuditionTick();
            EXPECT_EQ(m_audio.StartedNames(), c.samples);
            EXPECT_EQ(d.AuditionIntervalMs(), c.interval);
            d.PressButton(IDCANCEL);
        });
        EXPECT_EQ(Engine().CurrentStepper(), nullptr);
        EXPECT_TRUE(Engine().CanSpeak());
    }
}

// One timer steps the reading: 試聴 ends a view's run and a view's speak command ends
// 試聴's; a second 試聴 starts over with its row; closing the window while it speaks
// leaves the views free to speak.
TEST_F(DictionaryEditorTest, AuditionAndTheViewsRunsEndEachOther) {
    WriteDictionary({{0, "客", "ｷｬｸ"}, {1, "山", "ﾔﾏ"}}, 200);
    CMURMOView* view = NewDocument();
    ASSERT_NE(view, nullptr);
    view->SetWindowText(Sjis("あいうえお"));
    ASSERT_TRUE(Send(ID_SPEAK));
    view->OnTimer(SPEECH_TIMER_ID);
    Edit([&](CDictionaryEditorDlg& d) {
        Select(d, 0);
        d.PressButton(IDC_DICT_AUDITION);
        EXPECT_FALSE(view->HasTimer(SPEECH_TIMER_ID));
        EXPECT_GT(d.AuditionIntervalMs(), 0);
        d.AuditionTick();
        // Another row while speaking: the run starts over with it.
        Select(d, 1);
        d.PressButton(IDC_DICT_AUDITION);
        d.AuditionTick();
        d.AuditionTick();
        EXPECT_EQ(m_audio.StartedNames(), (Names{"IDW_A", "IDW_KYA", "IDW_YA", "IDW_MA"}));
        // The view's speak command ends 試聴's timer.
        Select(d, 0);
        d.PressButton(IDC_DICT_AUDITION);
        view->OnSpeak();
        EXPECT_EQ(d.AuditionIntervalMs(), -1);
        EXPECT_TRUE(view->IsStepping());
        view->OnTimer(SPEECH_TIMER_ID);
        EXPECT_EQ(m_audio.StartedNames().back(), "IDW_A");
        // Closed while speaking.
        d.PressButton(IDC_DICT_AUDITION);
        d.AuditionTick();
        d.PressButton(IDCANCEL);
    });
    EXPECT_EQ(Engine().CurrentStepper(), nullptr);
    m_audio.Clear();
    ASSERT_TRUE(Send(ID_SPEAK));
    view->OnTimer(SPEECH_TIMER_ID);
    view->OnTimer(SPEECH_TIMER_ID);
    EXPECT_EQ(m_audio.StartedNames(), (Names{"IDW_A", "IDW_I"}));
}

TEST_F(DictionaryEditorTest, AuditionIsEnabledForASelectedRowWithASpeakableReading) {
    WriteDictionary({{0, "客", "ｷｬｸ"}, {1, "川", ""}, {2, "紙", "ｰｰ"}, {3, "", "ｿﾗ"}}, 200);
    Edit([&](CDictionaryEditorDlg& d) {
        d.Table()->clearSelection();
        EXPECT_FALSE(AuditionEnabled(d)) << "no row selected";
        const std::pair<int, bool> rows[] = {
            {0, true}, {1, false}, {2, false}, {3, true}, {4, false}};
        for (const auto& [record, enabled] : rows) {
            Select(d, record);
            EXPECT_EQ(AuditionEnabled(d), enabled) << "record " << record;
        }
        // The state follows edits of the selected row and their undoing.
        Select(d, 0);
        Type(d, 0, CDictionaryEditorDlg::kReadingColumn, "");
        EXPECT_FALSE(AuditionEnabled(d));
        d.PressButton(IDC_DICT_UNDO);
        EXPECT_TRUE(AuditionEnabled(d));
        Select(d, 1);
        Type(d, 1, CDictionaryEditorDlg::kReadingColumn, "ｶﾜ");
        EXPECT_TRUE(AuditionEnabled(d));
        d.PressButton(IDCANCEL);
    });
}

// What the table shows, saved or not, goes out and comes back as the same records, in
// either encoding; the import is one edit that undoes and saves as the others do.
TEST_F(DictionaryEditorTest, ExportThenImportGivesTheSameRecords) {
    for (const bool cp932 : {false, true}) {
        SCOPED_TRACE(cp932 ? "cp932" : "utf-8");
        WriteDictionary({{0, "山", "ﾔﾏ"}, {2, "雨,\"傘", "ｱﾏｶﾞｻ"}, {7, "客", "ｷｬｸ"}}, 321);
        const QString path = FilePath(QStringLiteral("words.csv"));
        AnswerFileDialogs(path);
        m_messages.shown.clear();
        std::vector<std::pair<QString, QString>> exported;
        Edit([&](CDictionaryEditorDlg& d) {
            Type(d, 5, CDictionaryEditorDlg::kWordColumn, "雪");
            Type(d, 5, CDictionaryEditorDlg::kReadingColumn, "ﾕｷ");  // not saved
            exported = Entries(d);
            d.CheckDlgButton(IDC_DICT_EXPORT_CP932, cp932);
            d.PressButton(IDC_DICT_EXPORT);
            d.Table()->selectAll();
            d.PressButton(IDC_DICT_DELETE);
            ASSERT_TRUE(Entries(d).empty());
            d.PressButton(IDC_DICT_IMPORT);
            EXPECT_EQ(Entries(d), exported);
            EXPECT_EQ(Cell(d, 2, CDictionaryEditorDlg::kWordColumn), QString::fromUtf8("雪"));
            d.PressButton(IDC_DICT_UNDO);  // the import as one edit
            EXPECT_TRUE(Entries(d).empty());
            d.PressButton(IDC_DICT_IMPORT);
            d.PressButton(IDOK);
        });
        EXPECT_EQ(m_dialogsOpened, (std::vector<bool>{false, true, true}));
        m_dialogsOpened.clear();
        ASSERT_EQ(exported.size(), 4u);
        const QByteArray csv = ReadFile(path);
        const QByteArray word = cp932 ? Sjis("雪") : QByteArray("雪");
        EXPECT_TRUE(csv.contains(word + ",")) << csv.toStdString();
        EXPECT_TRUE(csv.contains("\"雨,\"\"傘\"") || cp932);
        // Saved with OK: the imported records with the speed the file held.
        const Bytes file = FileBytes();
        ASSERT_EQ(file.size(), static_cast<size_t>(DICTIONARY_FILE_SIZE));
        auto saved = std::make_unique<DictionaryImage>();
        std::memcpy(saved->bytes, file.data(), file.size());
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(saved->Record(2)) +
                              DICTIONARY_READING_OFFSET),
                  Cp932("ﾕｷ"));
        EXPECT_EQ(saved->Speed(), 321);
        ASSERT_EQ(m_messages.shown.size(), 2u);  // the two import reports
        EXPECT_NE(m_messages.shown[0].text.find("4 語を登録しました (断った行 0)"),
                  std::string::npos);
    }
}

TEST_F(DictionaryEditorTest, ImportTellsEveryRefusedLineWithItsReason) {
    WriteDictionary({{0, "山", "ﾔﾏ"}}, 200);
    const Bytes before = FileBytes();
    const QString path =
        WriteFile(QStringLiteral("in.csv"), QByteArray("雪,ﾕｷ\n"
                                                       "長すぎる語です,ﾅｶﾞｲ\n"
                                                       "紙,ｰｰ\n"
                                                       "山,ﾔﾏ\n"
                                                       "雪,ﾕｷ\n"
                                                       "川,ｶﾜｶﾜｶﾜｶﾜｶﾜｶﾜｶﾜｶﾜｶﾜｶﾜｶﾜ\n"
                                                       "本,ほん\n"));
    AnswerFileDialogs(path);
    Edit([&](CDictionaryEditorDlg& d) {
        d.PressButton(IDC_DICT_IMPORT);
        EXPECT_EQ(Cell(d, 1, CDictionaryEditorDlg::kWordColumn), QString::fromUtf8("雪"));
        EXPECT_EQ(Entries(d).size(), 2u);
        EXPECT_EQ(d.GetDlgItemText(IDC_DICT_STATUS),
                  QString::fromUtf8("1 語を登録しました (断った行 6)"));
        d.PressButton(IDCANCEL);
    });
    ASSERT_EQ(m_messages.shown.size(), 1u);
    const std::string& report = m_messages.shown[0].text;
    for (const char* line :
         {"in.csv: 2 行目: 語が長すぎます (8 バイトまで)",
          "in.csv: 3 行目: 読みにしゃべれる音がありません",
          "in.csv: 4 行目: 辞書にすでにある語です", "in.csv: 5 行目: 1 行目と同じ語です",
          "in.csv: 6 行目: 読みが長すぎます (20 バイトまで)",
          "in.csv: 7 行目: 読みは半角カタカナで書きます", "1 語を登録しました (断った行 6)"})
        EXPECT_NE(report.find(line), std::string::npos) << line << "\n" << report;
    EXPECT_EQ(FileBytes(), before);  // closed without saving
}

// A file that cannot be written or read is told as the file commands tell it; a failed
// export leaves nothing behind and the table as it was.
TEST_F(DictionaryEditorTest, FileFailuresAreToldAndLeaveNothingBehind) {
    WriteDictionary({{0, "山", "ﾔﾏ"}}, 200);
    WriteFile(QStringLiteral("plain"), QByteArray("x"));
    QDir().mkpath(FilePath(QStringLiteral("folder.csv")));
    struct Case {
        const char* what;
        unsigned button;
        QString path;
        const char* message;
    };
    const Case cases[] = {
        {"export into a folder that is a file", IDC_DICT_EXPORT,
         FilePath(QStringLiteral("plain/words.csv")), "のﾊﾟｽが正しくありません。"},
        {"export onto a folder", IDC_DICT_EXPORT, FilePath(QStringLiteral("folder.csv")),
         "へのｱｸｾｽが拒否されました。"},
        {"import of a missing file", IDC_DICT_IMPORT, FilePath(QStringLiteral("missing.csv")),
         "が見つかりません。"},
        {"import of a folder", IDC_DICT_IMPORT, FilePath(QStringLiteral("folder.csv")),
         "へのｱｸｾｽが拒否されました。"},
    };
    const QStringList filesBefore = QDir(FilePath(QString())).entryList(QDir::AllEntries);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_messages.shown.clear();
        AnswerFileDialogs(c.path);
        Edit([&](CDictionaryEditorDlg& d) {
            d.PressButton(c.button);
            EXPECT_EQ(Entries(d).size(), 1u);
            EXPECT_FALSE(d.IsEnded());
            d.PressButton(IDCANCEL);
        });
        ASSERT_EQ(m_messages.shown.size(), 1u);
        EXPECT_NE(m_messages.shown[0].text.find(c.message), std::string::npos)
            << m_messages.shown[0].text;
        EXPECT_EQ(QDir(FilePath(QString())).entryList(QDir::AllEntries), filesBefore);
        EXPECT_TRUE(QDir(FilePath(QStringLiteral("folder.csv"))).isEmpty());
    }
}

// The editor as the user sees it, into MURMO_SHOTS_DIR when that is set.
TEST_F(DictionaryEditorTest, Screenshot) {
    const QString folder = qEnvironmentVariable("MURMO_SHOTS_DIR");
    if (folder.isEmpty()) GTEST_SKIP() << "MURMO_SHOTS_DIR is not set";
    QDir().mkpath(folder);
    WriteDictionary({{0, "吾輩", "ﾜｶﾞﾊｲ"}, {1, "猫", "ﾈｺ"}, {2, "名前", ""}, {4, "", "ﾅﾆ"}}, 200);
    Edit([&](CDictionaryEditorDlg& d) {
        Type(d, 3, CDictionaryEditorDlg::kReadingColumn, "ﾐ ﾄｳ1");
        Type(d, 3, CDictionaryEditorDlg::kWordColumn, "見当");
        Select(d, 3);
        QWidget* window = d.GetSafeHwnd();
        window->show();
        for (int i = 0; i < 10; ++i) {
            QApplication::processEvents();
            QThread::msleep(30);
        }
        EXPECT_TRUE(window->grab().save(folder + QStringLiteral("/dictionary-editor.png")));
        d.PressButton(IDCANCEL);
    });
}
