#pragma once
// 「辞書の編集」: the 1024 records of the dictionary file in one table (record, word,
// reading, whether the entry is read and if not why), searched as the user types,
// sorted by any column, edited in place with the registration dialog's cleaning applied
// on commit (and said), records added to the first free one, deleted, undone, and a
// reading suggested for a word without one. 「保存」 writes the whole image with the speed
// found on opening under the lock; when another copy changed the file since the editor
// opened, the user is asked first. After OK the caller reloads the dictionary.
#include <memory>
#include <vector>

#include "dictionary/DictionaryFile.h"
#include "dictionary/DictionaryRecords.h"
#include "dictionary/RetryFile.h"
#include "framework/Dialog.h"

class MorphAnalyzer;
class QTableWidget;

class CDictionaryEditorDlg : public CDialog {
public:
    enum Column { kRecordColumn, kWordColumn, kReadingColumn, kStateColumn };

    // analyzer (may be null) suggests readings.
    CDictionaryEditorDlg(DictionaryStore& store, const MorphAnalyzer* analyzer,
                         QWidget* parent = nullptr);
    // The same with a file object of the caller's (tests).
    CDictionaryEditorDlg(DictionaryStore& store, CRetryFile& file, const MorphAnalyzer* analyzer,
                         QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCommand(unsigned id) override;

    QTableWidget* Table() const { return m_table; }
    const DictionaryImage& WorkingCopy() const { return *m_working; }
    // The row that shows record r.
    int RowOf(int record) const;
    // What the state column says of a record (UTF-8).
    static const char* StateOf(const uint8_t* record);

    void Search(const QString& text);
    void Add();
    void DeleteSelected();
    void Undo();
    void SuggestForSelected();

private:
    int RecordOfRow(int row) const;
    void FillTable();
    void ShowRecord(int record);
    void Commit(int row, int column);
    void PushUndo();
    void Tell(const QString& text);

    CRetryFile m_ownFile;
    DictionaryStore& m_store;
    CRetryFile& m_file;
    const MorphAnalyzer* m_analyzer;
    std::unique_ptr<DictionaryImage> m_working = std::make_unique<DictionaryImage>();
    std::unique_ptr<DictionaryImage> m_opened = std::make_unique<DictionaryImage>();
    std::vector<std::unique_ptr<DictionaryImage>> m_undo;
    QTableWidget* m_table = nullptr;
    bool m_filling = false;
    bool m_readable = false;
};
