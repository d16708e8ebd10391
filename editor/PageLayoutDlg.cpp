#include "editor/PageLayoutDlg.h"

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

}  // namespace

CPageLayoutDlg::CPageLayoutDlg() : CDialog(IDD_PAGE_LAYOUT) {}

void CPageLayoutDlg::DoDataExchange(CDataExchange* pDX) {
    DDX_Radio(pDX, IDC_FILENAME_ON, m_fileNameChoice);
    DDX_Radio(pDX, IDC_DATE_ON, m_dateChoice);
    DDX_Radio(pDX, IDC_PAGE_ON, m_pageChoice);
}

bool CPageLayoutDlg::OnInitDialog() {
    CDialog::OnInitDialog();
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
