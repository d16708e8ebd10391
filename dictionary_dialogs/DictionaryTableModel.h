#pragma once
// The 1024 records of a dictionary image as a table of four columns (record number, word,
// reading, whether the entry is read and if not why), for 「辞書の編集」. A word or reading
// typed into a cell is stored as the registration dialog stores it: a reading typed in
// kana turned into half-width katakana, then the record cleaned as 登 録 cleans it. Every
// change of records goes through ChangeTo, which pushes it as one step on the undo stack
// when one is given; what a commit dropped of what was typed is announced, so that the
// dialog can say it.
#include <QAbstractTableModel>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dictionary/DictionaryFile.h"
#include "reading/TypedReading.h"

class QUndoStack;

// One record before and after a change: the bytes up to the speed field, so that record
// 0 keeps the speed whatever the editor does.
struct RecordChange {
    using Bytes = std::array<uint8_t, DICTIONARY_SPEED_OFFSET>;
    int record = 0;
    Bytes before{};
    Bytes after{};
};

class DictionaryTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { kRecordColumn, kWordColumn, kReadingColumn, kStateColumn, kColumnCount };

    // undo (may be null: changes then apply at once) receives each change as one step.
    explicit DictionaryTableModel(QUndoStack* undo, QObject* parent = nullptr);
    ~DictionaryTableModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // A word or reading typed into its cell: cleaned, stored and announced. The text the
    // cell already shows changes nothing.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // The records as they stand, with the speed they were given.
    const DictionaryImage& Records() const { return *m_records; }
    // Shows records, as a fresh start: nothing to undo.
    void SetRecords(const DictionaryImage& records);
    // Makes the records those of target, as one step that undoes; nothing when no record
    // differs.
    void ChangeTo(const DictionaryImage& target, const QString& what);
    // Writes the after (or before) side of changes; the undo steps call it.
    void Apply(const std::vector<RecordChange>& changes, bool after);

    // What the state column says of a record (UTF-8).
    static const char* StateOf(const uint8_t* record);
    static std::string WordOf(const uint8_t* record);
    static std::string ReadingOf(const uint8_t* record);

signals:
    // A cell's text went in: dropped names what the cleaning left out, empty when only
    // the form of the text changed (or nothing).
    void cellCommitted(int record, int column, const QString& typed, const QString& dropped);

private:
    QUndoStack* m_undo;
    std::unique_ptr<DictionaryImage> m_records = std::make_unique<DictionaryImage>();
};
