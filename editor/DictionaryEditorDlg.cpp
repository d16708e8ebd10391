#include "editor/DictionaryEditorDlg.h"

#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableWidget>
#include <QTimer>
#include <algorithm>
#include <cstring>
#include <string>

#include "core/MessageBox.h"
#include "dictionary/dialogs/DictionaryMessages.h"
#include "framework/Cp932Text.h"
#include "framework/Document.h"
#include "framework/Gui.h"
#include "reading/DictionaryCsv.h"
#include "reading/MorphAnalyzer.h"
#include "resources/ResourceIds.h"
#include "speech/SyllableTable.h"

namespace {

// A CSV of every record is far smaller; a bigger file is no dictionary's.
constexpr qint64 kMaxCsvBytes = 16 * 1024 * 1024;
// Refused lines shown in the import's report; the rest are counted.
constexpr size_t kShownRefusals = 20;

std::string WordOf(const uint8_t* record) {
    return DictionaryFieldText(record + DICTIONARY_WORD_OFFSET, DICTIONARY_WORD_SIZE);
}

std::string ReadingOf(const uint8_t* record) {
    return DictionaryFieldText(record + DICTIONARY_READING_OFFSET, DICTIONARY_READING_SIZE);
}

}  // namespace

CDictionaryEditorDlg::CDictionaryEditorDlg(DictionaryStore& store, SpeechEngine& engine,
                                           const MorphAnalyzer* analyzer, QWidget* parent)
    : CDialog(IDD_DICTIONARY_EDITOR, parent),
      m_store(store),
      m_file(m_ownFile),  // declared before m_file, so it exists here
      m_engine(engine),
      m_analyzer(analyzer) {}

CDictionaryEditorDlg::CDictionaryEditorDlg(DictionaryStore& store, CRetryFile& file,
                                           SpeechEngine& engine, const MorphAnalyzer* analyzer,
                                           QWidget* parent)
    : CDialog(IDD_DICTIONARY_EDITOR, parent),
      m_store(store),
      m_file(file),
      m_engine(engine),
      m_analyzer(analyzer) {}

CDictionaryEditorDlg::~CDictionaryEditorDlg() {
    EndAudition();
}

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
    DictionaryFailures failures;
    m_readable = UpdateDictionary(
        m_file, m_store.path, m_engine.Speed(), *m_opened, [](DictionaryImage&) { return false; },
        failures);
    TellDictionaryFailures(failures);
    if (!m_readable) {
        EndDialog(IDCANCEL);
        return true;
    }
    // The title says which file is edited.
    GetSafeHwnd()->setWindowTitle(
        GetSafeHwnd()->windowTitle() + QStringLiteral(" - ") +
        QFileInfo(QString::fromStdString(m_store.path)).absoluteFilePath());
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
    QObject::connect(m_table, &QTableWidget::itemSelectionChanged, m_table,
                     [this] { UpdateButtons(); });
    m_auditionTimer = std::make_unique<QTimer>();
    m_auditionTimer->setTimerType(Qt::PreciseTimer);
    QObject::connect(m_auditionTimer.get(), &QTimer::timeout, [this] { AuditionTick(); });
    UpdateButtons();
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
    m_table->item(row, kWordColumn)->setText(QStringFromCp932(WordOf(bytes)));
    m_table->item(row, kReadingColumn)->setText(QStringFromCp932(ReadingOf(bytes)));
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
        StoreDictionaryField(raw + DICTIONARY_WORD_OFFSET, DICTIONARY_WORD_SIZE,
                             Cp932FromQString(typed), MAX_WORD_BYTES);
    else
        StoreDictionaryField(raw + DICTIONARY_READING_OFFSET, DICTIONARY_READING_SIZE,
                             Cp932FromQString(typed), MAX_READING_BYTES);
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
    UpdateButtons();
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
    AfxMessageBox(std::string_view("辞書に空きがありません。"), MB_OK | MB_ICONINFORMATION);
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
    UpdateButtons();
}

