#include "dictionary_dialogs/DictionaryEditorDlg.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QUndoStack>
#include <algorithm>
#include <cstring>
#include <string>

#include "core/MessageBox.h"
#include "dictionary_dialogs/DictionaryFilterModel.h"
#include "dictionary_dialogs/DictionaryMessages.h"
#include "dictionary_dialogs/EventHook.h"
#include "framework/Cp932Text.h"
#include "framework/Document.h"
#include "framework/Gui.h"
#include "reading/DictionaryCsv.h"
#include "reading/MorphAnalyzer.h"
#include "resources/ResourceIds.h"
#include "speech/SyllableTable.h"

namespace {

constexpr char kSaveChanges[] = "変更を保存しますか?";

// A CSV of every record is far smaller; a bigger file is no dictionary's.
constexpr qint64 kMaxCsvBytes = 16 * 1024 * 1024;
// Refused lines shown in the import's report; the rest are counted.
constexpr size_t kShownRefusals = 20;

std::string WordOf(const uint8_t* record) {
    return DictionaryTableModel::WordOf(record);
}

std::string ReadingOf(const uint8_t* record) {
    return DictionaryTableModel::ReadingOf(record);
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
    m_audition.End();
    if (m_quitHook) qApp->removeEventFilter(m_quitHook.get());
}

bool CDictionaryEditorDlg::OnInitDialog() {
    CDialog::OnInitDialog();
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
    std::memcpy(m_saved->bytes, m_opened->bytes, sizeof m_saved->bytes);
    m_closing = false;

    QDialog* window = GetSafeHwnd();
    QWidget* frame = GetDlgItem(IDC_DICT_LIST);
    m_table = new QTableView(window);
    m_undo = new QUndoStack(m_table);
    m_model = new DictionaryTableModel(m_undo, m_table);
    m_model->SetRecords(*m_opened);
    m_filter = new DictionaryFilterModel(m_table);
    m_filter->setSourceModel(m_model);
    m_table->setModel(m_filter);
    // A screen reader names the table by the window. Tab reaches it from the search box,
    // before the buttons under it, and leaves it again: the arrow keys move between cells.
    m_table->setAccessibleName(QStringLiteral("辞書の編集"));
    m_table->setTabKeyNavigation(false);
    if (QWidget* search = GetDlgItem(IDC_DICT_SEARCH)) QWidget::setTabOrder(search, m_table);
    if (frame != nullptr) {
        m_tablePlace = frame->geometry();
        frame->hide();
    }
    m_baseSize = window->size();
    m_placed.clear();
    for (const DialogControl& control : Controls())
        if (control.widget != frame)
            m_placed.emplace_back(control.widget, control.widget->geometry());
    if (auto* note = GetDlgItemAs<QLabel>(IDC_DICT_STATUS)) note->setWordWrap(true);
    // Resizable: the table takes the room.
    window->setMinimumSize(m_baseSize);
    window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    window->setSizeGripEnabled(true);
    auto* hook = new EventHook(
        [this](QObject*, QEvent* event) {
            if (event->type() == QEvent::Resize) Layout();
            // Escape stops 試聴 before it closes the window.
            if (event->type() == QEvent::KeyPress &&
                static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && IsAuditioning()) {
                m_audition.End();
                return true;
            }
            return false;
        },
        window);
    window->installEventFilter(hook);
    // The program asked to end while the editor is open: the changes are asked about
    // first, and キャンセル keeps the program running.
    m_quitHook = std::make_unique<EventHook>([this](QObject* watched, QEvent* event) {
        if (watched != qApp || event->type() != QEvent::Quit || m_closing || IsEnded())
            return false;
        if (!MayClose()) {
            event->ignore();
            return true;
        }
        m_audition.End();
        return false;
    });
    qApp->installEventFilter(m_quitHook.get());
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setSortingEnabled(true);
    m_table->sortByColumn(DictionaryTableModel::kRecordColumn, Qt::AscendingOrder);
    Layout();
    m_table->show();
    QObject::connect(m_model, &DictionaryTableModel::cellCommitted, m_table,
                     [this](int record, int column, const QString& typed, const QString& dropped) {
                         TellCommit(record, column, typed, dropped);
                     });
    // 試聴 follows the selected row's reading, however it changed.
    QObject::connect(m_model, &QAbstractItemModel::dataChanged, m_table,
                     [this] { UpdateButtons(); });
    if (auto* search = GetDlgItemAs<QLineEdit>(IDC_DICT_SEARCH))
        QObject::connect(search, &QLineEdit::textChanged, search,
                         [this](const QString& text) { Search(text); });
    QObject::connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, m_table,
                     [this] { UpdateButtons(); });
    m_auditionTimer = std::make_unique<QTimer>();
    m_auditionTimer->setTimerType(Qt::PreciseTimer);
    QObject::connect(m_auditionTimer.get(), &QTimer::timeout, [this] { AuditionTick(); });
    UpdateButtons();
    return true;
}

