#include "editor/UnknownWordsDlg.h"

#include <QHeaderView>
#include <QTableWidget>
#include <algorithm>
#include <string>

#include "core/MessageBox.h"
#include "dictionary/dialogs/DictionaryMessages.h"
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
    m_result = {};
    QString summary = m_words.empty() ? QStringLiteral("未登録語はありません。")
                                      : QStringLiteral("未登録語 %1 語").arg(m_words.size());
    if (!m_suggestions) summary += QStringLiteral(" (読みの候補はありません)");
    SetDlgItemText(IDC_UNKNOWN_SUMMARY, summary);

    // The list takes the place of its frame in the template.
    QWidget* frame = GetDlgItem(IDC_UNKNOWN_LIST);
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
    if (rows.empty()) {
        AfxMessageBox(kNoneSelected, MB_OK | MB_ICONINFORMATION);
        return;
    }
    std::sort(rows.begin(), rows.end());
    std::vector<WordEntry> entries;
    for (int row : rows) {
        // The word as found (its bytes), the reading as the user left it.
        const QTableWidgetItem* reading = m_table->item(row, kReadingColumn);
        entries.push_back({m_words[static_cast<size_t>(row)].word,
                           reading != nullptr ? Cp932FromQString(reading->text()) : std::string()});
    }
    m_result = RegisterWords(m_file, m_store.path, m_newFileSpeed, entries);
    TellDictionaryFailures(m_result.failures);
    if (m_result.withoutReading > 0)
        AfxMessageBox(
            "読みのない " + std::to_string(m_result.withoutReading) + " 語は登録しませんでした。",
            MB_OK | MB_ICONINFORMATION);
    if (m_result.withoutRoom > 0)
        AfxMessageBox("辞書に空きがないため、" + std::to_string(m_result.withoutRoom) +
                          " 語を登録できませんでした。",
                      MB_OK | MB_ICONEXCLAMATION);
    CDialog::OnOK();
}
