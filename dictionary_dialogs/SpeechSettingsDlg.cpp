#include "dictionary_dialogs/SpeechSettingsDlg.h"

#include <algorithm>

#include "resources/ResourceIds.h"

CSpeechSettingsDlg::CSpeechSettingsDlg(QWidget* parent) : CDialog(IDD_SPEECH_SETTING, parent) {}

void CSpeechSettingsDlg::DoDataExchange(CDataExchange* pDX) {
    DDX_Radio(pDX, IDC_REPEAT_ON, m_repeatChoice);
    // A refused number leaves the entry as it was, so that a spin step works from the
    // last valid value.
    int32_t entry = m_speedEntry;
    DDX_Text(pDX, IDC_SPEED, entry);
    DDV_MinMaxInt(pDX, entry, kMinSpeed, kMaxSpeed);
    if (!pDX->Failed()) m_speedEntry = entry;
}

bool CSpeechSettingsDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_speedEntry = m_speed;
    m_repeatChoice = m_repeat;
    UpdateData(false);
    return true;
}

int CSpeechSettingsDlg::OnNotify(NMHDR* hdr) {
    if (hdr->code != UDN_DELTAPOS || hdr->idFrom != IDC_SPEED_SPIN) return 0;
    const auto* nm = reinterpret_cast<const NMUPDOWN*>(hdr);
    // The typed number first: a refusal shows its message and the last valid entry is
    // stepped instead.
    UpdateData(true);
    m_speedEntry = std::clamp(m_speedEntry + nm->iDelta, kMinSpeed, kMaxSpeed);
    UpdateData(false);
    return 0;
}

void CSpeechSettingsDlg::OnOK() {
    if (!UpdateData(true)) return;
    m_speed = m_speedEntry;
    m_repeat = m_repeatChoice;
    CDialog::OnOK();
}
