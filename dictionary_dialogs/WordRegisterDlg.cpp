#include "dictionary_dialogs/WordRegisterDlg.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <tuple>

#include "core/Cp932.h"
#include "core/MessageBox.h"
#include "dictionary_dialogs/DictionaryMessages.h"
#include "dictionary_dialogs/EventHook.h"
#include "resources/ResourceIds.h"

namespace {

// The characters of code page 932 text, each one or two bytes.
std::vector<std::string> Characters(const std::string& text) {
    std::vector<std::string> out;
    for (size_t i = 0; i < text.size();) {
        const size_t n = cp932::IsLeadByte(static_cast<uint8_t>(text[i])) && i + 1 < text.size() &&
                                 cp932::IsTrailByte(static_cast<uint8_t>(text[i + 1]))
                             ? 2
                             : 1;
        out.push_back(text.substr(i, n));
        i += n;
    }
    return out;
}

}  // namespace

QString DroppedCharacters(const std::string& typed, const std::string& kept) {
    // kept is typed less some characters (and perhaps cut short): what it does not match
    // in order was dropped.
    const std::vector<std::string> keptChars = Characters(kept);
    size_t k = 0;
    QStringList dropped;
    bool space = false;
    for (const std::string& c : Characters(typed)) {
        if (k < keptChars.size() && keptChars[k] == c) {
            ++k;
            continue;
        }
        if (c == " " || c == "\x81\x40") {
            if (!space) dropped << QStringLiteral("空白");
            space = true;
            continue;
        }
        dropped << QStringLiteral("「%1」").arg(QString::fromStdString(cp932::FromCp932ToUtf8(c)));
    }
    return dropped.join(QStringLiteral("、"));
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
    DictionaryFailures failures;
    bool read = false;
    {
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
    m_opened = m_working;

    m_typed.clear();
    m_topRow = 0;
    // Up and Down past the rows, Page Up and Page Down scroll them as the bar does.
    auto* keys = new EventHook(
        [this](QObject* watched, QEvent* event) {
            if (event->type() != QEvent::KeyPress) return false;
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->modifiers() & ~Qt::KeypadModifier) return false;
            return RowKey(static_cast<QWidget*>(watched), key->key());
        },
        GetSafeHwnd());
    for (int i = 0; i < kRows; ++i)
        for (unsigned id : {IDC_WORD_ROW_WORD[i], IDC_WORD_ROW_READING[i]})
            if (QWidget* box = GetDlgItem(id)) box->installEventFilter(keys);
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
        m_word[i] = DictionaryFieldText(record + DICTIONARY_WORD_OFFSET, DICTIONARY_WORD_SIZE);
        m_reading[i] =
            DictionaryFieldText(record + DICTIONARY_READING_OFFSET, DICTIONARY_READING_SIZE);
        // A screen reader says which record and column a box holds.
        const QString row = QStringLiteral("%1 行目 ").arg(r + 1);
        if (QWidget* box = GetDlgItem(IDC_WORD_ROW_WORD[i]))
            box->setAccessibleName(row + QStringLiteral("単語"));
        if (QWidget* box = GetDlgItem(IDC_WORD_ROW_READING[i]))
            box->setAccessibleName(row + QStringLiteral("読み"));
    }
    UpdateData(false);
}

