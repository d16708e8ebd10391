#pragma once
// 「未登録語の一覧」: the words of the active document read as silence, most frequent
// first, with their count and suggested reading (which the user may edit). 「登録」
// writes the selected rows into free records of the dictionary file as the word
// registration dialog would store them; after OK with Result().registered > 0 the
// caller reloads the dictionary. Before it closes, it tells how many words went in and
// which did not, and why.
#include <string>
#include <vector>

#include "dictionary/DictionaryFile.h"
#include "dictionary/RetryFile.h"
#include "dictionary/SpeechSettings.h"
#include "dictionary_dialogs/WordRegisterDlg.h"
#include "framework/Dialog.h"
#include "reading/UnknownWords.h"

class QTableWidget;

class CUnknownWordsDlg : public CDialog {
public:
    enum Column { kWordColumn, kCountColumn, kReadingColumn };

    // suggestions: whether the readings come from an analyser (else there are none).
    CUnknownWordsDlg(DictionaryStore& store, std::vector<UnknownWord> words, bool suggestions,
                     QWidget* parent = nullptr);
    // The same with a file object of the caller's (tests).
    CUnknownWordsDlg(DictionaryStore& store, CRetryFile& file, std::vector<UnknownWord> words,
                     bool suggestions, QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;

    QTableWidget* Table() const { return m_table; }
    const RegisterResult& Result() const { return m_result; }

    // The speed a dictionary file this dialog has to create holds.
    int32_t m_newFileSpeed = SpeechSettings{}.speed;

private:
    // What became of the entries: how many were registered, and which were not and why.
    std::string Report(const std::vector<WordEntry>& entries) const;

    CRetryFile m_ownFile;
    DictionaryStore& m_store;
    CRetryFile& m_file;
    std::vector<UnknownWord> m_words;
    bool m_suggestions;
    QTableWidget* m_table = nullptr;  // a child of the dialog's window
    RegisterResult m_result;
};
