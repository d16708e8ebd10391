#pragma once
// 「辞書の編集」: the 1024 records of the dictionary file in one table (record, word,
// reading, whether the entry is read and if not why: DictionaryTableModel), searched as
// the user types and sorted by any column (DictionaryFilterModel), edited in place with
// the registration dialog's cleaning applied on commit (and said), records added to the
// first free one, deleted, undone (each change one step of a QUndoStack), and a reading
// suggested for a word without one. 「試聴」 speaks the selected row's reading on
// the engine, stepped by the dialog's own timer. CSV files are imported into free records
// (an edit that undoes and saves like the others) and the table as it stands is exported.
// 「保存」 reads the file again and writes the records changed here, under the lock, so that
// what other copies wrote to other records or the speed stays; a new word whose record
// another copy took meanwhile goes into a free one, and when another copy changed a
// record edited here, the user is asked first (いいえ, keeping that copy's word, is the
// default). After OK the caller reloads the dictionary.
//
// A reading typed in kana is stored in half-width katakana, and the note says what else
// an edit dropped. Leaving the editor (閉じる, Escape, the close box, the program ending)
// with changes not saved asks whether to save them. 試聴 plays the reading once; pressing
// it again or Escape stops it. The window can be resized, the table taking the room.
#include <QRect>
#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "dictionary/DictionaryFile.h"
#include "dictionary/DictionaryRecords.h"
#include "dictionary/RetryFile.h"
#include "dictionary_dialogs/DictionaryTableModel.h"
#include "framework/Dialog.h"
#include "speech/SpeechEngine.h"
#include "speech/SpeechRun.h"

class DictionaryFilterModel;
class EventHook;
class MorphAnalyzer;
class QTableView;
class QTimer;
class QUndoStack;

class CDictionaryEditorDlg : public CDialog {
public:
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

    // The table as shown: its model is the sorted, searched one over Model().
    QTableView* Table() const { return m_table; }
    DictionaryTableModel* Model() const { return m_model; }
    const DictionaryImage& WorkingCopy() const { return m_model->Records(); }
    // The row that shows record r, or -1 while the search hides it.
    int RowOf(int record) const;

    // Whether the records differ from those last read or saved.
    bool HasUnsavedChanges() const;
    // Whether 試聴 is playing.
    bool IsAuditioning() const;

    void Search(const QString& text);
    void Add();
    void DeleteSelected();
    void Undo();
    void SuggestForSelected();

    // 試聴: speaks the reading of the selected row once, ending any other run first; while
    // it plays, stops it.
    void Audition();
    // One tick of the 試聴 timer; a lost sound device ends 試聴 and is told.
    void AuditionTick();
    // The interval of the running 試聴 timer in milliseconds, or -1.
    int AuditionIntervalMs() const;
    // Adds the entries of a CSV file chosen by the user and tells what was refused.
    void ImportCsv();
    // Writes the table's entries to a CSV file chosen by the user, in code page 932 when
    // the box is checked, else in UTF-8.
    void ExportCsv();

private:
    void StartAuditionTimer(unsigned interval);
    void StopAuditionTimer();
    // 試聴 has ended, however: the button says 試聴 again.
    void AfterAudition();
    // The record of the row 試聴 would speak, or -1.
    int AuditionRecord() const;
    void UpdateButtons();
    int RecordOfRow(int row) const;
    // Says what the commit of a cell's text kept and dropped.
    void TellCommit(int record, int column, const QString& typed, const QString& dropped);
    void Tell(const QString& text);
    // Asks whether to save changes not saved; false when the editor is to stay open.
    bool MayClose();
    // Places the controls for the window's size: the table takes what the window grew
    // by, less what the note needs beyond its line; the controls below move down.
    void Layout();
    // The selected rows' records.
    std::vector<int> SelectedRecords() const;

    CRetryFile m_ownFile;
    DictionaryStore& m_store;
    CRetryFile& m_file;
    SpeechEngine& m_engine;
    const MorphAnalyzer* m_analyzer;
    std::unique_ptr<DictionaryImage> m_opened = std::make_unique<DictionaryImage>();
    std::unique_ptr<DictionaryImage> m_saved = std::make_unique<DictionaryImage>();
    // The table, and as its children the records, the rows shown and the undo steps.
    QTableView* m_table = nullptr;
    DictionaryTableModel* m_model = nullptr;
    DictionaryFilterModel* m_filter = nullptr;
    QUndoStack* m_undo = nullptr;
    // The controls' places in the template and the window's size there.
    std::vector<std::pair<QWidget*, QRect>> m_placed;
    QRect m_tablePlace;
    QSize m_baseSize;
    std::unique_ptr<EventHook> m_quitHook;
    bool m_closing = false;  // the user has answered for the changes
    std::unique_ptr<QTimer> m_auditionTimer;
    // 試聴's run on m_auditionTimer; the buttons follow its end.
    SpeechRun m_audition{m_engine,
                         {[this](unsigned interval) { StartAuditionTimer(interval); },
                          [this] { StopAuditionTimer(); }},
                         [this] { AfterAudition(); }};
    bool m_readable = false;
};
