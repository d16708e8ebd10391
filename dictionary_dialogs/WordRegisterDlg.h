#pragma once
// The word registration dialog (template 133): the 1024 records of the dictionary file,
// five at a time as numbered rows of word and reading. It works on its own copy of the
// whole file, which it holds open while it is shown. 登 録 reads the file again under the
// lock (the file the path names then, should another program have put a new one there),
// puts in the records the user changed (a new word whose record another copy took
// meanwhile into a free one; asking first, いいえ the default, when another copy changed
// a word edited here), cleans every record and writes the file back, all under the lock,
// so that whatever others wrote to other records or the speed stays; anything else
// writes nothing. After OK the caller reloads the dictionary.
//
// Beside that: a reading typed in kana is turned into half-width katakana by the
// conversion the caller gives, before it is stored; 登 録 first tells what the cleaning
// drops of what was typed; Up and Down past the first or last row and Page Up and Page
// Down scroll the rows as the scroll bar does; each row's boxes are named by the record
// they show.
#include <QString>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "dictionary/DictionaryFile.h"
#include "dictionary/DictionaryRecords.h"
#include "dictionary/RetryFile.h"
#include "dictionary/SpeechSettings.h"
#include "framework/Dialog.h"

// Turns what the user typed as a reading (code page 932) into what is stored.
using ReadingConversion = std::string (*)(const std::string& typed);

// The characters of typed (code page 932) that kept, a cleaned copy of it, lacks, in
// order: 「空白」 for spaces, else each in 「」, joined by 「、」; empty when none is.
QString DroppedCharacters(const std::string& typed, const std::string& kept);

class CWordRegisterDlg : public CDialog {
public:
    static constexpr int kRows = 5;
    static constexpr int kMaxTopRow = DICTIONARY_RECORD_COUNT - kRows;  // 1019

    // The dialog opens the file at store's path; a file it creates holds m_newFileSpeed.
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

    // Readings typed into the rows go through convert before they are stored.
    void ConvertReadingsWith(ReadingConversion convert) { m_convert = convert; }

    int TopRow() const { return m_topRow; }
    const DictionaryImage& WorkingCopy() const { return m_working; }

    CScrollBar* m_scrollBar = nullptr;
    int32_t m_newFileSpeed = SpeechSettings{}.speed;
    std::string m_number[kRows];
    std::string m_word[kRows];
    std::string m_reading[kRows];

private:
    void ShowRows(int top);
    void SaveRows(int top);
    // The keys that move between the rows; true when the key was taken.
    bool RowKey(QWidget* box, int key);
    // Tells, before 登 録 writes, what the cleaning drops of the rows typed.
    void TellDropped();

    CRetryFile m_ownFile;
    DictionaryStore& m_store;
    CRetryFile& m_file;
    DictionaryImage m_working{};
    DictionaryImage m_opened{};  // the file as the dialog read it
    int m_topRow = 0;
    ReadingConversion m_convert = nullptr;
    // What the user typed into a record's word and reading, as stored (before the cut).
    std::map<int, std::pair<std::string, std::string>> m_typed;
};