int CDictionaryEditorDlg::RecordOfRow(int row) const {
    return m_filter->mapToSource(m_filter->index(row, 0)).row();
}

int CDictionaryEditorDlg::RowOf(int record) const {
    if (m_model == nullptr) return -1;
    return m_filter->mapFromSource(m_model->index(record, 0)).row();
}

std::vector<int> CDictionaryEditorDlg::SelectedRecords() const {
    std::vector<int> records;
    for (const QModelIndex& index : m_table->selectionModel()->selectedRows())
        records.push_back(RecordOfRow(index.row()));
    std::sort(records.begin(), records.end());
    return records;
}

void CDictionaryEditorDlg::Tell(const QString& text) {
    SetDlgItemText(IDC_DICT_STATUS, text);
    Layout();
}

void CDictionaryEditorDlg::Layout() {
    QDialog* window = GetSafeHwnd();
    if (m_table == nullptr || window == nullptr) return;
    const int grownX = window->width() - m_baseSize.width();
    const int grownY = window->height() - m_baseSize.height();
    // The note wraps within its width; what it needs beyond its line comes off the table.
    QWidget* noteWidget = GetDlgItem(IDC_DICT_STATUS);
    int noteExtra = 0;
    for (const auto& [widget, place] : m_placed)
        if (widget == noteWidget && !static_cast<QLabel*>(widget)->text().isEmpty())
            noteExtra =
                std::max(0, static_cast<QLabel*>(widget)->heightForWidth(place.width() + grownX) -
                                place.height());
    noteExtra = std::min(noteExtra, m_tablePlace.height() + grownY - m_tablePlace.height() / 3);
    for (const auto& [widget, place] : m_placed) {
        QRect r = place;
        if (widget == noteWidget) {
            r.setWidth(place.width() + grownX);
            r.moveTop(place.top() + grownY - noteExtra);
            r.setHeight(place.height() + noteExtra);
        } else if (place.top() < m_tablePlace.top()) {
            if (dynamic_cast<QLineEdit*>(widget)) r.setWidth(place.width() + grownX);
        } else {
            r.moveTop(place.top() + grownY);
            // 保存 and 閉じる keep to the right edge.
            if (widget == GetDlgItem(IDOK) || widget == GetDlgItem(IDCANCEL))
                r.moveLeft(place.left() + grownX);
        }
        widget->setGeometry(r);
    }
    m_table->setGeometry(m_tablePlace.adjusted(0, 0, grownX, grownY - noteExtra));
}

