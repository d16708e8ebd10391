#include "dictionary_dialogs/DictionaryTableModel.h"

#include <QUndoStack>
#include <algorithm>
#include <cstring>

#include "core/Cp932.h"
#include "dictionary/DictionaryRecords.h"
#include "dictionary_dialogs/DictionaryRecordsCommand.h"
#include "dictionary_dialogs/WordRegisterDlg.h"
#include "framework/Cp932Text.h"
#include "speech/SyllableTable.h"

namespace {

RecordChange::Bytes BytesOf(const uint8_t* record) {
    RecordChange::Bytes bytes;
    std::memcpy(bytes.data(), record, bytes.size());
    return bytes;
}

}  // namespace

DictionaryTableModel::DictionaryTableModel(QUndoStack* undo, QObject* parent)
    : QAbstractTableModel(parent), m_undo(undo) {}

DictionaryTableModel::~DictionaryTableModel() = default;

std::string DictionaryTableModel::WordOf(const uint8_t* record) {
    return DictionaryFieldText(record + DICTIONARY_WORD_OFFSET, DICTIONARY_WORD_SIZE);
}

std::string DictionaryTableModel::ReadingOf(const uint8_t* record) {
    return DictionaryFieldText(record + DICTIONARY_READING_OFFSET, DICTIONARY_READING_SIZE);
}

const char* DictionaryTableModel::StateOf(const uint8_t* record) {
    const std::string word = WordOf(record), reading = ReadingOf(record);
    if (word.empty() && reading.empty()) return "";
    if (word.empty()) return "読まない: 語がない";
    if (reading.empty()) return "読まない: 読みがない";
    if (!HasSpeakableMora(reading)) return "読まない: しゃべれる音がない";
    return "読む";
}

int DictionaryTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : DICTIONARY_RECORD_COUNT;
}

int DictionaryTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant DictionaryTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) return {};
    const uint8_t* record = m_records->Record(index.row());
    switch (index.column()) {
        case kRecordColumn:
            return index.row() + 1;
        case kWordColumn:
            return QStringFromCp932(WordOf(record));
        case kReadingColumn:
            return QStringFromCp932(ReadingOf(record));
        case kStateColumn:
            return QString::fromUtf8(StateOf(record));
        default:
            return {};
    }
}

QVariant DictionaryTableModel::headerData(int section, Qt::Orientation orientation,
                                          int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    static const char* const kTitles[kColumnCount] = {"行", "語", "読み", "状態"};
    return section >= 0 && section < kColumnCount ? QString::fromUtf8(kTitles[section])
                                                  : QVariant();
}

Qt::ItemFlags DictionaryTableModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (index.column() == kWordColumn || index.column() == kReadingColumn)
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool DictionaryTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    const int column = index.column();
    if (!index.isValid() || role != Qt::EditRole ||
        (column != kWordColumn && column != kReadingColumn))
        return false;
    const QString typed = value.toString();
    if (typed == data(index, Qt::EditRole).toString()) return true;
    // Stored as a row of the registration dialog, then cleaned as 登 録 cleans it; a
    // reading typed in kana is turned into half-width katakana first.
    const int record = index.row();
    auto target = std::make_unique<DictionaryImage>(*m_records);
    uint8_t* bytes = target->Record(record);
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
    ChangeTo(*target, QStringLiteral("%1 行の編集").arg(record + 1));
    const std::string kept = column == kWordColumn ? WordOf(bytes) : ReadingOf(bytes);
    emit cellCommitted(record, column, typed, DroppedCharacters(stored, kept));
    return true;
}

void DictionaryTableModel::SetRecords(const DictionaryImage& records) {
    beginResetModel();
    *m_records = records;
    endResetModel();
    if (m_undo != nullptr) m_undo->clear();
}

void DictionaryTableModel::ChangeTo(const DictionaryImage& target, const QString& what) {
    std::vector<RecordChange> changes;
    for (int r = 0; r < DICTIONARY_RECORD_COUNT; ++r) {
        if (std::memcmp(m_records->Record(r), target.Record(r), DICTIONARY_SPEED_OFFSET) == 0)
            continue;
        changes.push_back({r, BytesOf(m_records->Record(r)), BytesOf(target.Record(r))});
    }
    if (changes.empty()) return;
    if (m_undo != nullptr)
        m_undo->push(new DictionaryRecordsCommand(*this, std::move(changes), what));  // applies
    else
        Apply(changes, true);
}

void DictionaryTableModel::Apply(const std::vector<RecordChange>& changes, bool after) {
    if (changes.empty()) return;
    int first = DICTIONARY_RECORD_COUNT, last = -1;
    for (const RecordChange& change : changes) {
        const RecordChange::Bytes& bytes = after ? change.after : change.before;
        std::memcpy(m_records->Record(change.record), bytes.data(), bytes.size());
        first = std::min(first, change.record);
        last = std::max(last, change.record);
    }
    // One signal for the span: an import or a delete of many rows re-sorts the view once.
    emit dataChanged(index(first, kWordColumn), index(last, kStateColumn));
}
