/*
 * Runs the five-row registration window over a copy of the dictionary image. OnInitDialog reads
 * the file into m_working and keeps m_opened as the state to compare with. ShowRows copies five
 * records into the text members and SaveRows copies them back, so SaveRows has to run before
 * m_topRow changes or the edits on screen are lost. OnOK hands both images to SaveChangedRecords,
 * while OnCancel closes the file and drops the copy.
 */
#include "dictionary/dialogs/WordRegisterDlg.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "core/Cp932.h"
#include "core/MessageBox.h"
#include "dictionary/dialogs/DictionaryMessages.h"
#include "resources/ResourceIds.h"

// Not delegating: the own file is bound once it exists (before m_file, by declaration).
CWordRegisterDlg::CWordRegisterDlg(DictionaryStore& store, QWidget* parent)
    : CDialog(IDD_WORD_REGISTER, parent), m_store(store), m_file(m_ownFile) {}

// file is kept by reference, so it must outlive the dialog; DoModal closes it if it is still open.
CWordRegisterDlg::CWordRegisterDlg(DictionaryStore& store, CRetryFile& file, QWidget* parent)
    : CDialog(IDD_WORD_REGISTER, parent), m_store(store), m_file(file) {}

void CWordRegisterDlg::DoDataExchange(CDataExchange* pDX) {
    DDX_Control(pDX, IDC_WORD_SCROLL, m_scrollBar);
    for (int i = 0; i < kRows; ++i) {
        DDX_Text(pDX, IDC_WORD_ROW_NUMBER[i], m_number[i]);
        DDX_Text(pDX, IDC_WORD_ROW_WORD[i], m_word[i]);
        DDX_Text(pDX, IDC_WORD_ROW_READING[i], m_reading[i]);
    }
}

int CWordRegisterDlg::DoModal() {
    const int result = CDialog::DoModal();
    // However the dialog ended, the file is closed.
    if (m_file.IsOpen()) m_file.CloseFile();
    return result;
}

bool CWordRegisterDlg::OnInitDialog() {
    m_scrollBar = nullptr;  // the controls of this showing
    CDialog::OnInitDialog();
    DictionaryFailures failures;
    bool read = false;
    {
        // The block ends the access object before TellDictionaryFailures runs, so its destructor
        // does not wait for the user to answer a message box.
        DictionaryFileAccess access(m_file, m_store.path, failures);
        const DictionaryImage fresh = FreshImage(m_newFileSpeed);
        if (access.Open(fresh)) access.Begin(fresh);
        read = access.Read(m_working);
        if (!read) access.Close();  // else held open, without the lock, while shown
    }
    TellDictionaryFailures(failures);
    if (!read) {
        EndDialog(IDOK);  // the view reloads, which tells again what is wrong
        return true;
    }
    // m_opened stays as read from here on, so that OnOK can tell edited records from untouched
    // ones.
    m_opened = m_working;

    m_topRow = 0;
    if (m_scrollBar) {
        m_scrollBar->SetScrollRange(0, kMaxTopRow);
        m_scrollBar->SetScrollPos(0);
    }
    ShowRows(m_topRow);
    return true;
}

void CWordRegisterDlg::ShowRows(int top) {
    for (int i = 0; i < kRows; ++i) {
        const int r = top + i;
        char number[16];
        // Records count from 0 and the shown numbers from 1: top row 1019 shows 1020 to 1024.
        std::snprintf(number, sizeof number, "%4d", r + 1);
        m_number[i] = number;
        const uint8_t* record = m_working.Record(r);
        m_word[i] = DictionaryFieldText(record + DICTIONARY_WORD_OFFSET, DICTIONARY_WORD_SIZE);
        m_reading[i] =
            DictionaryFieldText(record + DICTIONARY_READING_OFFSET, DICTIONARY_READING_SIZE);
    }
    UpdateData(false);
}

// Writes the rows back into records top to top + 4. top must be the value ShowRows last had,
// otherwise the texts land in other records.
void CWordRegisterDlg::SaveRows(int top) {
    UpdateData(true);
    for (int i = 0; i < kRows; ++i) {
        uint8_t* record = m_working.Record(top + i);
        StoreDictionaryField(record + DICTIONARY_WORD_OFFSET, DICTIONARY_WORD_SIZE, m_word[i],
                             MAX_WORD_BYTES);
        StoreDictionaryField(record + DICTIONARY_READING_OFFSET, DICTIONARY_READING_SIZE,
                             m_reading[i], MAX_READING_BYTES);
    }
}

void CWordRegisterDlg::OnVScroll(unsigned code, int pos, CScrollBar* bar) {
    if (bar == nullptr || bar != m_scrollBar) return;
    // Runs before m_topRow moves, also for the codes that leave the rows in place.
    SaveRows(m_topRow);
    const int p = m_scrollBar->GetScrollPos();
    // The target is clamped: a page up from 3 gives -2 and lands on 0, a page down from 1017 gives
    // 1022 and lands on 1019.
    auto moveTo = [&](int target) {
        m_topRow = std::clamp(target, 0, kMaxTopRow);
        m_scrollBar->SetScrollPos(m_topRow);
    };
    switch (code) {
        case SB_LINEUP:
            moveTo(p - 1);
            break;
        case SB_LINEDOWN:
            moveTo(p + 1);
            break;
        case SB_PAGEUP:
            moveTo(p - kRows);
            break;
        case SB_PAGEDOWN:
            moveTo(p + kRows);
            break;
        case SB_THUMBPOSITION:
            // The bar is set first and then asked, so m_topRow follows the position the bar really
            // took.
            m_scrollBar->SetScrollPos(pos);
            m_topRow = m_scrollBar->GetScrollPos();
            break;
        default:
            break;  // dragging, top, bottom, end of scroll: the rows stay
    }
    ShowRows(m_topRow);
}

void CWordRegisterDlg::OnCommand(unsigned id) {
    // The hidden default button takes Enter in the edit boxes and does nothing.
    (void)id;
}

void CWordRegisterDlg::OnOK() {
    // Takes in the rows on screen; rows shown earlier were stored when they scrolled away.
    SaveRows(m_topRow);
    DictionaryFailures failures;
    DictionaryFileAccess access(m_file, m_store.path, failures);
    const SaveOutcome outcome = SaveChangedRecords(
        access, FreshImage(m_newFileSpeed), m_opened, m_working,
        [] {
            return AfxMessageBox(std::string_view(kDictionaryChangedElsewhere),
                                 MB_YESNO | MB_ICONQUESTION) == IDYES;
        },
        [](DictionaryImage& image) {
            // Every record cleaned; the speed stays as the file holds it now.
            for (int r = 0; r < DICTIONARY_RECORD_COUNT; ++r) {
                // Zeroed anew for each record, as CleanDictionaryRecord expects of its output.
                uint8_t cleaned[DICTIONARY_RECORD_SIZE] = {};
                CleanDictionaryRecord(image.Record(r), cleaned);
                std::memcpy(image.Record(r), cleaned, DICTIONARY_SPEED_OFFSET);
            }
        });
    if (outcome == SaveOutcome::kDeclined) return;  // nothing written; the dialog stays open
    access.Close();
    TellDictionaryFailures(failures);
    CDialog::OnOK();
}

void CWordRegisterDlg::OnCancel() {
    m_file.CloseFile();  // nothing is written: the edits are lost
    CDialog::OnCancel();
}
