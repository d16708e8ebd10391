#pragma once
// The speed and repeat dialog (template 130): the interval between syllables in
// milliseconds (0 to 1000), changed by typing or with the up-down control, and the
// ＯＮ / ＯＦＦ choice of repeat. The caller passes the current values in m_speed and
// m_repeat and takes them back after OK.
#include <cstdint>

#include "framework/Dialog.h"

class CSpeechSettingsDlg : public CDialog {
public:
    explicit CSpeechSettingsDlg(QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* pDX) override;
    int OnNotify(NMHDR* hdr) override;

    int32_t m_repeatChoice = -1;  // 0 "ＯＮ", 1 "ＯＦＦ", -1 none
    int32_t m_speedEntry = 0;     // the number in the speed box
    int32_t m_speed = 0;          // in and out
    int32_t m_repeat = 0;         // in and out, coded as the repeat choice

    static constexpr int32_t kMinSpeed = 0;
    static constexpr int32_t kMaxSpeed = 1000;
};
