#include "app/MURMOApp.h"

#include "app/AboutDlg.h"
#include "app/ChildFrm.h"
#include "app/MainFrm.h"
#include "editor/MURMODoc.h"
#include "editor/MURMOView.h"
#include "framework/DocTemplate.h"
#include "framework/Profile.h"
#include "resources/ResourceIds.h"

CMURMOApp theApp;

CMURMOApp::CMURMOApp() {
    OnCommand(ID_APP_ABOUT, this, &CMURMOApp::OnAppAbout);
}

CMURMOApp::~CMURMOApp() = default;

bool CMURMOApp::InitInstance() {
    // The user's own dictionary lives in a folder of its own, made when missing.
    MakeDictionaryFolder(m_dictionaryLocation);
    m_dictionary.path = m_dictionaryLocation.path;
    {
        Profile::Batch batch(TheProfile());  // one read of the profile for all settings
        LoadStdProfileSettings(4);
        LoadViewSettings(m_viewSettings);
    }
    // The MeCab dictionary: the command line's, else the profile's, else the analyser's
    // choice; loaded at its first use.
    MorphAnalyzer::Options mecab;
    mecab.dictionary = !m_mecabDictionary.empty() ? m_mecabDictionary
                                                  : m_viewSettings.mecabDictionary.toStdString();
    m_analyzer.SetOptions(mecab);

    AddDocTemplate(std::make_unique<CMultiDocTemplate>(
        IDR_MURMOTYPE, [] { return std::make_unique<CMURMODoc>(); },
        [] { return std::make_unique<CChildFrame>(); },
        [this] { return std::make_unique<CMURMOView>(m_context); }));

    auto mainFrame = std::make_unique<CMainFrame>();
    mainFrame->resize(960, 720);
    mainFrame->SetDocumentMenu(IDR_MURMOTYPE);
    if (!mainFrame->LoadFrame(IDR_MAINFRAME)) return false;
    SetMainWnd(std::move(mainFrame));

    CCommandLineInfo cmdInfo;
    ParseCommandLine(cmdInfo);
    if (!ProcessShellCommand(cmdInfo)) return false;

    if (m_nCmdShow != SW_HIDE) {
        m_pMainWnd->show();
        m_pMainWnd->repaint();
    }
    return true;
}

int CMURMOApp::ExitInstance() {
    // One locked read-modify-write of the profile for all settings.
    Profile::Batch batch(TheProfile());
    SaveViewSettings(m_viewSettings);
    return CWinApp::ExitInstance();
}

void CMURMOApp::OnAppAbout() {
    DictionaryLocation inUse = m_dictionaryLocation;
    inUse.path = m_dictionary.path;  // the full path once the file has been opened
    CAboutDlg aboutDlg(DescribeDictionaryLocation(inUse),
                       DescribeMecabDictionary(m_analyzer.GetQuietly()));
    aboutDlg.DoModal();
}