void CDictionaryEditorDlg::Undo() {
    if (m_undo.empty()) return;
    std::memcpy(m_working->bytes, m_undo.back()->bytes, sizeof m_working->bytes);
    m_undo.pop_back();
    for (int r = 0; r < DICTIONARY_RECORD_COUNT; ++r) ShowRecord(r);
    UpdateButtons();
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
        m_table->item(index.row(), kReadingColumn)->setText(QStringFromCp932(reading));  // commits
    }
}

int CDictionaryEditorDlg::AuditionRecord() const {
    if (m_table == nullptr) return -1;
    const QModelIndexList rows = m_table->selectionModel()->selectedRows();
    if (rows.isEmpty()) return -1;
    // Of several selected rows, the current one, else the first.
    int row = rows.front().row();
    for (const QModelIndex& index : rows)
        if (index.row() == m_table->currentRow()) row = index.row();
    return RecordOfRow(row);
}

void CDictionaryEditorDlg::UpdateButtons() {
    const int record = AuditionRecord();
    const bool speakable = record >= 0 && HasSpeakableMora(ReadingOf(m_working->Record(record)));
    if (QWidget* button = GetDlgItem(IDC_DICT_AUDITION)) button->setEnabled(speakable);
}

void CDictionaryEditorDlg::Audition() {
    const int record = AuditionRecord();
    if (record < 0 || !m_auditionTimer) return;
    const std::string reading = ReadingOf(m_working->Record(record));
    if (!HasSpeakableMora(reading)) return;
    // The reading goes through the conversion as any text does, so it sounds as the word
    // reads; the engine ends another window's run first, or restarts this one.
    const int32_t interval = m_engine.Speak(this, reading.data(), reading.size());
    m_engine.PrepareOutput();
    m_auditionTimer->start(interval);
}

void CDictionaryEditorDlg::AuditionTick() {
    if (!m_auditionTimer) return;
    if (m_engine.CurrentStepper() != this) {
        m_auditionTimer->stop();
        return;
    }
    m_engine.Tick();  // at the end of the run the engine ends the timer (EndStepping)
}

int CDictionaryEditorDlg::AuditionIntervalMs() const {
    return m_auditionTimer && m_auditionTimer->isActive() ? m_auditionTimer->interval() : -1;
}

void CDictionaryEditorDlg::EndStepping() {
    m_auditionTimer->stop();
}

void CDictionaryEditorDlg::EndAudition() {
    if (m_auditionTimer) m_auditionTimer->stop();
    if (m_engine.CurrentStepper() != this) return;
    // No tick of this window comes any more: the run is stopped and the engine forgets
    // the timer, so that the next speak command starts afresh.
    m_engine.Stop();
    m_engine.Forget(*this);
}

namespace {

// The bytes of the file at path, or false after telling why it cannot be read.
bool ReadCsvFile(const QString& path, QByteArray* bytes) {
    const QFileInfo info(path);
    unsigned error = 0;
    if (!info.exists())
        error =
            QFileInfo(info.absolutePath()).isDir() ? AFX_IDP_FILE_NOT_FOUND : AFX_IDP_FILE_BAD_PATH;
    else if (!info.isFile() || !info.isReadable())
        error = AFX_IDP_FILE_ACCESS_DENIED;  // a folder or a device is no CSV
    else if (info.size() > kMaxCsvBytes)
        error = AFX_IDP_FILE_TOO_LARGE;
    QFile file(path);
    if (error == 0 && !file.open(QIODevice::ReadOnly)) error = AFX_IDP_FILE_GENERIC;
    if (error == 0) {
        *bytes = file.read(kMaxCsvBytes + 1);
        if (file.error() != QFileDevice::NoError)
            error = AFX_IDP_FILE_GENERIC;
        else if (bytes->size() > kMaxCsvBytes)
            error = AFX_IDP_FILE_TOO_LARGE;
    }
    if (error != 0) CDocument::ReportFileError(error, path);
    return error == 0;
}

}  // namespace

