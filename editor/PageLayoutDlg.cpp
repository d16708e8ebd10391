#include "editor/PageLayoutDlg.h"

#include <QPushButton>

#include "resources/ResourceIds.h"

namespace {

constexpr int32_t kOn = 0;
constexpr int32_t kOff = 1;

int32_t ChoiceOf(int32_t flag) {
    return flag != 0 ? kOn : kOff;
}

// A group with no button down prints nothing.
int32_t FlagOf(int32_t choice) {
    return choice == kOn ? 1 : 0;
}

constexpr unsigned kSwitchButtons[] = {IDC_FILENAME_ON, IDC_FILENAME_OFF, IDC_DATE_ON,
                                       IDC_DATE_OFF,    IDC_PAGE_ON,      IDC_PAGE_OFF};

// The button down in the colours of a selection and in bold, the other raised and plain:
// the style's own pushed look differs from the raised one by a shade only.
const char* const kSwitchStyle =
    "QPushButton { background: palette(button); color: palette(button-text);"
    " border: 1px solid palette(dark); border-radius: 3px; }"
    "QPushButton:hover:!checked { background: palette(light); }"
    "QPushButton:checked { background: palette(highlight); color: palette(highlighted-text);"
    " border: 2px solid palette(shadow); font-weight: bold; }";

}  // namespace

CPageLayoutDlg::CPageLayoutDlg() : CDialog(IDD_PAGE_LAYOUT) {}

void CPageLayoutDlg::DoDataExchange(CDataExchange* pDX) {
    DDX_Radio(pDX, IDC_FILENAME_ON, m_fileNameChoice);
    DDX_Radio(pDX, IDC_DATE_ON, m_dateChoice);
    DDX_Radio(pDX, IDC_PAGE_ON, m_pageChoice);
}

bool CPageLayoutDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    for (unsigned id : kSwitchButtons)
        if (auto* button = GetDlgItemAs<QPushButton>(id))
            button->setStyleSheet(QString::fromLatin1(kSwitchStyle));
    m_fileNameChoice = ChoiceOf(m_printFileName);
    m_dateChoice = ChoiceOf(m_printDate);
    m_pageChoice = ChoiceOf(m_printPageNumber);
    UpdateData(false);
    return true;
}

void CPageLayoutDlg::OnOK() {
    UpdateData(true);  // a radio exchange cannot fail
    m_printFileName = FlagOf(m_fileNameChoice);
    m_printDate = FlagOf(m_dateChoice);
    m_printPageNumber = FlagOf(m_pageChoice);
    CDialog::OnOK();
}
