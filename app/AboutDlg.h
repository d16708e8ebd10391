#pragma once
// The About box (dialog 100).
#include "framework/Dialog.h"

class CAboutDlg : public CDialog {
public:
    CAboutDlg();
    ~CAboutDlg() override;
    void DoDataExchange(CDataExchange* pDX) override { CDialog::DoDataExchange(pDX); }
    // Sets the icon level with the line of text beside it, and adds below the template
    // the credits of MeCab and the IPA dictionary with their licences.
    bool OnInitDialog() override;

private:
    void AddCredits();
};