void CDictionaryEditorDlg::ImportCsv() {
    const QString path =
        AfxPromptFileName(true, QString(), AfxString(IDS_CSV_FILTER), QStringLiteral("csv"));
    if (path.isEmpty()) return;
    QByteArray csv;
    if (!ReadCsvFile(path, &csv)) return;
    const CsvImport parsed = ParseDictionaryCsv(
        std::string_view(csv.constData(), static_cast<size_t>(csv.size())), *m_working);
    PushUndo();
    const RegisterResult result = PlaceWords(*m_working, parsed.entries);
    if (result.registered == 0) m_undo.pop_back();  // nothing to undo
    for (int r = 0; r < DICTIONARY_RECORD_COUNT; ++r) ShowRecord(r);
    UpdateButtons();

    // The report as the terminal's import gives it, the refused lines named by the file.
    const std::string source = QFileInfo(path).fileName().toStdString();
    std::string report;
    for (size_t i = 0; i < parsed.refused.size() && i < kShownRefusals; ++i)
        report += DescribeCsvRefusal(source, parsed.refused[i]) + "\n";
    if (parsed.refused.size() > kShownRefusals)
        report +=
            "ほか " + std::to_string(parsed.refused.size() - kShownRefusals) + " 行を断りました\n";
    const std::vector<std::string> summary = DescribeCsvImportResult(parsed, result);
    for (const std::string& line : summary) report += line + "\n";
    if (result.registered > 0) report += "「保存」で辞書ファイルに書き込みます。";
    Tell(QString::fromStdString(summary.back()));
    const bool complete = parsed.refused.empty() && result.withoutRoom == 0;
    AfxMessageBox(report, MB_OK | (complete ? MB_ICONINFORMATION : MB_ICONEXCLAMATION));
}

void CDictionaryEditorDlg::ExportCsv() {
    const CsvEncoding encoding =
        IsDlgButtonChecked(IDC_DICT_EXPORT_CP932) ? CsvEncoding::Cp932 : CsvEncoding::Utf8;
    const QString path = AfxPromptFileName(false, QStringLiteral("MURM.csv"),
                                           AfxString(IDS_CSV_FILTER), QStringLiteral("csv"));
    if (path.isEmpty()) return;
    // The entries as the table shows them, saved or not.
    const std::string csv = ExportDictionaryCsv(*m_working, encoding);
    if (!CDocument::SaveFileWhole(path, csv.data(), static_cast<qint64>(csv.size()))) return;
    Tell(QStringLiteral("%1 語を %2 に書き出しました")
             .arg(std::count(csv.begin(), csv.end(), '\n'))
             .arg(QFileInfo(path).fileName()));
}

void CDictionaryEditorDlg::OnCommand(unsigned id) {
    if (m_table == nullptr) return;
    if (id == IDC_DICT_ADD) Add();
    if (id == IDC_DICT_DELETE) DeleteSelected();
    if (id == IDC_DICT_UNDO) Undo();
    if (id == IDC_DICT_SUGGEST) SuggestForSelected();
    if (id == IDC_DICT_AUDITION) Audition();
    if (id == IDC_DICT_IMPORT) ImportCsv();
    if (id == IDC_DICT_EXPORT) ExportCsv();
}

void CDictionaryEditorDlg::OnCancel() {
    EndAudition();
    CDialog::OnCancel();
}

void CDictionaryEditorDlg::OnOK() {
    // The file read again under the lock and only the records this editor changed put in,
    // so that what other copies wrote to other records or the speed stays.
    DictionaryFailures failures;
    DictionaryFileAccess access(m_file, m_store.path, failures);
    const DictionaryImage fresh = FreshImage(m_engine.Speed());
    const bool saved = access.Open(fresh) &&
                       SaveChangedRecords(
                           access, fresh, *m_opened, *m_working,
                           [] {
                               return AfxMessageBox(std::string_view(kDictionaryChangedElsewhere),
                                                    MB_YESNO | MB_ICONQUESTION) == IDYES;
                           },
                           [](DictionaryImage&) {}) == SaveOutcome::kSaved;
    access.Close();
    TellDictionaryFailures(failures);
    if (!saved) return;
    EndAudition();
    CDialog::OnOK();
}
