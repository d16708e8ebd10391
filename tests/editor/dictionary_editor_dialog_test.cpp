// 「辞書の編集」: every record in one table with its state, edits cleaned on commit and
// said, add, delete, undo, search, sorting, suggested readings, and saving with the
// stored speed, asking first when another copy changed the file.
#include <QApplication>
#include <QDir>
#include <QLineEdit>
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
#include "editor/DictionaryEditorDlg.h"
#include "framework/Dialog.h"
#include "resources/ResourceIds.h"

namespace {

using Bytes = std::vector<uint8_t>;

std::string Cp932(const char* utf8) {
    return cp932::FromUtf8ToCp932(utf8);
}

class DictionaryEditorTest : public DictionaryFileFixture {
protected:
    // Runs the editor with body answering it; returns DoModal's result.
    int Edit(const std::function<void(CDictionaryEditorDlg&)>& body) {
        CDictionaryEditorDlg dialog(*m_dictionary, &m_analyzer.Get(), nullptr);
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
};

}  // namespace

TEST_F(DictionaryEditorTest, EditsAreCleanedAndSavedWithTheStoredSpeed) {
    WriteDictionary({{0, "山", "ﾔﾏ"}, {1, "川", ""}, {2, "", "ｿﾗ"}, {3, "紙", "ｰｰ"}}, 345);
    m_engine->Settings().speed = 1000;
    const int result = Edit([&](CDictionaryEditorDlg& d) {
        ASSERT_EQ(d.Table()->rowCount(), DICTIONARY_RECORD_COUNT);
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

TEST_F(DictionaryEditorTest, AFileChangedSinceOpeningIsOnlyOverwrittenWhenTheUserSaysSo) {
    for (int answer : {IDNO, IDYES}) {
        SCOPED_TRACE(answer);
        WriteDictionary({{0, "山", "ﾔﾏ"}}, 200);
        m_messages.shown.clear();
        m_messages.answer = answer;
        Edit([&](CDictionaryEditorDlg& d) {
            Type(d, 1, CDictionaryEditorDlg::kWordColumn, "雪");
            Type(d, 1, CDictionaryEditorDlg::kReadingColumn, "ﾕｷ");
            WriteDictionary({{0, "海", "ｳﾐ"}}, 300);  // another copy saves meanwhile
            d.PressButton(IDOK);
            EXPECT_EQ(d.IsEnded(), answer == IDYES);
            if (!d.IsEnded()) d.PressButton(IDCANCEL);
        });
        ASSERT_EQ(m_messages.shown.size(), 1u);
        EXPECT_NE(m_messages.shown[0].text.find("上書きしますか"), std::string::npos);
        const Bytes file = FileBytes();
        if (answer == IDNO) {
            EXPECT_EQ(file[0], static_cast<uint8_t>(Cp932("海")[0]));
        } else {
            EXPECT_EQ(file[0], static_cast<uint8_t>(Cp932("山")[0]));
            EXPECT_EQ(file[DICTIONARY_RECORD_SIZE], static_cast<uint8_t>(Cp932("雪")[0]));
            EXPECT_EQ(file[DICTIONARY_SPEED_OFFSET], 200);  // the speed found on opening
        }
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
