#include "editor/DictionaryEditorDlg.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QTableWidget>
#include <algorithm>
#include <cstring>
#include <string>

#include "core/Cp932.h"
#include "core/MessageBox.h"
#include "reading/MorphAnalyzer.h"
#include "resources/ResourceIds.h"
#include "speech/SyllableTable.h"

namespace {

constexpr char kChangedElsewhere[] =
    "辞書ファイルは、この編集を開いた後にほかで書き換えられています。上書きしますか？";

QString FromCp932(const std::string& bytes) {
    const std::u16string text = cp932::Decode(bytes);
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

std::string ToCp932(const QString& text) {
    return cp932::Encode(
        std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), text.size()));
}

std::string WordOf(const uint8_t* record) {
    return DictionaryFieldText(record + DICTIONARY_WORD_OFFSET, DICTIONARY_WORD_SIZE);
}

std::string ReadingOf(const uint8_t* record) {
    return DictionaryFieldText(record + DICTIONARY_READING_OFFSET, DICTIONARY_READING_SIZE);
}

}  // namespace

CDictionaryEditorDlg::CDictionaryEditorDlg(DictionaryStore& store, const MorphAnalyzer* analyzer,
                                           QWidget* parent)
    : CDialog(IDD_DICTIONARY_EDITOR, parent),
      m_store(store),
      m_file(m_ownFile),  // declared before m_file, so it exists here
      m_analyzer(analyzer) {}

CDictionaryEditorDlg::CDictionaryEditorDlg(DictionaryStore& store, CRetryFile& file,
                                           const MorphAnalyzer* analyzer, QWidget* parent)
    : CDialog(IDD_DICTIONARY_EDITOR, parent), m_store(store), m_file(file), m_analyzer(analyzer) {}

const char* CDictionaryEditorDlg::StateOf(const uint8_t* record) {
    const std::string word = WordOf(record), reading = ReadingOf(record);
    if (word.empty() && reading.empty()) return "";
    if (word.empty()) return "読まない: 語がない";
    if (reading.empty()) return "読まない: 読みがない";
    if (!HasSpeakableMora(reading)) return "読まない: しゃべれる音がない";
    return "読む";
}

bool CDictionaryEditorDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_undo.clear();
    m_readable = OpenDictionaryImage(m_store, m_file, *m_opened);
    if (!m_readable) {
        EndDialog(IDCANCEL);
        return true;
    }
    m_file.CloseFile();  // opened again to save
    std::memcpy(m_working->bytes, m_opened->bytes, sizeof m_working->bytes);

    QWidget* frame = GetDlgItem(IDC_DICT_LIST);
    m_table = new QTableWidget(DICTIONARY_RECORD_COUNT, 4, GetSafeHwnd());
    if (frame != nullptr) {
        m_table->setGeometry(frame->geometry());
        frame->hide();
    }
    m_table->setHorizontalHeaderLabels({QStringLiteral("行"), QStringLiteral("語"),
                                        QStringLiteral("読み"), QStringLiteral("状態")});
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);
    FillTable();
    m_table->setSortingEnabled(true);
    m_table->sortByColumn(kRecordColumn, Qt::AscendingOrder);
    m_table->show();
    QObject::connect(m_table, &QTableWidget::itemChanged, m_table, [this](QTableWidgetItem* item) {
        if (!m_filling) Commit(item->row(), item->column());
    });
    if (auto* search = GetDlgItemAs<QLineEdit>(IDC_DICT_SEARCH))
        QObject::connect(search, &QLineEdit::textChanged, search,
                         [this](const QString& text) { Search(text); });
    return true;
}

void CDictionaryEditorDlg::FillTable() {
    m_filling = true;
    const bool sorting = m_table->isSortingEnabled();
    m_table->setSortingEnabled(false);
    for (int r = 0; r < DICTIONARY_RECORD_COUNT; ++r) {
        auto* number = new QTableWidgetItem;
        number->setData(Qt::DisplayRole, r + 1);
        number->setData(Qt::UserRole, r);
        number->setFlags(number->flags() & ~Qt::ItemIsEditable);
        m_table->setItem(r, kRecordColumn, number);
        m_table->setItem(r, kWordColumn, new QTableWidgetItem);
        m_table->setItem(r, kReadingColumn, new QTableWidgetItem);
        auto* state = new QTableWidgetItem;
        state->setFlags(state->flags() & ~Qt::ItemIsEditable);
        m_table->setItem(r, kStateColumn, state);
        ShowRecord(r);
    }
    m_table->setSortingEnabled(sorting);
    m_filling = false;
}

int CDictionaryEditorDlg::RecordOfRow(int row) const {
    const QTableWidgetItem* item = m_table->item(row, kRecordColumn);
    return item != nullptr ? item->data(Qt::UserRole).toInt() : -1;
}

int CDictionaryEditorDlg::RowOf(int record) const {
    for (int row = 0; row < m_table->rowCount(); ++row)
        if (RecordOfRow(row) == record) return row;
    return -1;
}

void CDictionaryEditorDlg::ShowRecord(int record) {
    const int row = RowOf(record);
    if (row < 0) return;
    const bool filling = m_filling;
    m_filling = true;
    const uint8_t* bytes = m_working->Record(record);
    m_table->item(row, kWordColumn)->setText(FromCp932(WordOf(bytes)));
    m_table->item(row, kReadingColumn)->setText(FromCp932(ReadingOf(bytes)));
    m_table->item(row, kStateColumn)->setText(QString::fromUtf8(StateOf(bytes)));
    m_filling = filling;
}

void CDictionaryEditorDlg::Tell(const QString& text) {
    SetDlgItemText(IDC_DICT_STATUS, text);
}