bool CWordRegisterDlg::RowKey(QWidget* box, int key) {
    int row = -1;
    bool reading = false;
    for (int i = 0; i < kRows; ++i) {
        if (box == GetDlgItem(IDC_WORD_ROW_WORD[i])) row = i;
        if (box == GetDlgItem(IDC_WORD_ROW_READING[i])) row = i, reading = true;
    }
    if (row < 0 || m_scrollBar == nullptr) return false;
    // Past the first or last row, the scroll bar's code for the key (SB_LINEUP is 0).
    int code = -1;
    int target = row;
    if (key == Qt::Key_Down) {
        if (row + 1 < kRows)
            ++target;
        else
            code = SB_LINEDOWN;
    } else if (key == Qt::Key_Up) {
        if (row > 0)
            --target;
        else
            code = SB_LINEUP;
    } else if (key == Qt::Key_PageDown) {
        code = SB_PAGEDOWN;
    } else if (key == Qt::Key_PageUp) {
        code = SB_PAGEUP;
    } else {
        return false;
    }
    if (code >= 0) SendScroll(m_scrollBar, static_cast<unsigned>(code), 0);
    QWidget* next = GetDlgItem(reading ? IDC_WORD_ROW_READING[target] : IDC_WORD_ROW_WORD[target]);
    if (next != nullptr) {
        next->setFocus();
        if (auto* edit = dynamic_cast<QLineEdit*>(next)) edit->selectAll();
    }
    return true;
}

void CWordRegisterDlg::SaveRows(int top) {
    UpdateData(true);
    for (int i = 0; i < kRows; ++i) {
        uint8_t* record = m_working.Record(top + i);
        if (m_convert != nullptr) m_reading[i] = m_convert(m_reading[i]);
        const bool changed = m_word[i] != DictionaryFieldText(record + DICTIONARY_WORD_OFFSET,
                                                              DICTIONARY_WORD_SIZE) ||
                             m_reading[i] != DictionaryFieldText(record + DICTIONARY_READING_OFFSET,
                                                                 DICTIONARY_READING_SIZE);
        if (changed) m_typed[top + i] = {m_word[i], m_reading[i]};
        StoreDictionaryField(record + DICTIONARY_WORD_OFFSET, DICTIONARY_WORD_SIZE, m_word[i],
                             MAX_WORD_BYTES);
        StoreDictionaryField(record + DICTIONARY_READING_OFFSET, DICTIONARY_READING_SIZE,
                             m_reading[i], MAX_READING_BYTES);
    }
}

void CWordRegisterDlg::TellDropped() {
    std::string report;
    for (const auto& [r, typed] : m_typed) {
        uint8_t cleaned[DICTIONARY_RECORD_SIZE] = {};
        CleanDictionaryRecord(m_working.Record(r), cleaned);
        const std::string word =
            DictionaryFieldText(cleaned + DICTIONARY_WORD_OFFSET, DICTIONARY_WORD_SIZE);
        const std::string reading =
            DictionaryFieldText(cleaned + DICTIONARY_READING_OFFSET, DICTIONARY_READING_SIZE);
        for (const auto& [was, kept, what] :
             {std::tuple{typed.first, word, "語"}, std::tuple{typed.second, reading, "読み"}}) {
            const QString dropped = DroppedCharacters(was, kept);
            if (dropped.isEmpty()) continue;
            report += QStringLiteral("%1 行目の%2「%3」から %4 を除いて「%5」を登録します。\n")
                          .arg(r + 1)
                          .arg(QString::fromUtf8(what),
                               QString::fromStdString(cp932::FromCp932ToUtf8(was)), dropped,
                               QString::fromStdString(cp932::FromCp932ToUtf8(kept)))
                          .toStdString();
        }
    }
    if (report.empty()) return;
    report +=
        "(語は 8 バイトまで、空白は除きます。読みは半角カナ 20 バイトまでで、かなは半角カナ"
        "にします。空白、漢字などの全角文字、数字と英字は読みに入りません。)";
    AfxMessageBox(report, MB_OK | MB_ICONINFORMATION);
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
    SaveRows(m_topRow);
    TellDropped();
    DictionaryFailures failures;
    DictionaryFileAccess access(m_file, m_store.path, failures);
    const SaveOutcome outcome =
        SaveChangedRecords(access, FreshImage(m_newFileSpeed), m_opened, m_working,
                           AskAboutConflicts, [](DictionaryImage& image) {
                               // Every record cleaned; the speed stays as the file holds it now.
                               for (int r = 0; r < DICTIONARY_RECORD_COUNT; ++r) {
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
