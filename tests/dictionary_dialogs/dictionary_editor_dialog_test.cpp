// 「辞書の編集」: every record in one table with its state, edits cleaned on commit and
// said, add, delete, undo, search, sorting, suggested readings, saving with the stored
// speed (asking first when another copy changed the file), 試聴 on the engine beside the
// views' runs, and CSV import and export through the file dialogs; the table against the
// records after random steps; the question on leaving with changes; a resizable window.
#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QTableView>
#include <QTest>
#include <QThread>
#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "DictionaryFileFixture.h"
#include "EnterPresser.h"
#include "core/Cp932.h"
#include "dictionary/DictionaryRecords.h"
#include "dictionary/SpeechSettings.h"
#include "dictionary_dialogs/DictionaryEditorDlg.h"
#include "dictionary_dialogs/EventHook.h"
#include "framework/Cp932Text.h"
#include "framework/Dialog.h"
#include "framework/Gui.h"
#include "reading/DictionaryCsv.h"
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
    // The text of a cell of the row that shows record (empty when none does).
    static QString Cell(CDictionaryEditorDlg& d, int record, int column) {
        return CellAt(d, d.RowOf(record), column);
    }
    static QString CellAt(CDictionaryEditorDlg& d, int row, int column) {
        return d.Table()->model()->index(row, column).data().toString();
    }
    // What the table's delegate does when an edit ends: the text into the row shown.
    static void Type(CDictionaryEditorDlg& d, int record, int column, const char* utf8) {
        const int row = d.RowOf(record);
        ASSERT_GE(row, 0) << "record " << record << " is not shown";
        QAbstractItemModel* rows = d.Table()->model();
        rows->setData(rows->index(row, column), QString::fromUtf8(utf8));
    }
    static int RowsShown(CDictionaryEditorDlg& d) { return d.Table()->model()->rowCount(); }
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
            const QString word = Cell(d, r, DictionaryTableModel::kWordColumn);
            const QString reading = Cell(d, r, DictionaryTableModel::kReadingColumn);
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
        ASSERT_EQ(RowsShown(d), DICTIONARY_RECORD_COUNT);
        // The title says which file is edited.
        EXPECT_EQ(d.GetSafeHwnd()->windowTitle(),
                  QStringLiteral("辞書の編集 - ") +
                      QFileInfo(QString::fromStdString(m_dictionary->path)).absoluteFilePath());
        EXPECT_EQ(Cell(d, 0, DictionaryTableModel::kStateColumn), QString::fromUtf8("読む"));
        EXPECT_EQ(Cell(d, 1, DictionaryTableModel::kStateColumn),
                  QString::fromUtf8("読まない: 読みがない"));
        EXPECT_EQ(Cell(d, 2, DictionaryTableModel::kStateColumn),
                  QString::fromUtf8("読まない: 語がない"));
        EXPECT_EQ(Cell(d, 3, DictionaryTableModel::kStateColumn),
                  QString::fromUtf8("読まない: しゃべれる音がない"));
        EXPECT_EQ(Cell(d, 4, DictionaryTableModel::kStateColumn), QString());

        // A reading typed with a space and a digit: cleaned, and said so.
        Type(d, 1, DictionaryTableModel::kReadingColumn, "ｶ ﾜ1");
        EXPECT_EQ(Cell(d, 1, DictionaryTableModel::kReadingColumn), QString::fromUtf8("ｶﾜ"));
        EXPECT_EQ(Cell(d, 1, DictionaryTableModel::kStateColumn), QString::fromUtf8("読む"));
        EXPECT_TRUE(d.GetDlgItemText(IDC_DICT_STATUS).contains(QString::fromUtf8("「ｶﾜ」")));
        // Added to the first free record (4), then deleted and undone.
        d.PressButton(IDC_DICT_ADD);
        EXPECT_EQ(d.Table()->currentIndex().row(), d.RowOf(4));
        Type(d, 4, DictionaryTableModel::kWordColumn, "雪");
        Type(d, 4, DictionaryTableModel::kReadingColumn, "ﾕｷ");
        Select(d, 0);
        d.PressButton(IDC_DICT_DELETE);
        EXPECT_EQ(Cell(d, 0, DictionaryTableModel::kWordColumn), QString());
        d.PressButton(IDC_DICT_UNDO);
        EXPECT_EQ(Cell(d, 0, DictionaryTableModel::kWordColumn), QString::fromUtf8("山"));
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
        EXPECT_EQ(RowsShown(d), 1);
        EXPECT_EQ(d.RowOf(2), 0);
        d.SetDlgItemText(IDC_DICT_SEARCH, QString());

        // Sorted by word, an edit still reaches its record.
        d.Table()->sortByColumn(DictionaryTableModel::kWordColumn, Qt::DescendingOrder);
        Type(d, 2, DictionaryTableModel::kReadingColumn, "ｾﾝ");
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(d.WorkingCopy().Record(2)) +
                              DICTIONARY_READING_OFFSET),
                  Cp932("ｾﾝ"));
        // A word without a reading gets the analyser's.
        Select(d, 1);
        d.PressButton(IDC_DICT_SUGGEST);
        EXPECT_EQ(Cell(d, 1, DictionaryTableModel::kReadingColumn), QString::fromUtf8("ﾄｼｮｶﾝ"));
        d.PressButton(IDCANCEL);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(FileBytes(), before);  // closed without saving
}