void CDictionaryEditorDlg::PushUndo() {
    auto copy = std::make_unique<DictionaryImage>();
    std::memcpy(copy->bytes, m_working->bytes, sizeof copy->bytes);
    m_undo.push_back(std::move(copy));
}

void CDictionaryEditorDlg::Commit(int row, int column) {
    const int record = RecordOfRow(row);
    if (record < 0 || (column != kWordColumn && column != kReadingColumn)) return;
    const QString typed = m_table->item(row, column)->text();
    PushUndo();
    // Stored as a row of the registration dialog, then cleaned as 登 録 cleans it.
    uint8_t* bytes = m_working->Record(record);
    uint8_t raw[DICTIONARY_RECORD_SIZE] = {};
    std::memcpy(raw, bytes, DICTIONARY_SPEED_OFFSET);
    if (column == kWordColumn)
        StoreDictionaryField(raw + DICTIONARY_WORD_OFFSET, DICTIONARY_WORD_SIZE, ToCp932(typed),
                             MAX_WORD_BYTES);
    else
        StoreDictionaryField(raw + DICTIONARY_READING_OFFSET, DICTIONARY_READING_SIZE,
                             ToCp932(typed), MAX_READING_BYTES);
    uint8_t cleaned[DICTIONARY_RECORD_SIZE] = {};
    CleanDictionaryRecord(raw, cleaned);
    std::memcpy(bytes, cleaned, DICTIONARY_SPEED_OFFSET);  // record 0 keeps its speed
    ShowRecord(record);
    const QString kept = m_table->item(RowOf(record), column)->text();
    if (kept != typed)
        Tell(QStringLiteral(
                 "%1 行: 「%2」は「%3」として入れました (語は 8 バイト、読みは半角カナ 20 "
                 "バイトまで。空白、全角文字、数字と英字は読みに入りません)")
                 .arg(record + 1)
                 .arg(typed, kept));
    else
        Tell(QString());
}

void CDictionaryEditorDlg::Search(const QString& text) {
    for (int row = 0; row < m_table->rowCount(); ++row) {
        const bool match = text.isEmpty() ||
                           m_table->item(row, kWordColumn)->text().contains(text) ||
                           m_table->item(row, kReadingColumn)->text().contains(text);
        m_table->setRowHidden(row, !match);
    }
}

void CDictionaryEditorDlg::Add() {
    for (int r = 0; r < DICTIONARY_RECORD_COUNT; ++r) {
        if (!WordOf(m_working->Record(r)).empty() || !ReadingOf(m_working->Record(r)).empty())
            continue;
        const int row = RowOf(r);
        m_table->setRowHidden(row, false);
        m_table->setCurrentCell(row, kWordColumn);
        m_table->scrollToItem(m_table->item(row, kWordColumn));
        m_table->editItem(m_table->item(row, kWordColumn));
        return;
    }
    AfxMessageBox("辞書に空きがありません。", MB_OK | MB_ICONINFORMATION);
}

void CDictionaryEditorDlg::DeleteSelected() {
    const QModelIndexList rows = m_table->selectionModel()->selectedRows();
    if (rows.isEmpty()) return;
    PushUndo();
    for (const QModelIndex& index : rows) {
        const int record = RecordOfRow(index.row());
        std::memset(m_working->Record(record), 0, DICTIONARY_SPEED_OFFSET);
        ShowRecord(record);
    }
}

void CDictionaryEditorDlg::Undo() {
    if (m_undo.empty()) return;
    std::memcpy(m_working->bytes, m_undo.back()->bytes, sizeof m_working->bytes);
    m_undo.pop_back();
    for (int r = 0; r < DICTIONARY_RECORD_COUNT; ++r) ShowRecord(r);
}

void CDictionaryEditorDlg::SuggestForSelected() {
    if (m_analyzer == nullptr || !m_analyzer->Available()) {
        Tell(QStringLiteral("読みの候補はありません (MeCab を使えません)"));
        return;
    }
    for (const QModelIndex& index : m_table->selectionModel()->selectedRows()) {
        const int record = RecordOfRow(index.row());
        const std::string word = WordOf(m_working->Record(record));
        if (word.empty() || !ReadingOf(m_working->Record(record)).empty()) continue;
        std::string reading;
        bool complete = true;
        for (const MorphToken& token : m_analyzer->Tokenize(word)) {
            complete = complete && !token.reading.empty();
            reading += token.reading;
        }
        if (!complete || reading.empty()) continue;
        m_table->item(index.row(), kReadingColumn)->setText(FromCp932(reading));  // commits
    }
}

void CDictionaryEditorDlg::OnCommand(unsigned id) {
    if (id == IDC_DICT_ADD) Add();
    if (id == IDC_DICT_DELETE) DeleteSelected();
    if (id == IDC_DICT_UNDO) Undo();
    if (id == IDC_DICT_SUGGEST) SuggestForSelected();
}

void CDictionaryEditorDlg::OnOK() {
    auto current = std::make_unique<DictionaryImage>();
    if (!OpenDictionaryImage(m_store, m_file, *current)) return;
    if (std::memcmp(current->bytes, m_opened->bytes, sizeof current->bytes) != 0 &&
        AfxMessageBox(kChangedElsewhere, MB_YESNO | MB_ICONQUESTION) != IDYES) {
        m_file.CloseFile();
        return;
    }
    // The speed as it was when the editor opened, as the registration dialog writes it.
    m_working->SetSpeed(m_opened->Speed());
    if (m_file.WriteRecord(m_working->bytes, DICTIONARY_FILE_SIZE, 0, LOCK_AROUND) != 0) {
        AfxMessageBox(kDictionaryCannotWrite, MB_OK | MB_ICONSTOP);
        m_file.CloseFile();
        return;
    }
    m_file.CloseFile();
    CDialog::OnOK();
}
