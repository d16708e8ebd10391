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
#include <QTableWidget>
#include <QTimer>
#include <algorithm>
#include <cstring>
#include <string>

#include "core/Cp932.h"
#include "core/MessageBox.h"
#include "dictionary_dialogs/DictionaryMessages.h"
#include "dictionary_dialogs/EventHook.h"
#include "dictionary_dialogs/WordRegisterDlg.h"
#include "framework/Cp932Text.h"
#include "framework/Document.h"
#include "framework/Gui.h"
#include "reading/DictionaryCsv.h"
#include "reading/MorphAnalyzer.h"
#include "resources/ResourceIds.h"
#include "speech/ReadingConverter.h"
#include "speech/SyllableTable.h"
#include "speech/WordIndex.h"

namespace {

constexpr char kSaveChanges[] = "変更を保存しますか?";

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

// The kana that the reading conversion writes in half-width katakana.
bool IsKana(uint8_t lead, uint8_t trail) {
    return (lead == 0x82 && trail >= 0x9F && trail <= 0xF1) ||                   // ぁ to ん
           (lead == 0x83 && trail >= 0x40 && trail <= 0x94 && trail != 0x7F) ||  // ァ to ヴ
           (lead == 0x81 && trail == 0x5B);                                      // ー, the pause
}

// A cell that sorts the empty ones after the others in either order, and equal ones by
// their record.
class RecordCell : public QTableWidgetItem {
public:
    explicit RecordCell(int record) { setData(Qt::UserRole, record); }
    bool operator<(const QTableWidgetItem& other) const override {
        const QHeaderView* header = tableWidget() ? tableWidget()->horizontalHeader() : nullptr;
        const bool descending =
            header != nullptr && header->sortIndicatorOrder() == Qt::DescendingOrder;
        const bool empty = text().isEmpty(), otherEmpty = other.text().isEmpty();
        if (empty != otherEmpty) return descending ? empty : otherEmpty;
        if (data(Qt::DisplayRole) == other.data(Qt::DisplayRole)) {
            const int record = data(Qt::UserRole).toInt();
            const int otherRecord = other.data(Qt::UserRole).toInt();
            return descending ? record > otherRecord : record < otherRecord;
        }
        return QTableWidgetItem::operator<(other);
    }
};

}  // namespace

std::string HalfWidthReading(const std::string& typed) {
    // The conversion with no words at all, one character at a time: only its kana rules.
    static const auto noWords = [] {
        auto table = std::make_unique<WordTable>();
        std::memset(table.get(), 0, sizeof *table);
        return table;
    }();
    static const auto index = std::make_unique<WordIndex>();
    static const auto state = std::make_unique<SpeechState>();
    std::string out;
    for (size_t i = 0; i < typed.size(); ++i) {
        const auto lead = static_cast<uint8_t>(typed[i]);
        const auto trail = i + 1 < typed.size() ? static_cast<uint8_t>(typed[i + 1]) : 0;
        if (!cp932::IsLeadByte(lead) || !cp932::IsTrailByte(trail)) {
            out += typed[i];
            continue;
        }
        if (lead == 0x81 && (trail == 0x4A || trail == 0x4B)) {
            out += trail == 0x4A ? '\xDE' : '\xDF';  // ゛ ゜ as ﾞ ﾟ
        } else if (IsKana(lead, trail)) {
            ConvertTextToReading(*state, *noWords, *index, typed.data() + i, 2);
            out.append(state->reading, static_cast<size_t>(state->readingLength));
        } else {
            out.append(typed, i, 2);
        }
        ++i;
    }
    return out;
}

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
    std::memcpy(m_saved->bytes, m_opened->bytes, sizeof m_saved->bytes);
    m_closing = false;

    QDialog* window = GetSafeHwnd();
    QWidget* frame = GetDlgItem(IDC_DICT_LIST);
    m_table = new QTableWidget(DICTIONARY_RECORD_COUNT, 4, window);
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
    m_table->setHorizontalHeaderLabels({QStringLiteral("行"), QStringLiteral("語"),
                                        QStringLiteral("読み"), QStringLiteral("状態")});
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);
    FillTable();
    m_table->setSortingEnabled(true);
    m_table->sortByColumn(kRecordColumn, Qt::AscendingOrder);
    Layout();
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
    m_cells.assign(DICTIONARY_RECORD_COUNT, {});
    for (int r = 0; r < DICTIONARY_RECORD_COUNT; ++r) {
        for (int column = kRecordColumn; column <= kStateColumn; ++column) {
            auto* cell = new RecordCell(r);
            if (column == kRecordColumn || column == kStateColumn)
                cell->setFlags(cell->flags() & ~Qt::ItemIsEditable);
            m_table->setItem(r, column, cell);
            m_cells[static_cast<size_t>(r)][static_cast<size_t>(column)] = cell;
        }
        m_cells[static_cast<size_t>(r)][kRecordColumn]->setData(Qt::DisplayRole, r + 1);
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
    if (record < 0 || record >= static_cast<int>(m_cells.size())) return -1;
    return m_cells[static_cast<size_t>(record)][kRecordColumn]->row();
}