void CDictionaryEditorDlg::TellCommit(int record, int column, const QString& typed,
                                      const QString& dropped) {
    const uint8_t* bytes = m_model->Records().Record(record);
    const QString kept = QStringFromCp932(
        column == DictionaryTableModel::kWordColumn ? WordOf(bytes) : ReadingOf(bytes));
    if (!dropped.isEmpty())
        Tell(QStringLiteral("%1 行: 「%2」は %3 を除いて「%4」として入れました (%5)")
                 .arg(record + 1)
                 .arg(typed, dropped, kept,
                      column == DictionaryTableModel::kWordColumn
                          ? QStringLiteral("語は 8 バイトまでで、空白は入りません")
                          : QStringLiteral("読みは半角カナ 20 バイトまでで、空白、漢字などの"
                                           "全角文字、数字と英字は入りません")));
    else if (kept != typed)
        Tell(QStringLiteral("%1 行: 「%2」は「%3」として入れました")
                 .arg(record + 1)
                 .arg(typed, kept));
    else
        Tell(QString());
}

void CDictionaryEditorDlg::Search(const QString& text) {
    m_filter->SetSearch(text);
}

void CDictionaryEditorDlg::Add() {
    const DictionaryImage& records = m_model->Records();
    for (int r = 0; r < DICTIONARY_RECORD_COUNT; ++r) {
        if (!WordOf(records.Record(r)).empty() || !ReadingOf(records.Record(r)).empty()) continue;
        m_filter->Keep(r);  // shown whatever the search says
        const QModelIndex cell = m_filter->index(RowOf(r), DictionaryTableModel::kWordColumn);
        m_table->setCurrentIndex(cell);
        m_table->scrollTo(cell);
        m_table->edit(cell);
        return;
    }
    AfxMessageBox(std::string_view("辞書に空きがありません。"), MB_OK | MB_ICONINFORMATION);
}

void CDictionaryEditorDlg::DeleteSelected() {
    const std::vector<int> records = SelectedRecords();
    if (records.empty()) return;
    auto target = std::make_unique<DictionaryImage>(m_model->Records());
    for (const int record : records)
        std::memset(target->Record(record), 0, DICTIONARY_SPEED_OFFSET);
    m_model->ChangeTo(*target, QStringLiteral("削除"));
}

void CDictionaryEditorDlg::Undo() {
    m_undo->undo();
}

void CDictionaryEditorDlg::SuggestForSelected() {
    if (m_analyzer == nullptr || !m_analyzer->Available()) {
        Tell(QStringLiteral("読みの候補はありません (MeCab を使えません)"));
        return;
    }
    for (const int record : SelectedRecords()) {
        const std::string word = WordOf(m_model->Records().Record(record));
        if (word.empty() || !ReadingOf(m_model->Records().Record(record)).empty()) continue;
        std::string reading;
        bool complete = true;
        for (const MorphToken& token : m_analyzer->Tokenize(word)) {
            complete = complete && !token.reading.empty();
            reading += token.reading;
        }
        if (!complete || reading.empty()) continue;
        // Through the rows shown, as typed: cleaned, said and kept in view.
        m_filter->setData(
            m_filter->mapFromSource(m_model->index(record, DictionaryTableModel::kReadingColumn)),
            QStringFromCp932(reading));
    }
}

int CDictionaryEditorDlg::AuditionRecord() const {
    if (m_table == nullptr) return -1;
    const QModelIndexList rows = m_table->selectionModel()->selectedRows();
    if (rows.isEmpty()) return -1;
    // Of several selected rows, the current one, else the first.
    int row = rows.front().row();
    for (const QModelIndex& index : rows)
        if (index.row() == m_table->currentIndex().row()) row = index.row();
    return RecordOfRow(row);
}

void CDictionaryEditorDlg::UpdateButtons() {
    const int record = AuditionRecord();
    const bool speakable =
        record >= 0 && HasSpeakableMora(ReadingOf(m_model->Records().Record(record)));
    if (auto* button = GetDlgItemAs<QPushButton>(IDC_DICT_AUDITION)) {
        // While it plays the button stops it.
        button->setEnabled(speakable || IsAuditioning());
        button->setText(IsAuditioning() ? QStringLiteral("停止") : QStringLiteral("試聴"));
    }
}

