#pragma once
// The word registration dialog (template 133): the 1024 records of the dictionary file,
// five at a time as numbered rows of word and reading. It works on its own copy of the
// whole file, which it holds open while it is shown; 登 録 cleans every record and
// writes the whole file back with the speed it found, anything else writes nothing.
// After OK the caller reloads the dictionary.
#include <cstdint>
#include <string>
#include <vector>

#include "dictionary/DictionaryFile.h"
#include "dictionary/RetryFile.h"
#include "framework/Dialog.h"

// The cleaning of one record on 登 録: out (a zeroed record) receives the word without
// spaces (0x20 and the full-width 0x81 0x40) and the reading with its single bytes other
// than the space and 0x30 to 0x7A (digits, Latin letters and the signs between them);
// double-byte characters are dropped from the reading. A field is scanned over its first
// MAX_WORD_BYTES / MAX_READING_BYTES bytes up to its first zero, and a lead byte in the
// last place counts as a single byte; no cleaned text ends with a lone lead byte.
void CleanDictionaryRecord(const uint8_t* record, uint8_t* out);

// Opens the dictionary file at store's path as the registration dialog does (a missing
// file is created, an empty one filled, both holding no words and store's speed) and
// reads its whole image under the lock. Failures are told by message boxes; on false
// the image could not be read and file is closed, otherwise it is left open.
bool OpenDictionaryImage(DictionaryStore& store, CRetryFile& file, DictionaryImage& image);

// Words written into the free records of the dictionary file.
struct WordEntry {
    std::string word;  // code page 932
    std::string reading;
};
struct RegisterResult {
    bool written = false;    // the file was read and written back
    int registered = 0;      // entries that went into records
    int withoutReading = 0;  // skipped: the word or the reading is empty once cleaned
    int withoutRoom = 0;     // skipped: no free record was left
};

// Puts entries, in order, into the free records of the file at store's path (records
// whose word and reading are both empty once cleaned), lowest first: each stored as the
// dialog stores a row and cleaned as 登 録 cleans it. The whole image is read and written
// back under the lock as the dialog moves it, with the speed the file held; nothing else
// in it changes. Failures are told by message boxes. The caller reloads the dictionary.
RegisterResult RegisterWords(DictionaryStore& store, CRetryFile& file,
                             const std::vector<WordEntry>& entries);

class CWordRegisterDlg : public CDialog {
public:
    static constexpr int kRows = 5;
    static constexpr int kMaxTopRow = DICTIONARY_RECORD_COUNT - kRows;  // 1019

    // The dialog opens the file at store's path; a file it creates holds store's speed.
    explicit CWordRegisterDlg(DictionaryStore& store, QWidget* parent = nullptr);
    // The same with a file object of the caller's (tests).
    CWordRegisterDlg(DictionaryStore& store, CRetryFile& file, QWidget* parent = nullptr);

    int DoModal() override;
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnVScroll(unsigned code, int pos, CScrollBar* bar) override;
    void OnCommand(unsigned id) override;

    int TopRow() const { return m_topRow; }
    const DictionaryImage& WorkingCopy() const { return m_working; }

    CScrollBar* m_scrollBar = nullptr;
    std::string m_number[kRows];
    std::string m_word[kRows];
    std::string m_reading[kRows];

private:
    void ShowRows(int top);
    void SaveRows(int top);

    CRetryFile m_ownFile;
    DictionaryStore& m_store;
    CRetryFile& m_file;
    DictionaryImage m_working{};
    DictionaryImage m_output{};
    int m_topRow = 0;
    int16_t m_storedSpeed = 0;
};
