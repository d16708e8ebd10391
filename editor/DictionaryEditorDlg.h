#pragma once
// 「辞書の編集」: the 1024 records of the dictionary file in one table (record, word,
// reading, whether the entry is read and if not why), searched as the user types,
// sorted by any column, edited in place with the registration dialog's cleaning applied
// on commit (and said), records added to the first free one, deleted, undone, and a
// reading suggested for a word without one. 「試聴」 speaks the selected row's reading on
// the engine, stepped by the dialog's own timer. CSV files are imported into free records
// (an edit that undoes and saves like the others) and the table as it stands is exported.
// 「保存」 reads the file again and writes the records changed here, under the lock, so that
// what other copies wrote to other records or the speed stays; when another copy changed
// one of those records since the editor opened, the user is asked first. After OK the
// caller reloads the dictionary.
#include <memory>
#include <vector>

#include "dictionary/DictionaryFile.h"
#include "dictionary/DictionaryRecords.h"
#include "dictionary/RetryFile.h"
#include "framework/Dialog.h"
#include "speech/SpeechEngine.h"

class MorphAnalyzer;
class QTableWidget;
class QTimer;

class CDictionaryEditorDlg : public CDialog, private SpeechEngine::Stepper {
public:
    enum Column { kRecordColumn, kWordColumn, kReadingColumn, kStateColumn };

    // analyzer (may be null) suggests readings; engine speaks 試聴.
    CDictionaryEditorDlg(DictionaryStore& store, SpeechEngine& engine,
                         const MorphAnalyzer* analyzer, QWidget* parent = nullptr);
    // The same with a file object of the caller's (tests).
    CDictionaryEditorDlg(DictionaryStore& store, CRetryFile& file, SpeechEngine& engine,
                         const MorphAnalyzer* analyzer, QWidget* parent = nullptr);
    ~CDictionaryEditorDlg() override;

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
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

    // 試聴: speaks the reading of the selected row, ending any other run first.
    void Audition();
    // One tick of the 試聴 timer.
    void AuditionTick();
    // The interval of the running 試聴 timer in milliseconds, or -1.
    int AuditionIntervalMs() const;
    // Adds the entries of a CSV file chosen by the user and tells what was refused.
    void ImportCsv();
    // Writes the table's entries to a CSV file chosen by the user, in code page 932 when
    // the box is checked, else in UTF-8.
    void ExportCsv();

private:
    void EndStepping() override;
    // Ends a 試聴 run of this window: its timer stops and the engine forgets it.
    void EndAudition();
    // The record of the row 試聴 would speak, or -1.
    int AuditionRecord() const;
    void UpdateButtons();
    int RecordOfRow(int row) const;
    void FillTable();
    void ShowRecord(int record);
    void Commit(int row, int column);
    void PushUndo();
    void Tell(const QString& text);

    CRetryFile m_ownFile;
    DictionaryStore& m_store;
    CRetryFile& m_file;
    SpeechEngine& m_engine;
    const MorphAnalyzer* m_analyzer;
    std::unique_ptr<DictionaryImage> m_working = std::make_unique<DictionaryImage>();
    std::unique_ptr<DictionaryImage> m_opened = std::make_unique<DictionaryImage>();
    std::vector<std::unique_ptr<DictionaryImage>> m_undo;
    QTableWidget* m_table = nullptr;
    std::unique_ptr<QTimer> m_auditionTimer;
    bool m_filling = false;
    bool m_readable = false;
};