bool CDictionaryEditorDlg::IsAuditioning() const {
    return m_audition.IsRunning();
}

void CDictionaryEditorDlg::Audition() {
    if (IsAuditioning()) {
        m_audition.End();
        return;
    }
    const int record = AuditionRecord();
    if (record < 0 || !m_auditionTimer) return;
    const std::string reading = ReadingOf(m_model->Records().Record(record));
    if (!HasSpeakableMora(reading)) return;
    // The reading goes through the conversion as any text does, so it sounds as the word
    // reads; another window's run is ended first.
    m_audition.Speak(reading.data(), reading.size());
    UpdateButtons();
}

void CDictionaryEditorDlg::AuditionTick() {
    const std::optional<SpeechStepResult> step = m_audition.Tick();
    if (!step) {
        if (m_audition.LostDevice()) AfxMessageBox(AfxString(IDS_LOST_DEVICE), MB_OK);
        return;
    }
    // At the end of the run the timer is ended. With repeat on the run would start over
    // (its cursor back at 0): 試聴 plays the reading once.
    if (!step->endRun && m_engine.State().cursor == 0) m_audition.End();
}

int CDictionaryEditorDlg::AuditionIntervalMs() const {
    return m_auditionTimer && m_auditionTimer->isActive() ? m_auditionTimer->interval() : -1;
}

void CDictionaryEditorDlg::StartAuditionTimer(unsigned interval) {
    if (m_auditionTimer) m_auditionTimer->start(static_cast<int>(interval));
}

void CDictionaryEditorDlg::StopAuditionTimer() {
    if (m_auditionTimer) m_auditionTimer->stop();
}

void CDictionaryEditorDlg::AfterAudition() {
    if (m_table != nullptr && !IsEnded()) UpdateButtons();
}

bool CDictionaryEditorDlg::HasUnsavedChanges() const {
    // The speed is not edited here; the records are.
    if (m_model == nullptr) return false;
    for (int r = 0; r < DICTIONARY_RECORD_COUNT; ++r)
        if (std::memcmp(m_model->Records().Record(r), m_saved->Record(r),
                        DICTIONARY_SPEED_OFFSET) != 0)
            return true;
    return false;
}

bool CDictionaryEditorDlg::MayClose() {
    if (m_closing || !m_readable || m_table == nullptr || !HasUnsavedChanges()) return true;
    switch (AfxMessageBox(std::string_view(kSaveChanges), MB_YESNOCANCEL | MB_ICONQUESTION)) {
        case IDYES:
            OnOK();  // saves and ends, or tells why not and stays
            return IsEnded();
        case IDNO:
            m_closing = true;
            return true;
        default:
            return false;
    }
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
        std::string_view(csv.constData(), static_cast<size_t>(csv.size())), m_model->Records());
    auto placed = std::make_unique<DictionaryImage>(m_model->Records());
    const RegisterResult result = PlaceWords(*placed, parsed.entries);
    m_model->ChangeTo(*placed, QStringLiteral("インポート"));  // one step that undoes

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
    const std::string csv = ExportDictionaryCsv(m_model->Records(), encoding);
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
    m_audition.End();
    if (!MayClose() || IsEnded()) return;  // kept open, or saved and ended
    CDialog::OnCancel();
}

void CDictionaryEditorDlg::OnOK() {
    // The file read again under the lock and only the records this editor changed put in,
    // so that what other copies wrote to other records or the speed stays.
    DictionaryFailures failures;
    DictionaryFileAccess access(m_file, m_store.path, failures);
    const DictionaryImage fresh = FreshImage(m_engine.Speed());
    const bool saved =
        access.Open(fresh) &&
        SaveChangedRecords(access, fresh, *m_opened, m_model->Records(), AskAboutConflicts,
                           [](DictionaryImage&) {}) == SaveOutcome::kSaved;
    access.Close();
    TellDictionaryFailures(failures);
    if (!saved) return;
    m_audition.End();
    CDialog::OnOK();
}