// 保存 writes only the records edited here: another copy's records and speed stay. A new
// word typed into a record another copy took goes to a free record; a record that both
// changed is asked about, the question naming what would be lost, and Enter (いいえ) keeps
// the other copy's word.
TEST_F(DictionaryEditorTest, AFileChangedSinceOpeningIsMergedAndOnlyOverwrittenWhenTheUserSaysSo) {
    struct Case {
        const char* name;
        int typedRecord;           // where 雪 ﾕｷ is typed
        int peerRecord;            // where another copy writes 海 ｳﾐ meanwhile
        std::vector<int> answers;  // to the question (and to the one on closing); else Enter
        bool asked, ends;
        std::vector<std::pair<int, const char*>> words;  // afterwards, by record
    } cases[] = {
        {"another record", 1, 2, {}, false, true, {{0, "山"}, {1, "雪"}, {2, "海"}}},
        {"a new word into the record taken meanwhile goes to a free one",
         1,
         1,
         {},
         false,
         true,
         {{0, "山"}, {1, "海"}, {2, "雪"}}},
        {"an edited word changed meanwhile, Enter: the other copy's kept",
         0,
         0,
         {},
         true,
         true,
         {{0, "海"}, {1, ""}}},
        {"... はい: overwritten", 0, 0, {IDYES}, true, true, {{0, "雪"}}},
        {"... キャンセル: nothing written, the editor stays",
         0,
         0,
         {IDCANCEL, IDNO},
         true,
         false,
         {{0, "海"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteDictionary({{0, "山", "ﾔﾏ"}}, 200);
        EnterPresser enter;
        enter.answers.assign(c.answers.begin(), c.answers.end());
        Edit([&](CDictionaryEditorDlg& d) {
            Type(d, c.typedRecord, DictionaryTableModel::kWordColumn, "雪");
            Type(d, c.typedRecord, DictionaryTableModel::kReadingColumn, "ﾕｷ");
            if (c.peerRecord == 0)
                WriteDictionary({{0, "海", "ｳﾐ"}}, 300);
            else
                WriteDictionary({{0, "山", "ﾔﾏ"}, {c.peerRecord, "海", "ｳﾐ"}}, 300);
            d.PressButton(IDOK);
            EXPECT_EQ(d.IsEnded(), c.ends);
            if (!d.IsEnded()) d.PressButton(IDCANCEL);
        });
        // Declined, the editor stays; closed, it asks about the changes (いいえ).
        ASSERT_EQ(enter.shown.size(), (c.asked ? 1u : 0u) + (c.ends ? 0u : 1u));
        if (c.asked) {
            EXPECT_EQ(enter.shown[0].type, MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2);
            EXPECT_NE(enter.shown[0].text.find("1 行目: ほかで 「海」(ｳﾐ)、ここでは 「雪」(ﾕｷ)"),
                      std::string::npos)
                << enter.shown[0].text;
        }
        const Bytes file = FileBytes();
        for (const auto& [record, word] : c.words)
            EXPECT_EQ(file[DICTIONARY_RECORD_SIZE * record], static_cast<uint8_t>(Cp932(word)[0]))
                << "record " << record;
        EXPECT_EQ(file[DICTIONARY_SPEED_OFFSET], 300 & 0xFF);  // the other copy's speed
    }
}

// 保存 opens the file, then waits for another program's lock; meanwhile that program puts
// a new file under the name (a copy renamed over it) or removes it. What is saved lands in
// the file the path names.
TEST_F(DictionaryEditorTest, SaveLandsInTheFileThePathNamesNow) {
    struct Case {
        const char* name;
        bool removed;
        std::vector<std::pair<int, const char*>> words;  // afterwards, by record
    } cases[] = {
        {"replaced by a copy with a word more", false, {{0, "山"}, {1, "雪"}, {2, "海"}}},
        {"removed", true, {{0, ""}, {1, "雪"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteDictionary({{0, "山", "ﾔﾏ"}}, 200);
        const std::string path = m_dictionary->path;
        int holder = -1;
        CRetryFile retryFile;
        retryFile.SetPause([&](std::chrono::milliseconds) {
            if (holder < 0) return;
            if (c.removed) {
                std::remove(path.c_str());
            } else {
                Bytes copy = FileBytes();
                const std::string sea = Cp932("海"), reading = Cp932("ｳﾐ");
                std::memcpy(copy.data() + 2 * DICTIONARY_RECORD_SIZE, sea.data(), sea.size());
                std::memcpy(copy.data() + 2 * DICTIONARY_RECORD_SIZE + DICTIONARY_READING_OFFSET,
                            reading.data(), reading.size());
                std::ofstream(path + ".sync", std::ios::binary)
                    .write(reinterpret_cast<const char*>(copy.data()),
                           static_cast<std::streamsize>(copy.size()));
                std::rename((path + ".sync").c_str(), path.c_str());
            }
            ::close(holder);  // lets go of its lock
            holder = -1;
        });
        CDictionaryEditorDlg dialog(*m_dictionary, retryFile, *m_engine, &m_analyzer.Get(),
                                    nullptr);
        CDialog::s_modalHook = [&](CDialog&) {
            Type(dialog, 1, DictionaryTableModel::kWordColumn, "雪");
            Type(dialog, 1, DictionaryTableModel::kReadingColumn, "ﾕｷ");
            holder = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
            struct flock lock {};
            lock.l_type = F_WRLCK;
            lock.l_whence = SEEK_SET;
            lock.l_len = DICTIONARY_FILE_SIZE;
            ASSERT_EQ(fcntl(holder, F_OFD_SETLK, &lock), 0);
            dialog.PressButton(IDOK);
            EXPECT_TRUE(dialog.IsEnded());
            EXPECT_EQ(holder, -1);  // the save did wait for the lock
        };
        dialog.DoModal();
        CDialog::s_modalHook = nullptr;
        EXPECT_TRUE(m_messages.shown.empty());
        const Bytes file = FileBytes();
        ASSERT_EQ(file.size(), static_cast<size_t>(DICTIONARY_FILE_SIZE));
        for (const auto& [record, word] : c.words)
            EXPECT_EQ(file[DICTIONARY_RECORD_SIZE * record],
                      std::string(word).empty() ? 0 : static_cast<uint8_t>(Cp932(word)[0]))
                << "record " << record;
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
        {"repeat does not apply: once", 200, REPEAT_ON, 4, {"IDW_KYA", "IDW_KU"}, -1},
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

// One timer steps the reading: 試聴 ends a view's run and plays whole, and a view's speak
// command ends 試聴's; closing the window while it speaks leaves the views free to speak.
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
        // The view's run, ended, does not cut 試聴 short: the whole reading, once.
        for (int i = 0; i < 4; ++i) d.AuditionTick();
        EXPECT_EQ(m_audio.StartedNames(), (Names{"IDW_A", "IDW_KYA", "IDW_KU"}));
        EXPECT_FALSE(d.IsAuditioning());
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

// A sound device lost during a run ends it at the next tick, in a view or in 試聴, and the
// user is told why; the next run, on a device that is back, speaks whole.
TEST_F(DictionaryEditorTest, ALostSoundDeviceEndsTheRunAndIsTold) {
    WriteDictionary({{0, "客", "ｷｬｸ"}}, 200);
    CMURMOView* view = NewDocument();
    ASSERT_NE(view, nullptr);
    view->SetWindowText(Sjis("あいうえお"));
    const std::string told = AfxString(IDS_LOST_DEVICE).toStdString();
    ASSERT_TRUE(Send(ID_SPEAK));
    view->OnTimer(SPEECH_TIMER_ID);
    m_audio.SetLostDevice(true);
    view->OnTimer(SPEECH_TIMER_ID);
    EXPECT_FALSE(view->HasTimer(SPEECH_TIMER_ID));
    EXPECT_TRUE(Engine().CanSpeak());
    ASSERT_EQ(m_messages.Texts(), std::vector<std::string>{told});
    Edit([&](CDictionaryEditorDlg& d) {
        Select(d, 0);
        d.PressButton(IDC_DICT_AUDITION);
        d.AuditionTick();
        EXPECT_FALSE(d.IsAuditioning());
        EXPECT_EQ(d.AuditionIntervalMs(), -1);
        EXPECT_EQ(static_cast<QPushButton*>(d.GetDlgItem(IDC_DICT_AUDITION))->text(), "試聴");
        m_audio.SetLostDevice(false);
        m_audio.Clear();
        d.PressButton(IDC_DICT_AUDITION);
        for (int i = 0; i < 3; ++i) d.AuditionTick();
        EXPECT_EQ(m_audio.StartedNames(), (Names{"IDW_KYA", "IDW_KU"}));
        d.PressButton(IDCANCEL);
    });
    EXPECT_EQ(m_messages.Texts(), (std::vector<std::string>{told, told}));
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
        Type(d, 0, DictionaryTableModel::kReadingColumn, "");
        EXPECT_FALSE(AuditionEnabled(d));
        d.PressButton(IDC_DICT_UNDO);
        EXPECT_TRUE(AuditionEnabled(d));
        Select(d, 1);
        Type(d, 1, DictionaryTableModel::kReadingColumn, "ｶﾜ");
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
            Type(d, 5, DictionaryTableModel::kWordColumn, "雪");
            Type(d, 5, DictionaryTableModel::kReadingColumn, "ﾕｷ");  // not saved
            exported = Entries(d);
            d.CheckDlgButton(IDC_DICT_EXPORT_CP932, cp932);
            d.PressButton(IDC_DICT_EXPORT);
            d.Table()->selectAll();
            d.PressButton(IDC_DICT_DELETE);
            ASSERT_TRUE(Entries(d).empty());
            d.PressButton(IDC_DICT_IMPORT);
            EXPECT_EQ(Entries(d), exported);
            EXPECT_EQ(Cell(d, 2, DictionaryTableModel::kWordColumn), QString::fromUtf8("雪"));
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
                                                       "本,hon\n"));
    AnswerFileDialogs(path);
    Edit([&](CDictionaryEditorDlg& d) {
        d.PressButton(IDC_DICT_IMPORT);
        EXPECT_EQ(Cell(d, 1, DictionaryTableModel::kWordColumn), QString::fromUtf8("雪"));
        EXPECT_EQ(Entries(d).size(), 2u);
        EXPECT_EQ(d.GetDlgItemText(IDC_DICT_STATUS),
                  QString::fromUtf8("1 語を登録しました (断った行 6)"));
        d.PressButton(IDCANCEL);
    });
    ASSERT_EQ(m_messages.shown.size(), 2u);  // the report, then 変更を保存しますか? (いいえ)
    EXPECT_EQ(m_messages.shown[1].text, "変更を保存しますか?");
    const std::string& report = m_messages.shown[0].text;
    for (const char* line :
         {"in.csv: 2 行目: 語が長すぎます (8 バイトまで)",
          "in.csv: 3 行目: 読みにしゃべれる音がありません",
          "in.csv: 4 行目: 辞書にすでにある語です", "in.csv: 5 行目: 1 行目と同じ語です",
          "in.csv: 6 行目: 読みが長すぎます (20 バイトまで)",
          "in.csv: 7 行目: 読みはかなで書きます", "1 語を登録しました (断った行 6)"})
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
        Type(d, 3, DictionaryTableModel::kReadingColumn, "ﾐ ﾄｳ1");
        Type(d, 3, DictionaryTableModel::kWordColumn, "見当");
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

// After sorting, a delete, its undo and an import; then widened, searched in hiragana and
// with a long note: into MURMO_SHOTS_DIR when that is set.
TEST_F(DictionaryEditorTest, ScreenshotsSortedAndResized) {
    const QString folder = qEnvironmentVariable("MURMO_SHOTS_DIR");
    if (folder.isEmpty()) GTEST_SKIP() << "MURMO_SHOTS_DIR is not set";
    QDir().mkpath(folder);
    WriteDictionary({{0, "吾輩", "ﾜｶﾞﾊｲ"}, {1, "猫", "ﾈｺ"}, {2, "名前", ""}, {4, "", "ﾅﾆ"}}, 200);
    AnswerFileDialogs(
        WriteFile(QStringLiteral("words.csv"), QByteArray("図書館,ﾄｼｮｶﾝ\n子猫,ｺﾈｺ\n雪,ﾕｷ\n")));
    auto shoot = [&](QWidget* window, const QString& name) {
        window->show();
        for (int i = 0; i < 10; ++i) {
            QApplication::processEvents();
            QThread::msleep(30);
        }
        EXPECT_TRUE(window->grab().save(folder + u'/' + name));
    };
    Edit([&](CDictionaryEditorDlg& d) {
        d.Table()->sortByColumn(DictionaryTableModel::kReadingColumn, Qt::AscendingOrder);
        Select(d, 1);
        d.PressButton(IDC_DICT_DELETE);
        d.PressButton(IDC_DICT_UNDO);
        d.PressButton(IDC_DICT_IMPORT);
        d.Table()->scrollToTop();
        shoot(d.GetSafeHwnd(), QStringLiteral("dictionary-editor-sorted.png"));
        d.GetSafeHwnd()->hide();
        d.GetSafeHwnd()->resize(d.GetSafeHwnd()->width() * 3 / 2,
                                d.GetSafeHwnd()->height() * 5 / 4);
        Type(d, 2, DictionaryTableModel::kReadingColumn, "なまえ 12ab名");
        d.SetDlgItemText(IDC_DICT_SEARCH, QString::fromUtf8("ねこ"));
        shoot(d.GetSafeHwnd(), QStringLiteral("dictionary-editor-resized.png"));
        m_messages.answer = IDNO;
        d.PressButton(IDCANCEL);
    });
}

namespace {

std::string FieldOf(const DictionaryImage& image, int r, bool word) {
    return DictionaryFieldText(
        image.Record(r) + (word ? DICTIONARY_WORD_OFFSET : DICTIONARY_READING_OFFSET),
        word ? DICTIONARY_WORD_SIZE : DICTIONARY_READING_SIZE);
}

// Every row shown against the records: no record on two rows, each row's cells saying
// what its record holds; with no search, every record is shown.
void ExpectTableShows(CDictionaryEditorDlg& d, const DictionaryImage& records) {
    const QAbstractItemModel* rows = d.Table()->model();
    std::vector<int> rowsOf(DICTIONARY_RECORD_COUNT, 0);
    for (int row = 0; row < rows->rowCount(); ++row) {
        const auto cell = [&](int column) { return rows->index(row, column).data().toString(); };
        const int r = cell(DictionaryTableModel::kRecordColumn).toInt() - 1;
        ASSERT_GE(r, 0);
        ASSERT_LT(r, DICTIONARY_RECORD_COUNT);
        ++rowsOf[static_cast<size_t>(r)];
        ASSERT_EQ(cell(DictionaryTableModel::kWordColumn),
                  QStringFromCp932(FieldOf(records, r, true)))
            << "row " << row << ", record " << r;
        ASSERT_EQ(cell(DictionaryTableModel::kReadingColumn),
                  QStringFromCp932(FieldOf(records, r, false)))
            << "row " << row << ", record " << r;
        ASSERT_EQ(cell(DictionaryTableModel::kStateColumn),
                  QString::fromUtf8(DictionaryTableModel::StateOf(records.Record(r))))
            << "row " << row << ", record " << r;
    }
    for (int r = 0; r < DICTIONARY_RECORD_COUNT; ++r)
        ASSERT_LE(rowsOf[static_cast<size_t>(r)], 1) << "record " << r;
    if (d.GetDlgItemText(IDC_DICT_SEARCH).isEmpty()) {
        EXPECT_EQ(rowsOf, std::vector<int>(DICTIONARY_RECORD_COUNT, 1));
    }
}

}  // namespace

// Random edits, sorts, deletes, undos, imports and searches, the records kept beside by
// the test: after every step the editor holds them and every cell shows them.
TEST_F(DictionaryEditorTest, TheTableShowsTheRecordsAfterAnyOrderOfSteps) {
    WriteDictionary({{0, "吾輩", ""}, {1, "猫", "ﾈｺ"}, {3, "", "ﾅﾆ"}, {5, "名前", "ﾅﾏｴ"}}, 200);
    const char* const words[] = {"山", "川", "図書館", "吾輩", "猫", ""};
    const char* const readings[] = {"ﾔﾏ", "ｶﾜ", "ﾄｼｮｶﾝ", "ﾈｺ", "", "ｰｰ"};
    const QString csvs[] = {
        WriteFile(QStringLiteral("a.csv"), QByteArray("図書館,ﾄｼｮｶﾝ\n子猫,ｺﾈｺ\n雪,ﾕｷ\n")),
        WriteFile(QStringLiteral("b.csv"), QByteArray("吾輩,ﾜｶﾞﾊｲ\n海,ｳﾐ\n本,ほん\n")),
    };
    const char* const searches[] = {"", "ﾈｺ", "ねこ", "山", "ﾄｼ"};
    std::mt19937 random(20261220);
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    Edit([&](CDictionaryEditorDlg& d) {
        auto model = std::make_unique<DictionaryImage>(d.WorkingCopy());
        std::vector<std::unique_ptr<DictionaryImage>> undo;
        auto push = [&] { undo.push_back(std::make_unique<DictionaryImage>(*model)); };
        for (int step = 0; step < 400; ++step) {
            std::string what;
            switch (pick(6)) {
                case 0: {  // an edit of a cell, on whichever row shows the record
                    const int r = pick(12);
                    const bool word = pick(2) == 0;
                    const char* text = word ? words[pick(6)] : readings[pick(6)];
                    what = "edit of record " + std::to_string(r) + " to " + text;
                    const std::string bytes = Cp932(text);
                    if (FieldOf(*model, r, word) == bytes) break;  // no change, no edit
                    // A row the search hides cannot be typed into: the search is cleared.
                    if (d.RowOf(r) < 0) d.SetDlgItemText(IDC_DICT_SEARCH, QString());
                    push();
                    if (word)
                        StoreDictionaryField(model->Record(r) + DICTIONARY_WORD_OFFSET,
                                             DICTIONARY_WORD_SIZE, bytes, MAX_WORD_BYTES);
                    else
                        StoreDictionaryField(model->Record(r) + DICTIONARY_READING_OFFSET,
                                             DICTIONARY_READING_SIZE, bytes, MAX_READING_BYTES);
                    Type(d, r,
                         word ? DictionaryTableModel::kWordColumn
                              : DictionaryTableModel::kReadingColumn,
                         text);
                    break;
                }
                case 1: {
                    const int column = pick(4);
                    const auto order = pick(2) == 0 ? Qt::AscendingOrder : Qt::DescendingOrder;
                    what = "sort by " + std::to_string(column);
                    d.Table()->sortByColumn(column, order);
                    break;
                }
                case 2: {  // a delete of a few rows near the top, as the user sees them
                    d.SetDlgItemText(IDC_DICT_SEARCH, QString());
                    d.Table()->clearSelection();
                    auto before = std::make_unique<DictionaryImage>(*model);
                    what = "delete of";
                    for (int i = 0, n = 1 + pick(3); i < n; ++i) {
                        const int row = pick(15);
                        d.Table()->selectionModel()->select(
                            d.Table()->model()->index(row, 0),
                            QItemSelectionModel::Select | QItemSelectionModel::Rows);
                        const int r =
                            CellAt(d, row, DictionaryTableModel::kRecordColumn).toInt() - 1;
                        what += " " + std::to_string(r);
                        std::memset(model->Record(r), 0, DICTIONARY_SPEED_OFFSET);
                    }
                    // Deleting only empty records changes nothing and leaves no step to undo.
                    if (std::memcmp(before->bytes, model->bytes, sizeof model->bytes) != 0)
                        undo.push_back(std::move(before));
                    d.PressButton(IDC_DICT_DELETE);
                    break;
                }
                case 3:
                    what = "undo";
                    if (!undo.empty()) {
                        model = std::move(undo.back());
                        undo.pop_back();
                    }
                    d.PressButton(IDC_DICT_UNDO);
                    break;
                case 4: {
                    const QString& path = csvs[pick(2)];
                    what = "import of " + path.toStdString();
                    const QByteArray csv = ReadFile(path);
                    const CsvImport parsed = ParseDictionaryCsv(
                        std::string_view(csv.constData(), static_cast<size_t>(csv.size())), *model);
                    auto placed = std::make_unique<DictionaryImage>(*model);
                    if (PlaceWords(*placed, parsed.entries).registered > 0) {
                        push();
                        model = std::move(placed);
                    }
                    AnswerFileDialogs(path);
                    d.PressButton(IDC_DICT_IMPORT);
                    break;
                }
                default: {
                    const char* text = searches[pick(5)];
                    what = std::string("search for ") + text;
                    d.SetDlgItemText(IDC_DICT_SEARCH, QString::fromUtf8(text));
                    break;
                }
            }
            SCOPED_TRACE("step " + std::to_string(step) + ": " + what);
            ASSERT_EQ(std::memcmp(d.WorkingCopy().bytes, model->bytes, sizeof model->bytes), 0);
            ExpectTableShows(d, *model);
            if (HasFatalFailure()) return;
        }
        m_messages.answer = IDNO;
        d.PressButton(IDCANCEL);
    });
}

// Sorted by any column either way, the empty cells come last, equal ones by record.
TEST_F(DictionaryEditorTest, SortingPutsEmptyRecordsLast) {
    WriteDictionary({{2, "猫", "ﾈｺ"}, {4, "山", ""}, {6, "", "ﾅﾆ"}, {8, "川", "ｶﾜ"}}, 200);
    Edit([&](CDictionaryEditorDlg& d) {
        auto firstRecords = [&](int n) {
            std::vector<int> records;
            for (int row = 0; row < n; ++row)
                records.push_back(CellAt(d, row, DictionaryTableModel::kRecordColumn).toInt() - 1);
            return records;
        };
        struct Case {
            int column;
            Qt::SortOrder order;
            std::vector<int> first;
        };
        // 山 < 川 < 猫 in code point order; ｶﾜ < ﾅﾆ < ﾈｺ.
        const Case cases[] = {
            {DictionaryTableModel::kWordColumn, Qt::AscendingOrder, {4, 8, 2, 0, 1}},
            {DictionaryTableModel::kWordColumn, Qt::DescendingOrder, {2, 8, 4, 0, 1}},
            {DictionaryTableModel::kReadingColumn, Qt::AscendingOrder, {8, 6, 2, 0, 1}},
            {DictionaryTableModel::kReadingColumn, Qt::DescendingOrder, {2, 6, 8, 0, 1}},
            {DictionaryTableModel::kStateColumn, Qt::DescendingOrder, {2, 8, 4, 6, 0}},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(c.column) +
                         (c.order == Qt::AscendingOrder ? " up" : " down"));
            d.Table()->sortByColumn(c.column, c.order);
            EXPECT_EQ(firstRecords(5), c.first);
            // The last rows are empty records, in record order.
            EXPECT_EQ(CellAt(d, DICTIONARY_RECORD_COUNT - 1, DictionaryTableModel::kRecordColumn),
                      QString::number(DICTIONARY_RECORD_COUNT));
        }
        d.PressButton(IDCANCEL);
    });
}

// A reading typed in kana goes in as half-width katakana, the note says what else the
// cleaning dropped, whole, and the search finds a reading by its kana.
TEST_F(DictionaryEditorTest, KanaReadingsAreConvertedAndTheNoteSaysWhatWasDropped) {
    WriteDictionary({{0, "猫", "ﾈｺ"}, {1, "子猫", "ｺﾈｺ"}, {2, "犬", "ｲﾇ"}}, 200);
    Edit([&](CDictionaryEditorDlg& d) {
        struct Case {
            const char* typed;
            const char* stored;
            const char* note;  // the whole note, or "" for none
        };
        const Case cases[] = {
            {"なまえ", "ﾅﾏｴ", "4 行: 「なまえ」は「ﾅﾏｴ」として入れました"},
            {"ナマエ", "ﾅﾏｴ", "4 行: 「ナマエ」は「ﾅﾏｴ」として入れました"},
            {"ﾅﾏｴ", "ﾅﾏｴ", ""},
            {"ぎゅうにゅう", "ｷﾞｭｳﾆｭｳ", "4 行: 「ぎゅうにゅう」は「ｷﾞｭｳﾆｭｳ」として入れました"},
            {"な まえ1a名", "ﾅﾏｴ",
             "4 行: 「な まえ1a名」は 空白、「1」、「a」、「名」 を除いて「ﾅﾏｴ」として入れました "
             "(読みは半角カナ 20 バイトまでで、空白、漢字などの全角文字、数字と英字は入りません)"},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.typed);
            Type(d, 3, DictionaryTableModel::kReadingColumn, c.typed);
            EXPECT_EQ(Cell(d, 3, DictionaryTableModel::kReadingColumn),
                      QString::fromUtf8(c.stored));
            EXPECT_EQ(FieldOf(d.WorkingCopy(), 3, false), Cp932(c.stored));
            EXPECT_EQ(d.GetDlgItemText(IDC_DICT_STATUS), QString::fromUtf8(c.note));
            Type(d, 3, DictionaryTableModel::kReadingColumn, "");
        }
        // The note wraps above the buttons and is shown whole.
        Type(d, 3, DictionaryTableModel::kReadingColumn, "な まえ1a名");
        auto* note = d.GetDlgItemAs<QLabel>(IDC_DICT_STATUS);
        ASSERT_NE(note, nullptr);
        EXPECT_GE(note->height(), note->heightForWidth(note->width()));
        EXPECT_LE(note->geometry().bottom(), d.GetDlgItem(IDC_DICT_ADD)->geometry().top());
        EXPECT_LE(d.Table()->geometry().bottom(), note->geometry().top());

        const std::pair<const char*, std::vector<int>> searches[] = {
            {"ねこ", {0, 1}}, {"ネコ", {0, 1}}, {"ﾈｺ", {0, 1}}, {"子", {1}}, {"いぬ", {2}}};
        for (const auto& [text, shown] : searches) {
            SCOPED_TRACE(text);
            d.SetDlgItemText(IDC_DICT_SEARCH, QString::fromUtf8(text));
            std::vector<int> found;
            for (int r = 0; r < DICTIONARY_RECORD_COUNT; ++r)
                if (d.RowOf(r) >= 0) found.push_back(r);
            EXPECT_EQ(found, shown);
        }
        m_messages.answer = IDNO;
        d.PressButton(IDCANCEL);
    });
}

// Keys as a person edits a cell: F2 opens the cell, hiragana typed into a reading goes in
// as half-width katakana with Return, Escape leaves the cell as it was.
TEST_F(DictionaryEditorTest, CellsAreEditedFromTheKeyboard) {
    WriteDictionary({{0, "猫", ""}}, 200);
    Edit([&](CDictionaryEditorDlg& d) {
        QTableView* table = d.Table();
        auto editCell = [&](int column, const char* utf8, Qt::Key end) {
            table->setCurrentIndex(table->model()->index(d.RowOf(0), column));
            QTest::keyClick(table, Qt::Key_F2);
            auto* editor = table->viewport()->findChild<QLineEdit*>();
            ASSERT_NE(editor, nullptr) << "F2 opened no editor";
            editor->selectAll();
            // Kana come as the text of key presses, as an input method commits them.
            for (const QChar c : QString::fromUtf8(utf8)) {
                QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
                QApplication::sendEvent(editor, &press);
            }
            QTest::keyClick(editor, end);
            QApplication::processEvents();  // the editor closes
        };
        editCell(DictionaryTableModel::kReadingColumn, "ねこ", Qt::Key_Return);
        EXPECT_EQ(Cell(d, 0, DictionaryTableModel::kReadingColumn), QString::fromUtf8("ﾈｺ"));
        EXPECT_EQ(Cell(d, 0, DictionaryTableModel::kStateColumn), QString::fromUtf8("読む"));
        editCell(DictionaryTableModel::kWordColumn, "犬", Qt::Key_Escape);
        EXPECT_EQ(Cell(d, 0, DictionaryTableModel::kWordColumn), QString::fromUtf8("猫"));
        // Typing what the cleaning turns back into the same record is no step to undo.
        Type(d, 0, DictionaryTableModel::kReadingColumn, "ﾈ ｺ");
        d.PressButton(IDC_DICT_UNDO);
        EXPECT_EQ(Cell(d, 0, DictionaryTableModel::kReadingColumn), QString());
        m_messages.answer = IDNO;
        d.PressButton(IDCANCEL);
    });
}

// While a search is on, a row edited so that it no longer matches, or the free record that
// 追加 opens, stays shown until the search changes; deleted rows that no longer match go.
TEST_F(DictionaryEditorTest, RowsBeingEditedStayShownUnderASearch) {
    WriteDictionary({{0, "猫", "ﾈｺ"}, {1, "子猫", "ｺﾈｺ"}, {2, "犬", "ｲﾇ"}}, 200);
    Edit([&](CDictionaryEditorDlg& d) {
        d.SetDlgItemText(IDC_DICT_SEARCH, QString::fromUtf8("ねこ"));
        ASSERT_EQ(RowsShown(d), 2);
        Type(d, 0, DictionaryTableModel::kReadingColumn, "ﾐｹ");
        EXPECT_GE(d.RowOf(0), 0);
        d.PressButton(IDC_DICT_ADD);
        EXPECT_GE(d.RowOf(3), 0);
        EXPECT_EQ(d.Table()->currentIndex(),
                  d.Table()->model()->index(d.RowOf(3), DictionaryTableModel::kWordColumn));
        EXPECT_EQ(RowsShown(d), 3);
        Select(d, 1);
        d.PressButton(IDC_DICT_DELETE);
        EXPECT_EQ(d.RowOf(1), -1);
        d.PressButton(IDC_DICT_UNDO);
        EXPECT_GE(d.RowOf(1), 0);
        // A new search shows what matches it alone.
        d.SetDlgItemText(IDC_DICT_SEARCH, QString::fromUtf8("ﾈｺ"));
        EXPECT_EQ(d.RowOf(0), -1);
        EXPECT_EQ(d.RowOf(3), -1);
        EXPECT_EQ(RowsShown(d), 1);
        m_messages.answer = IDNO;
        d.PressButton(IDCANCEL);
    });
}

// The window can be made larger: the table takes the room, the buttons stay below it.
TEST_F(DictionaryEditorTest, TheWindowResizesWithTheTable) {
    WriteDictionary({{0, "猫", "ﾈｺ"}}, 200);
    Edit([&](CDictionaryEditorDlg& d) {
        QDialog* window = d.GetSafeHwnd();
        const QSize before = window->size();
        const QRect table = d.Table()->geometry();
        const QRect close = d.GetDlgItem(IDCANCEL)->geometry();
        const QRect add = d.GetDlgItem(IDC_DICT_ADD)->geometry();
        EXPECT_GT(window->maximumWidth(), before.width());
        window->resize(before + QSize(200, 150));
        QApplication::sendPostedEvents();
        QResizeEvent resized(window->size(), before);
        QApplication::sendEvent(window, &resized);
        EXPECT_EQ(d.Table()->geometry().size(), table.size() + QSize(200, 150));
        EXPECT_EQ(d.GetDlgItem(IDCANCEL)->geometry(), close.translated(200, 150));
        EXPECT_EQ(d.GetDlgItem(IDC_DICT_ADD)->geometry(), add.translated(0, 150));
        d.PressButton(IDCANCEL);
    });
}

// Leaving with changes not saved asks, however the editor is left: はい saves, いいえ
// drops them, キャンセル stays. Without changes (or with them undone) nothing is asked.
TEST_F(DictionaryEditorTest, LeavingWithChangesNotSavedAsksToSave) {
    enum class Way { CloseButton, Escape, CloseBox, ProgramEnd };
    struct Case {
        const char* what;
        Way way;
        int answer;
        bool ended;  // the editor closed (or let the program end)
        bool saved;
    };
    const Case cases[] = {
        {"閉じる, はい", Way::CloseButton, IDYES, true, true},
        {"閉じる, いいえ", Way::CloseButton, IDNO, true, false},
        {"閉じる, キャンセル", Way::CloseButton, IDCANCEL, false, false},
        {"Escape, いいえ", Way::Escape, IDNO, true, false},
        {"Escape, キャンセル", Way::Escape, IDCANCEL, false, false},
        {"the close box, はい", Way::CloseBox, IDYES, true, true},
        {"the close box, キャンセル", Way::CloseBox, IDCANCEL, false, false},
        {"the program ends, はい", Way::ProgramEnd, IDYES, true, true},
        {"the program ends, いいえ", Way::ProgramEnd, IDNO, true, false},
        {"the program ends, キャンセル", Way::ProgramEnd, IDCANCEL, false, false},
    };
    // Takes the quit events that the editor lets through (it was installed first, so it
    // sees them after the editor).
    bool quitPassed = false;
    EventHook quitCatcher([&](QObject* watched, QEvent* event) {
        if (watched != qApp || event->type() != QEvent::Quit) return false;
        quitPassed = true;
        return true;
    });
    qApp->installEventFilter(&quitCatcher);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteDictionary({{0, "猫", "ﾈｺ"}}, 200);
        const Bytes before = FileBytes();
        m_messages.shown.clear();
        m_messages.answer = c.answer;
        quitPassed = false;
        Edit([&](CDictionaryEditorDlg& d) {
            QDialog* window = d.GetSafeHwnd();
            window->show();
            Type(d, 1, DictionaryTableModel::kWordColumn, "犬");
            Type(d, 1, DictionaryTableModel::kReadingColumn, "ｲﾇ");
            EXPECT_TRUE(d.HasUnsavedChanges());
            switch (c.way) {
                case Way::CloseButton:
                    d.PressButton(IDCANCEL);
                    break;
                case Way::Escape:
                    QTest::keyClick(window, Qt::Key_Escape);
                    break;
                case Way::CloseBox:
                    window->close();
                    break;
                case Way::ProgramEnd: {
                    QEvent quit(QEvent::Quit);
                    QApplication::sendEvent(qApp, &quit);
                    EXPECT_EQ(quitPassed, c.ended);
                    // The program ending closes the window: nothing more is asked.
                    if (quitPassed && !d.IsEnded()) d.PressButton(IDCANCEL);
                    break;
                }
            }
            EXPECT_EQ(d.IsEnded(), c.ended);
            ASSERT_EQ(m_messages.shown.size(), 1u);
            EXPECT_EQ(m_messages.shown[0].text, "変更を保存しますか?");
            EXPECT_EQ(m_messages.shown[0].type, MB_YESNOCANCEL | MB_ICONQUESTION);
            if (!d.IsEnded()) {
                // Undone, nothing is left to ask about.
                d.PressButton(IDC_DICT_UNDO);
                d.PressButton(IDC_DICT_UNDO);
                EXPECT_FALSE(d.HasUnsavedChanges());
                d.PressButton(IDCANCEL);
                EXPECT_TRUE(d.IsEnded());
                EXPECT_EQ(m_messages.shown.size(), 1u);
            }
        });
        const Bytes file = FileBytes();
        if (c.saved)
            EXPECT_EQ(file[DICTIONARY_RECORD_SIZE], static_cast<uint8_t>(Cp932("犬")[0]));
        else
            EXPECT_EQ(file, before);
    }
    qApp->removeEventFilter(&quitCatcher);
}

// 試聴 plays the reading once whatever repeat says; pressing it again, Escape or the main
// window's やめる stops it, and Escape only closes the editor once it is quiet.
TEST_F(DictionaryEditorTest, AuditionPlaysOnceAndStops) {
    WriteDictionary({{0, "客", "ｷｬｸﾀﾞﾖ"}}, 200);
    CMURMOView* view = NewDocument();
    ASSERT_NE(view, nullptr);
    Engine().SetRepeat(REPEAT_ON);
    enum class Stop { Button, Escape, SpeakStop };
    const std::pair<const char*, Stop> ways[] = {
        {"試聴 again", Stop::Button}, {"Escape", Stop::Escape}, {"やめる", Stop::SpeakStop}};
    for (const auto& [what, stop] : ways) {
        SCOPED_TRACE(what);
        const Stop way = stop;  // a lambda cannot capture a structured binding (clang 14)
        m_audio.Clear();
        Edit([&](CDictionaryEditorDlg& d) {
            Select(d, 0);
            auto* button = d.GetDlgItemAs<QPushButton>(IDC_DICT_AUDITION);
            d.PressButton(IDC_DICT_AUDITION);
            EXPECT_TRUE(d.IsAuditioning());
            EXPECT_EQ(button->text(), QString::fromUtf8("停止"));
            d.AuditionTick();
            switch (way) {
                case Stop::Button:
                    d.PressButton(IDC_DICT_AUDITION);
                    break;
                case Stop::Escape:
                    QTest::keyClick(d.GetSafeHwnd(), Qt::Key_Escape);
                    break;
                case Stop::SpeakStop:
                    view->OnSpeakStop();
                    d.AuditionTick();  // the run's last step
                    break;
            }
            EXPECT_FALSE(d.IsAuditioning());
            EXPECT_FALSE(d.IsEnded());
            EXPECT_EQ(button->text(), QString::fromUtf8("試聴"));
            EXPECT_TRUE(Engine().CanSpeak());
            const size_t played = m_audio.StartedNames().size();
            d.AuditionTick();
            EXPECT_EQ(m_audio.StartedNames().size(), played);

            // Played through: once, then quiet.
            m_audio.Clear();
            d.PressButton(IDC_DICT_AUDITION);
            for (int i = 0; i < 8; ++i) d.AuditionTick();
            EXPECT_EQ(m_audio.StartedNames(), (Names{"IDW_KYA", "IDW_KU", "IDW_DA", "IDW_YO"}));
            EXPECT_FALSE(d.IsAuditioning());
            QTest::keyClick(d.GetSafeHwnd(), Qt::Key_Escape);
            EXPECT_TRUE(d.IsEnded());
        });
        EXPECT_EQ(Engine().CurrentStepper(), nullptr);
    }
}
