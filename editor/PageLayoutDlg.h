#pragma once
// The page layout dialog (template 134): ON / OFF for each of the three page header and
// footer items, the file name, the date and time and the page number. The caller passes
// the current switches in and takes them back after OK.
#include <cstdint>

#include "framework/Dialog.h"

class CPageLayoutDlg : public CDialog {
public:
    // No owner of its own: the dialog stands over the main window.
    CPageLayoutDlg();

    void DoDataExchange(CDataExchange* pDX) override;
    bool OnInitDialog() override;
    void OnOK() override;

    // The button chosen in each group: 0 "ON", 1 "OFF", -1 none.
    int32_t m_fileNameChoice = -1;
    int32_t m_dateChoice = -1;
    int32_t m_pageChoice = -1;
    // In and out: the switches, 1 printed, 0 not.
    int32_t m_printFileName = 0;
    int32_t m_printDate = 0;
    int32_t m_printPageNumber = 0;
};
