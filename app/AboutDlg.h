#pragma once
// The About box (dialog 100), with the dictionary file in use under the version.
#include <string>

#include "framework/Dialog.h"

class CAboutDlg : public CDialog {
public:
    // dictionary: which dictionary file is in use (UTF-8), or empty; mecab: which MeCab
    // dictionary suggests readings, or that none does (UTF-8), or empty.
    explicit CAboutDlg(std::string dictionary = std::string(), std::string mecab = std::string());
    ~CAboutDlg() override;
    void DoDataExchange(CDataExchange* pDX) override { CDialog::DoDataExchange(pDX); }
    // Sets the icon level with the line of text beside it, and adds below the template
    // the MeCab dictionary in use and the credits of MeCab and the IPA dictionary with
    // their licences.
    bool OnInitDialog() override;

private:
    std::string m_dictionary;
    std::string m_mecab;
    void AddCredits();
};
