/*
 * Lists the words a document could not have read and registers the ones the user selects.
 * OnInitDialog builds one table row for each element of m_words, in the same order, and nothing
 * here sorts the table, so a row number is also the index of its word. OnOK relies on that: it
 * takes the word from m_words and only the reading from the cell. RegisterWords does the file work
 * and leaves its counts in m_result, from which Report works out the names to show.
 */
#include "dictionary_dialogs/UnknownWordsDlg.h"

#include <QHeaderView>
#include <QTableWidget>
#include <algorithm>
#include <string>

#include "core/Cp932.h"
#include "core/MessageBox.h"
#include "dictionary_dialogs/DictionaryEditorDlg.h"
#include "dictionary_dialogs/DictionaryMessages.h"
#include "framework/Cp932Text.h"
#include "resources/ResourceIds.h"

namespace {

constexpr char kNoneSelected[] = "登録する語を一覧から選んでください。";

}  // namespace

CUnknownWordsDlg::CUnknownWordsDlg(DictionaryStore& store, std::vector<UnknownWord> words,
                                   bool suggestions, QWidget* parent)
    : CDialog(IDD_UNKNOWN_WORDS, parent),
      m_store(store),
      m_file(m_ownFile),  // declared before m_file, so it exists here
      m_words(std::move(words)),
      m_suggestions(suggestions) {}

// Binds m_file to the caller's object, which therefore has to outlive the dialog; m_ownFile then
// stays unused.
CUnknownWordsDlg::CUnknownWordsDlg(DictionaryStore& store, CRetryFile& file,
                                   std::vector<UnknownWord> words, bool suggestions,
                                   QWidget* parent)
    : CDialog(IDD_UNKNOWN_WORDS, parent),
      m_store(store),
      m_file(file),
      m_words(std::move(words)),
      m_suggestions(suggestions) {}

bool CUnknownWordsDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // Clears what an earlier showing left, so that a cancelled dialog does not report old
    // registrations to the caller.
    m_result = {};
    QString summary = m_words.empty() ? QStringLiteral("未登録語はありません。")
                                      : QStringLiteral("未登録語 %1 語").arg(m_words.size());
    if (!m_suggestions) summary += QStringLiteral(" (読みの候補はありません)");
    SetDlgItemText(IDC_UNKNOWN_SUMMARY, summary);

    // The list takes the place of its frame in the template.
    QWidget* frame = GetDlgItem(IDC_UNKNOWN_LIST);
    // The dialog's window is the parent and owns the table, so there is no delete here. With no
    // words it has zero rows, and OnOK then finds nothing selected.
    m_table = new QTableWidget(static_cast<int>(m_words.size()), 3, GetSafeHwnd());
    if (frame != nullptr) {
        m_table->setGeometry(frame->geometry());
        frame->hide();
    }
    m_table->setHorizontalHeaderLabels(
        {QStringLiteral("語"), QStringLiteral("回数"), QStringLiteral("読み (半角カナ)")});
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);
    for (int row = 0; row < static_cast<int>(m_words.size()); ++row) {
        const UnknownWord& w = m_words[static_cast<size_t>(row)];
        auto* word = new QTableWidgetItem(QStringFromCp932(w.word));
        // OnOK takes the word from m_words and ignores this cell, so an edit here would be lost;
        // only the reading can be changed.
        word->setFlags(word->flags() & ~Qt::ItemIsEditable);
        auto* count = new QTableWidgetItem(QString::number(w.count));
        count->setFlags(count->flags() & ~Qt::ItemIsEditable);
        count->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_table->setItem(row, kWordColumn, word);
        m_table->setItem(row, kCountColumn, count);
        m_table->setItem(row, kReadingColumn, new QTableWidgetItem(QStringFromCp932(w.reading)));
    }
    m_table->resizeColumnsToContents();
    m_table->show();
    m_table->setFocus();
    return true;
}

void CUnknownWordsDlg::OnOK() {
    std::vector<int> rows;
    for (const QModelIndex& index : m_table->selectionModel()->selectedRows())
        rows.push_back(index.row());
    // Without a selection the dialog stays open, and m_result is left as it was.
    if (rows.empty()) {
        AfxMessageBox(kNoneSelected, MB_OK | MB_ICONINFORMATION);
        return;
    }
    // The selection model need not give rows in list order. Sorted, words nearer the top of the
    // list come first in the entries, and Report names them in that order too.
    std::sort(rows.begin(), rows.end());
    std::vector<WordEntry> entries;
    for (int row : rows) {
        // The word as found (its bytes), the reading as the user left it.
        const QTableWidgetItem* reading = m_table->item(row, kReadingColumn);
        // A reading typed in kana is turned into half-width katakana.
        entries.push_back({m_words[static_cast<size_t>(row)].word,
                           reading != nullptr ? HalfWidthReading(Cp932FromQString(reading->text()))
                                              : std::string()});
    }
    m_result = RegisterWords(m_file, m_store.path, m_newFileSpeed, entries);
    TellDictionaryFailures(m_result.failures);
    // What became of the selected words, before the list closes (a failure to read or
    // write has been told already).
    if (m_result.written || m_result.withoutReading + m_result.withoutRoom > 0)
        AfxMessageBox(Report(entries), MB_OK | MB_ICONINFORMATION);
    CDialog::OnOK();
}

// Rebuilds the names from the entries, since m_result is read here only for counts. It needs the
// same entries, in the same order, that were passed to RegisterWords.
std::string CUnknownWordsDlg::Report(const std::vector<WordEntry>& entries) const {
    // The words whose reading cleans to nothing were skipped; of the others, those after
    // the registered ones found no free record.
    std::string unread, unplaced;
    // Counts the usable entries passed so far. With entries A (no reading), B and C and one word
    // registered, A goes to unread, B is number 0 and counts as registered, and C is number 1, not
    // below 1, so it goes to unplaced.
    int placed = 0;
    for (const WordEntry& entry : entries) {
        uint8_t raw[DICTIONARY_RECORD_SIZE] = {}, cleaned[DICTIONARY_RECORD_SIZE] = {};
        // The entry is stored and cleaned as a record first, because a reading that looks filled
        // in can still clean to nothing.
        StoreDictionaryField(raw + DICTIONARY_WORD_OFFSET, DICTIONARY_WORD_SIZE, entry.word,
                             MAX_WORD_BYTES);
        StoreDictionaryField(raw + DICTIONARY_READING_OFFSET, DICTIONARY_READING_SIZE,
                             entry.reading, MAX_READING_BYTES);
        CleanDictionaryRecord(raw, cleaned);
        const std::string name = "「" + cp932::FromCp932ToUtf8(entry.word) + "」";
        // A record with either field empty is listed here and does not advance placed; otherwise
        // the names after it would shift.
        if (cleaned[DICTIONARY_WORD_OFFSET] == 0 || cleaned[DICTIONARY_READING_OFFSET] == 0)
            unread += (unread.empty() ? "" : "、") + name;
        else if (placed++ >= m_result.registered)
            unplaced += (unplaced.empty() ? "" : "、") + name;
    }
    std::string report = std::to_string(m_result.registered) + " 語を辞書に登録しました。";
    if (m_result.withoutReading > 0)
        report += "\n読みがないため登録しなかった語 (" + std::to_string(m_result.withoutReading) +
                  "): " + unread;
    if (m_result.withoutRoom > 0)
        report += "\n辞書に空きがないため登録できなかった語 (" +
                  std::to_string(m_result.withoutRoom) + "): " + unplaced;
    return report;
}
