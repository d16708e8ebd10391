// 「未登録語の一覧」: the list of the document's unknown words, and 「登録」 writing the
// selected rows into free records of the dictionary file under the lock with the stored
// speed, followed by a reload. 「漢字を自動で読む」: runs that read the unknown words.
#include <QApplication>
#include <QDir>
#include <QTableWidget>
#include <QThread>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

#include "DictionaryFileFixture.h"
#include "core/Cp932.h"
#include "dictionary_dialogs/UnknownWordsDlg.h"
#include "framework/ControlBars.h"
#include "framework/Dialog.h"
#include "framework/Frame.h"
#include "resources/ResourceIds.h"
#include "speech/SpeechSequencer.h"

namespace {

using Bytes = std::vector<uint8_t>;
// (word, count, reading) as the list shows them.
using Rows = std::vector<std::tuple<QString, QString, QString>>;

std::string Cp932(const char* utf8) {
    return cp932::FromUtf8ToCp932(utf8);
}

Rows TableRows(const QTableWidget* table) {
    Rows rows;
    for (int r = 0; r < table->rowCount(); ++r)
        rows.emplace_back(table->item(r, CUnknownWordsDlg::kWordColumn)->text(),
                          table->item(r, CUnknownWordsDlg::kCountColumn)->text(),
                          table->item(r, CUnknownWordsDlg::kReadingColumn)->text());
    return rows;
}

void SelectRows(QTableWidget* table, std::initializer_list<int> rows) {
    table->clearSelection();
    for (int r : rows)
        table->selectionModel()->select(table->model()->index(r, 0),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

// A file object that tells whether every transfer happened under its lock.
class LockWatchingFile : public CRetryFile {
public:
    void LockRange(uint64_t position, uint64_t count) override {
        CRetryFile::LockRange(position, count);
        locked = true;
    }
    void UnlockRange(uint64_t position, uint64_t count) override {
        CRetryFile::UnlockRange(position, count);
        locked = false;
    }
    unsigned Read(void* buffer, unsigned count) override {
        if (!locked) ++unlockedTransfers;
        return CRetryFile::Read(buffer, count);
    }
    void Write(const void* buffer, unsigned count) override {
        if (!locked) ++unlockedTransfers;
        ++writes;
        CRetryFile::Write(buffer, count);
    }
    bool locked = false;
    int unlockedTransfers = 0;
    int writes = 0;
};

class UnknownWordsTest : public DictionaryFileFixture {
protected:
    static std::pair<std::string, std::string> RecordText(const Bytes& file, int r) {
        const char* record =
            reinterpret_cast<const char*>(file.data()) + DICTIONARY_RECORD_SIZE * r;
        return {cp932::FromCp932ToUtf8(
                    std::string(record + DICTIONARY_WORD_OFFSET,
                                strnlen(record + DICTIONARY_WORD_OFFSET, DICTIONARY_WORD_SIZE))),
                cp932::FromCp932ToUtf8(std::string(
                    record + DICTIONARY_READING_OFFSET,
                    strnlen(record + DICTIONARY_READING_OFFSET, DICTIONARY_READING_SIZE)))};
    }
    // Opens the list on the active view's text; body answers it.
    bool OpenList(const std::function<void(CUnknownWordsDlg&)>& body) {
        CDialog::s_modalHook = [&](CDialog& d) {
            auto* list = dynamic_cast<CUnknownWordsDlg*>(&d);
            ASSERT_NE(list, nullptr);
            body(*list);
        };
        const bool sent = Send(ID_UNKNOWN_WORDS);
        CDialog::s_modalHook = nullptr;
        return sent;
    }
};

}  // namespace

TEST_F(UnknownWordsTest, SelectedRowsGoIntoFreeRecordsWithTheStoredSpeedAndAreReloaded) {
    WriteDictionary({{0, "山", "ﾔﾏ"}, {2, "川", "ｶﾜ"}, {4, "", "ﾀﾞﾚ"}}, 345);
    CMURMOView* view = NewDocument();
    ASSERT_NE(view, nullptr);
    view->SetWindowText(Sjis("雪と山と雪と月と星。"));
    m_engine->SetSpeed(1000);  // not what the file holds
    const Bytes before = FileBytes();

    ASSERT_TRUE(OpenList([&](CUnknownWordsDlg& d) {
        ASSERT_NE(d.Table(), nullptr);
        EXPECT_EQ(TableRows(d.Table()),
                  (Rows{{"雪", "2", "ﾕｷ"}, {"月", "1", "ﾂｷ"}, {"星", "1", "ﾎｼ"}}));
        SelectRows(d.Table(), {0, 2});
        // The reading as the user edits it, typed in kana: in half-width katakana, then
        // cleaned as the registration dialog cleans it.
        d.Table()->item(2, CUnknownWordsDlg::kReadingColumn)->setText(QString::fromUtf8("ほ し"));
        d.PressButton(IDOK);
        EXPECT_TRUE(d.IsEnded());
        EXPECT_EQ(d.Result().registered, 2);
    }));
    // Told before the list closes.
    ASSERT_EQ(m_messages.shown.size(), 1u);
    EXPECT_EQ(m_messages.shown[0].text, "2 語を辞書に登録しました。");

    const Bytes after = FileBytes();
    ASSERT_EQ(after.size(), static_cast<size_t>(DICTIONARY_FILE_SIZE));
    EXPECT_EQ(RecordText(after, 0), std::make_pair(std::string("山"), std::string("ﾔﾏ")));
    EXPECT_EQ(RecordText(after, 1), std::make_pair(std::string("雪"), std::string("ﾕｷ")));
    EXPECT_EQ(RecordText(after, 2), std::make_pair(std::string("川"), std::string("ｶﾜ")));
    EXPECT_EQ(RecordText(after, 3), std::make_pair(std::string("星"), std::string("ﾎｼ")));
    // Record 4 holds a reading without a word: not free.
    EXPECT_EQ(RecordText(after, 4), std::make_pair(std::string(""), std::string("ﾀﾞﾚ")));
    // Nothing else changed, the speed included.
    Bytes expected = before;
    std::copy(after.begin() + DICTIONARY_RECORD_SIZE, after.begin() + 2 * DICTIONARY_RECORD_SIZE,
              expected.begin() + DICTIONARY_RECORD_SIZE);
    std::copy(after.begin() + 3 * DICTIONARY_RECORD_SIZE,
              after.begin() + 4 * DICTIONARY_RECORD_SIZE,
              expected.begin() + 3 * DICTIONARY_RECORD_SIZE);
    EXPECT_EQ(after, expected);
    EXPECT_EQ(static_cast<int16_t>(after[DICTIONARY_SPEED_OFFSET] |
                                   (after[DICTIONARY_SPEED_OFFSET + 1] << 8)),
              345);

    // Reloaded: the registered words are read and no longer listed.
    ASSERT_TRUE(OpenList([&](CUnknownWordsDlg& d) {
        EXPECT_EQ(TableRows(d.Table()), (Rows{{"月", "1", "ﾂｷ"}}));
        d.PressButton(IDCANCEL);
    }));
    EXPECT_EQ(FileBytes(), after);
}

TEST_F(UnknownWordsTest, TransfersAreLockedAndNothingIsWrittenWithoutAWord) {
    WriteDictionary({}, 222);
    const Bytes before = FileBytes();
    struct Case {
        const char* name;
        std::vector<UnknownWord> words;
        std::vector<int> rows;
        RegisterResult expected;
        const char* message;
    } cases[] = {
        {"a word and its reading",
         {{Cp932("雪"), 1, Cp932("ﾕｷ")}},
         {0},
         {true, 1, 0, 0, {}},
         "1 語を辞書に登録しました。"},
        {"a word without a reading is refused",
         {{Cp932("雪"), 1, ""}, {Cp932("月"), 1, Cp932("ﾂｷ")}, {Cp932("星"), 1, Cp932("12")}},
         {0, 1, 2},
         {true, 1, 2, 0, {}},
         "1 語を辞書に登録しました。\n読みがないため登録しなかった語 (2): 「雪」、「星」"},
        {"no row selected: the list stays open",
         {{Cp932("雪"), 1, Cp932("ﾕｷ")}},
         {},
         {},
         "登録する語を一覧から選んでください。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteDictionary({}, 222);
        m_messages.shown.clear();
        LockWatchingFile file;
        CUnknownWordsDlg dialog(*m_dictionary, file, c.words, true);
        CDialog::s_modalHook = [&](CDialog& d) {
            auto& list = static_cast<CUnknownWordsDlg&>(d);
            SelectRows(list.Table(), {});
            for (int r : c.rows)
                list.Table()->selectionModel()->select(
                    list.Table()->model()->index(r, 0),
                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
            d.PressButton(IDOK);
            EXPECT_EQ(d.IsEnded(), !c.rows.empty());
        };
        dialog.DoModal();
        CDialog::s_modalHook = nullptr;
        EXPECT_EQ(dialog.Result().written, c.expected.written);
        EXPECT_EQ(dialog.Result().registered, c.expected.registered);
        EXPECT_EQ(dialog.Result().withoutReading, c.expected.withoutReading);
        ASSERT_EQ(m_messages.shown.size(), 1u);
        EXPECT_EQ(m_messages.shown[0].text, c.message);
        EXPECT_EQ(file.unlockedTransfers, 0);
        EXPECT_EQ(file.writes > 0, c.expected.written);
        EXPECT_FALSE(file.IsOpen());
        if (!c.expected.written) {
            EXPECT_EQ(FileBytes(), before);
        }
    }
}

TEST_F(UnknownWordsTest, AFullDictionaryTakesNothingAndSaysSo) {
    std::vector<std::tuple<int, const char*, const char*>> full;
    for (int r = 0; r < DICTIONARY_RECORD_COUNT; ++r) full.emplace_back(r, "語", "ｺﾞ");
    WriteDictionary(full, 200);
    const Bytes before = FileBytes();
    CUnknownWordsDlg dialog(*m_dictionary, {{Cp932("雪"), 1, Cp932("ﾕｷ")}}, true);
    CDialog::s_modalHook = [&](CDialog& d) {
        SelectRows(static_cast<CUnknownWordsDlg&>(d).Table(), {0});
        d.PressButton(IDOK);
    };
    EXPECT_EQ(dialog.DoModal(), IDOK);
    CDialog::s_modalHook = nullptr;
    EXPECT_EQ(dialog.Result().registered, 0);
    EXPECT_EQ(dialog.Result().withoutRoom, 1);
    ASSERT_EQ(m_messages.shown.size(), 1u);
    EXPECT_EQ(m_messages.shown[0].text,
              "0 語を辞書に登録しました。\n辞書に空きがないため登録できなかった語 (1): 「雪」");
    EXPECT_EQ(FileBytes(), before);
}

TEST_F(UnknownWordsTest, WithoutMeCabTheListHasNoReadingsAndThatIsToldOnce) {
    m_analyzer = SharedMorphAnalyzer({"libmecab-not-here.so.9", ""});
    CMURMOView* view = NewDocument();
    ASSERT_NE(view, nullptr);
    view->SetWindowText(Sjis("東京都の図書館"));
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(OpenList([&](CUnknownWordsDlg& d) {
            EXPECT_EQ(TableRows(d.Table()), (Rows{{"東京都", "1", ""}, {"図書館", "1", ""}}));
            EXPECT_TRUE(d.GetDlgItemText(IDC_UNKNOWN_SUMMARY).contains("読みの候補はありません"));
            d.PressButton(IDCANCEL);
        }));
    }
    ASSERT_EQ(m_messages.shown.size(), 1u);
    EXPECT_NE(m_messages.shown[0].text.find("MeCab"), std::string::npos);
}

TEST_F(UnknownWordsTest, AutoKanjiReadsUnknownWordsOnlyWhileItIsOn) {
    WriteDictionary({{0, "月", "ｹﾞﾂ"}}, 200);
    CMURMOView* view = NewDocument();
    ASSERT_NE(view, nullptr);
    view->SetWindowText(Sjis("雪と月"));
    auto speak = [&] { return SpeakThrough(view); };
    const WordTable before = m_engine->Words();
    const std::vector<std::string> off = speak();
    EXPECT_EQ(Main()->CommandCheck(ID_AUTO_KANJI), 0);

    ASSERT_TRUE(Send(ID_AUTO_KANJI));
    EXPECT_EQ(Settings().autoKanji, 1);
    EXPECT_EQ(Main()->CommandCheck(ID_AUTO_KANJI), 1);
    // 雪 by its suggestion, 月 as the user registered it.
    EXPECT_EQ(speak(),
              (std::vector<std::string>{"IDW_YU", "IDW_KI", "IDW_TO", "IDW_GE", "IDW_TU"}));
    EXPECT_EQ(std::memcmp(&before, &m_engine->Words(), sizeof before), 0);

    ASSERT_TRUE(Send(ID_AUTO_KANJI));
    EXPECT_EQ(Settings().autoKanji, 0);
    EXPECT_EQ(speak(), off);
    EXPECT_TRUE(m_messages.shown.empty());
}

// 「発音どおりに読む」: a check item of its own, off at first, with or without
// 「漢字を自動で読む」.
TEST_F(UnknownWordsTest, PronounceReadsAsPronouncedOnlyWhileItIsOn) {
    CMURMOView* view = NewDocument();
    ASSERT_NE(view, nullptr);
    view->SetWindowText(Sjis("ラーメン"));
    auto speak = [&] { return SpeakThrough(view); };
    using Names = std::vector<std::string>;
    EXPECT_EQ(Main()->CommandCheck(ID_PRONOUNCE), 0);
    EXPECT_EQ(speak(), (Names{"IDW_RA", "IDW_S", "IDW_ME", "IDW_NN"}));
    ASSERT_TRUE(Send(ID_PRONOUNCE));
    EXPECT_EQ(Settings().pronounce, 1);
    EXPECT_EQ(Main()->CommandCheck(ID_PRONOUNCE), 1);
    EXPECT_EQ(speak(), (Names{"IDW_RA", "IDW_A", "IDW_ME", "IDW_NN"}));
    ASSERT_TRUE(Send(ID_AUTO_KANJI));
    EXPECT_EQ(speak(), (Names{"IDW_RA", "IDW_A", "IDW_ME", "IDW_NN"}));
    ASSERT_TRUE(Send(ID_PRONOUNCE));
    EXPECT_EQ(Settings().pronounce, 0);
    EXPECT_EQ(speak(), (Names{"IDW_RA", "IDW_S", "IDW_ME", "IDW_NN"}));
}

// With 「漢字を自動で読む」 off, a run that leaves more than a few kanji silent says so in
// the status bar, once per document.
TEST_F(UnknownWordsTest, SilentKanjiAreToldOncePerDocument) {
    auto message = [&] { return Main()->GetStatusBar()->MessageText(); };
    const QString idle = message();
    CMURMOView* view = NewDocument();
    ASSERT_NE(view, nullptr);
    view->SetWindowText(Sjis("東京都の図書館"));  // six kanji
    SpeakThrough(view);
    EXPECT_TRUE(message().contains(QStringLiteral("漢字 6 文字"))) << message().toStdString();
    EXPECT_TRUE(message().contains(QStringLiteral("漢字を自動で読む")));
    Main()->SetMessageText(QString());
    SpeakThrough(view);
    EXPECT_EQ(message(), idle);  // said once for this document

    CMURMOView* other = NewDocument();
    ASSERT_NE(other, nullptr);
    other->SetWindowText(Sjis("東京の本"));  // three: a few
    SpeakThrough(other);
    EXPECT_EQ(message(), idle);
    ASSERT_TRUE(Send(ID_AUTO_KANJI));
    other->SetWindowText(Sjis("東京都の図書館の本"));
    SpeakThrough(other);
    EXPECT_EQ(message(), idle);  // the option is on: nothing to tell
}

// The list as the user sees it, into MURMO_SHOTS_DIR when that is set.
TEST_F(UnknownWordsTest, Screenshot) {
    const QString folder = qEnvironmentVariable("MURMO_SHOTS_DIR");
    if (folder.isEmpty()) GTEST_SKIP() << "MURMO_SHOTS_DIR is not set";
    QDir().mkpath(folder);
    CMURMOView* view = NewDocument();
    ASSERT_NE(view, nullptr);
    view->SetWindowText(
        Sjis("吾輩は猫である。名前はまだ無い。どこで生れたかとんと見当がつかぬ。"
             "何でも薄暗いじめじめした所でニャーニャー泣いていた事だけは記憶"
             "している。吾輩はここで始めて人間というものを見た。"));
    ASSERT_TRUE(OpenList([&](CUnknownWordsDlg& d) {
        SelectRows(d.Table(), {0, 2, 3});
        QWidget* window = d.GetSafeHwnd();
        window->show();
        for (int i = 0; i < 10; ++i) {
            QApplication::processEvents();
            QThread::msleep(30);
        }
        EXPECT_TRUE(window->grab().save(folder + QStringLiteral("/unknown-words.png")));
        d.PressButton(IDCANCEL);
    }));
}