void CDictionaryEditorDlg::ShowRecord(int record) {
    if (record < 0 || record >= static_cast<int>(m_cells.size())) return;
    const bool filling = m_filling;
    m_filling = true;
    // The cells themselves, not their rows: a sorted table moves a row as soon as one of
    // its cells changes.
    const auto& cells = m_cells[static_cast<size_t>(record)];
    const uint8_t* bytes = m_working->Record(record);
    cells[kWordColumn]->setText(QStringFromCp932(WordOf(bytes)));
    cells[kReadingColumn]->setText(QStringFromCp932(ReadingOf(bytes)));
    cells[kStateColumn]->setText(QString::fromUtf8(StateOf(bytes)));
    m_filling = filling;
}

void CDictionaryEditorDlg::ShowAllRecords() {
    for (int r = 0; r < DICTIONARY_RECORD_COUNT; ++r) ShowRecord(r);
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
    // Stored as a row of the registration dialog, then cleaned as 登 録 cleans it; a
    // reading typed in kana is turned into half-width katakana first.
    uint8_t* bytes = m_working->Record(record);
    uint8_t raw[DICTIONARY_RECORD_SIZE] = {};
    std::memcpy(raw, bytes, DICTIONARY_SPEED_OFFSET);
    std::string stored = Cp932FromQString(typed);
    if (column == kWordColumn) {
        StoreDictionaryField(raw + DICTIONARY_WORD_OFFSET, DICTIONARY_WORD_SIZE, stored,
                             MAX_WORD_BYTES);
    } else {
        stored = HalfWidthReading(stored);
        StoreDictionaryField(raw + DICTIONARY_READING_OFFSET, DICTIONARY_READING_SIZE, stored,
                             MAX_READING_BYTES);
    }
    uint8_t cleaned[DICTIONARY_RECORD_SIZE] = {};
    CleanDictionaryRecord(raw, cleaned);
    std::memcpy(bytes, cleaned, DICTIONARY_SPEED_OFFSET);  // record 0 keeps its speed
    ShowRecord(record);
    const std::string keptBytes = column == kWordColumn ? WordOf(bytes) : ReadingOf(bytes);
    const QString kept = QStringFromCp932(keptBytes);
    const QString dropped = DroppedCharacters(stored, keptBytes);
    if (!dropped.isEmpty())
        Tell(QStringLiteral("%1 行: 「%2」は %3 を除いて「%4」として入れました (%5)")
                 .arg(record + 1)
                 .arg(typed, dropped, kept,
                      column == kWordColumn
                          ? QStringLiteral("語は 8 バイトまでで、空白は入りません")
                          : QStringLiteral("読みは半角カナ 20 バイトまでで、空白、漢字などの"
                                           "全角文字、数字と英字は入りません")));
    else if (kept != typed)
        Tell(QStringLiteral("%1 行: 「%2」は「%3」として入れました")
                 .arg(record + 1)
                 .arg(typed, kept));
    else
        Tell(QString());
    UpdateButtons();
}

void CDictionaryEditorDlg::Search(const QString& text) {
    // A reading is also found by its kana as typed (ねこ finds ﾈｺ).
    const QString reading = QStringFromCp932(HalfWidthReading(Cp932FromQString(text)));
    for (int row = 0; row < m_table->rowCount(); ++row) {
        const QString word = m_table->item(row, kWordColumn)->text();
        const QString read = m_table->item(row, kReadingColumn)->text();
        const bool match =
            text.isEmpty() || word.contains(text) || read.contains(text) || read.contains(reading);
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
    // The records first: the rows move as their cells change.
    const std::vector<int> records = SelectedRecords();
    if (records.empty()) return;
    PushUndo();
    for (const int record : records) {
        std::memset(m_working->Record(record), 0, DICTIONARY_SPEED_OFFSET);
        ShowRecord(record);
    }
    UpdateButtons();
}

void CDictionaryEditorDlg::Undo() {
    if (m_undo.empty()) return;
    std::memcpy(m_working->bytes, m_undo.back()->bytes, sizeof m_working->bytes);
    m_undo.pop_back();
    ShowAllRecords();
    UpdateButtons();
}

void CDictionaryEditorDlg::SuggestForSelected() {
    if (m_analyzer == nullptr || !m_analyzer->Available()) {
        Tell(QStringLiteral("読みの候補はありません (MeCab を使えません)"));
        return;
    }
    for (const int record : SelectedRecords()) {
        const std::string word = WordOf(m_working->Record(record));
        if (word.empty() || !ReadingOf(m_working->Record(record)).empty()) continue;
        std::string reading;
        bool complete = true;
        for (const MorphToken& token : m_analyzer->Tokenize(word)) {
            complete = complete && !token.reading.empty();
            reading += token.reading;
        }
        if (!complete || reading.empty()) continue;
        m_cells[static_cast<size_t>(record)][kReadingColumn]->setText(
            QStringFromCp932(reading));  // commits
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
    const std::string reading = ReadingOf(m_working->Record(record));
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
    for (int r = 0; r < DICTIONARY_RECORD_COUNT; ++r)
        if (std::memcmp(m_working->Record(r), m_saved->Record(r), DICTIONARY_SPEED_OFFSET) != 0)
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
        std::string_view(csv.constData(), static_cast<size_t>(csv.size())), *m_working);
    PushUndo();
    const RegisterResult result = PlaceWords(*m_working, parsed.entries);
    if (result.registered == 0) m_undo.pop_back();  // nothing to undo
    ShowAllRecords();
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
    m_audition.End();
    CDialog::OnOK();
}
