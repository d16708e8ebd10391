#include "dictionary/dialogs/WordRegisterDlg.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "core/Cp932.h"
#include "core/MessageBox.h"
#include "resources/ResourceIds.h"

namespace {

constexpr uint8_t kSpace = 0x20;
constexpr uint8_t kFullWidthSpaceLead = 0x81, kFullWidthSpaceTrail = 0x40;

// The text of a field: its bytes before the first zero, at most size of them.
std::string FieldText(const uint8_t* field, int size) {
    const void* zero = std::memchr(field, 0, static_cast<size_t>(size));
    const size_t length = zero ? static_cast<size_t>(static_cast<const uint8_t*>(zero) - field)
                               : static_cast<size_t>(size);
    return std::string(reinterpret_cast<const char*>(field), length);
}

// Stores text into a field with its zero: at most limit bytes, cut between characters
// so that no lead byte is left without its trail byte.
void StoreField(uint8_t* field, int size, const std::string& text, int limit) {
    std::memset(field, 0, static_cast<size_t>(size));
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const size_t length =
        cp932::CutAtCharacter(bytes, std::strlen(text.c_str()), static_cast<size_t>(limit));
    std::memcpy(field, bytes, length);
}

// The length of text[0, length) without a lone lead byte at its end.
int WithoutTrailingLeadByte(const uint8_t* text, int length) {
    int end = 0;
    while (end < length) {
        if (!cp932::IsLeadByte(text[end])) {
            ++end;
        } else if (end + 1 < length) {
            end += 2;
        } else {
            break;
        }
    }
    return end;
}

// Scans the first scan bytes of field up to its first zero: a lead byte followed by a
// trail byte before the last place is one character, every other byte a single one.
// The kept characters go one after the other into out.
template <class KeepPair, class KeepByte>
void CleanField(const uint8_t* field, int scan, uint8_t* out, KeepPair keepPair,
                KeepByte keepByte) {
    int n = 0;
    for (int i = 0; i < scan && field[i] != 0;) {
        if (i + 1 < scan && cp932::IsLeadByte(field[i]) && cp932::IsTrailByte(field[i + 1])) {
            if (keepPair(field[i], field[i + 1])) {
                out[n++] = field[i];
                out[n++] = field[i + 1];
            }
            i += 2;
        } else {
            if (keepByte(field[i])) out[n++] = field[i];
            ++i;
        }
    }
    const int kept = WithoutTrailingLeadByte(out, n);
    std::fill(out + kept, out + n, uint8_t{0});
}

bool IsEmptyFile(CFile& file) {
    try {
        return file.Seek(0, CFile::end) == 0;
    } catch (const CFileException&) {
        return false;
    }
}

}  // namespace

bool OpenDictionaryImage(DictionaryStore& store, CRetryFile& file, DictionaryImage& image) {
    const char* path = store.path.c_str();
    // What a new file holds: no words and the current speed.
    DictionaryImage fresh{};
    fresh.SetSpeed(store.settings.speed);
    if (file.OpenExisting(path) != 0) {
        // A new file appears complete or not at all; when it cannot be made, the read
        // below fails as well and says so.
        if (file.OpenOrCreate(path, fresh.bytes, DICTIONARY_FILE_SIZE, 0) != 0) {
            file.CloseFile();
            AfxMessageBox(kDictionaryCannotOpen, MB_OK | MB_ICONSTOP);
        }
    } else if (IsEmptyFile(file) &&
               file.WriteRecord(fresh.bytes, DICTIONARY_FILE_SIZE, 0, LOCK_AROUND) != 0) {
        // An empty file holds nothing of the user's: it is filled as a new one.
        AfxMessageBox(kDictionaryCannotWrite, MB_OK | MB_ICONSTOP);
    }

    // The whole image under the lock, so that no copy is read half written.
    if (file.ReadRecord(image.bytes, DICTIONARY_FILE_SIZE, 0, LOCK_AROUND) != 0) {
        AfxMessageBox(kDictionaryCannotRead, MB_OK);
        file.CloseFile();
        return false;
    }
    return true;
}

RegisterResult RegisterWords(DictionaryStore& store, CRetryFile& file,
                             const std::vector<WordEntry>& entries) {
    RegisterResult result;
    // A whole image: off the stack.
    auto image = std::make_unique<DictionaryImage>();
    if (!OpenDictionaryImage(store, file, *image)) return result;
    int next = 0;  // records below it are taken
    auto isFree = [&](int r) {
        uint8_t cleaned[DICTIONARY_RECORD_SIZE] = {};
        CleanDictionaryRecord(image->Record(r), cleaned);
        return cleaned[DICTIONARY_WORD_OFFSET] == 0 && cleaned[DICTIONARY_READING_OFFSET] == 0;
    };
    for (const WordEntry& entry : entries) {
        // The row as the dialog stores it, cleaned as 登 録 cleans it.
        uint8_t row[DICTIONARY_RECORD_SIZE] = {};
        StoreField(row + DICTIONARY_WORD_OFFSET, DICTIONARY_WORD_SIZE, entry.word, MAX_WORD_BYTES);
        StoreField(row + DICTIONARY_READING_OFFSET, DICTIONARY_READING_SIZE, entry.reading,
                   MAX_READING_BYTES);
        uint8_t cleaned[DICTIONARY_RECORD_SIZE] = {};
        CleanDictionaryRecord(row, cleaned);
        if (cleaned[DICTIONARY_WORD_OFFSET] == 0 || cleaned[DICTIONARY_READING_OFFSET] == 0) {
            ++result.withoutReading;
            continue;
        }
        while (next < DICTIONARY_RECORD_COUNT && !isFree(next)) ++next;
        if (next == DICTIONARY_RECORD_COUNT) {
            ++result.withoutRoom;
            continue;
        }
        // Word and reading only: the speed of record 0 stays as the file held it.
        std::memcpy(image->Record(next), cleaned, DICTIONARY_SPEED_OFFSET);
        ++next;
        ++result.registered;
    }
    if (result.registered > 0) {
        if (file.WriteRecord(image->bytes, DICTIONARY_FILE_SIZE, 0, LOCK_AROUND) != 0)
            AfxMessageBox(kDictionaryCannotWrite, MB_OK | MB_ICONSTOP);
        else
            result.written = true;
    }
    file.CloseFile();
    return result;
}

void CleanDictionaryRecord(const uint8_t* record, uint8_t* out) {
    CleanField(
        record + DICTIONARY_WORD_OFFSET, MAX_WORD_BYTES, out + DICTIONARY_WORD_OFFSET,
        [](uint8_t lead, uint8_t trail) {
            return lead != kFullWidthSpaceLead || trail != kFullWidthSpaceTrail;
        },
        [](uint8_t b) { return b != kSpace; });
    // A reading is half-width: no double-byte characters, no digits or Latin letters.
    CleanField(
        record + DICTIONARY_READING_OFFSET, MAX_READING_BYTES, out + DICTIONARY_READING_OFFSET,
        [](uint8_t, uint8_t) { return false; },
        [](uint8_t b) { return b != kSpace && (b < 0x30 || b > 0x7A); });
}

// Not delegating: the own file is bound once it exists (before m_file, by declaration).
CWordRegisterDlg::CWordRegisterDlg(DictionaryStore& store, QWidget* parent)
    : CDialog(IDD_WORD_REGISTER, parent), m_store(store), m_file(m_ownFile) {}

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
    if (!OpenDictionaryImage(m_store, m_file, m_working)) {
        EndDialog(IDOK);  // the view reloads, which tells again what is wrong
        return true;
    }
    m_storedSpeed = m_working.Speed();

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
        std::snprintf(number, sizeof number, "%4d", r + 1);
        m_number[i] = number;
        const uint8_t* record = m_working.Record(r);
        m_word[i] = FieldText(record + DICTIONARY_WORD_OFFSET, DICTIONARY_WORD_SIZE);
        m_reading[i] = FieldText(record + DICTIONARY_READING_OFFSET, DICTIONARY_READING_SIZE);
    }
    UpdateData(false);
}

void CWordRegisterDlg::SaveRows(int top) {
    UpdateData(true);
    for (int i = 0; i < kRows; ++i) {
        uint8_t* record = m_working.Record(top + i);
        StoreField(record + DICTIONARY_WORD_OFFSET, DICTIONARY_WORD_SIZE, m_word[i],
                   MAX_WORD_BYTES);
        StoreField(record + DICTIONARY_READING_OFFSET, DICTIONARY_READING_SIZE, m_reading[i],
                   MAX_READING_BYTES);
    }
}

void CWordRegisterDlg::OnVScroll(unsigned code, int pos, CScrollBar* bar) {
    if (bar == nullptr || bar != m_scrollBar) return;
    SaveRows(m_topRow);
    const int p = m_scrollBar->GetScrollPos();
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
    std::memset(m_output.bytes, 0, sizeof m_output.bytes);
    SaveRows(m_topRow);
    for (int r = 0; r < DICTIONARY_RECORD_COUNT; ++r)
        CleanDictionaryRecord(m_working.Record(r), m_output.Record(r));
    // The speed as it was when the dialog opened, whatever another copy wrote since.
    m_output.SetSpeed(m_storedSpeed);
    if (m_file.WriteRecord(m_output.bytes, DICTIONARY_FILE_SIZE, 0, LOCK_AROUND) != 0)
        AfxMessageBox(kDictionaryCannotWrite, MB_OK | MB_ICONSTOP);
    m_file.CloseFile();
    CDialog::OnOK();
}

void CWordRegisterDlg::OnCancel() {
    m_file.CloseFile();  // nothing is written: the edits are lost
    CDialog::OnCancel();
}
