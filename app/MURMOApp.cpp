#include "app/MURMOApp.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "app/AboutDlg.h"
#include "app/ChildFrm.h"
#include "app/MainFrm.h"
#include "editor/MURMODoc.h"
#include "editor/MURMOView.h"
#include "framework/DocTemplate.h"
#include "framework/Gui.h"
#include "framework/Profile.h"
#include "resources/ResourceIds.h"

CMURMOApp theApp;

CMURMOApp::CMURMOApp() {
    OnCommand(ID_APP_ABOUT, this, &CMURMOApp::OnAppAbout);
}

CMURMOApp::~CMURMOApp() = default;

bool CMURMOApp::InitInstance() {
    m_recovery = std::make_shared<RecoveryStore>(
        m_recoveryFolder.empty() ? RecoveryStore::DefaultFolder() : m_recoveryFolder);
    // SIGTERM and SIGHUP would end the program with its edits unsaved: they are written to
    // recovery files first, from the event loop, and the program then ends by the signal.
    m_signals = std::make_unique<TerminationSignals>([this](int signal) {
        KeepEditsForSignal();
        TerminationSignals::EndBy(signal);
    });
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
        IDR_MURMOTYPE, [this] { return std::make_unique<CMURMODoc>(m_recovery); },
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
        // Over the window, so that the user sees where the recovered documents go.
        OfferRecovery();
    }
    return true;
}

int CMURMOApp::ExitInstance() {
    // One locked read-modify-write of the profile for all settings.
    Profile::Batch batch(TheProfile());
    SaveViewSettings(m_viewSettings);
    const int code = CWinApp::ExitInstance();
    m_signals.reset();
    m_recovery.reset();  // its own files and lock go with the last document
    return code;
}

int CMURMOApp::OfferRecovery() {
    if (!m_recovery) return 0;
    int recovered = 0;
    for (const RecoveryStore::Abandoned& found : m_recovery->TakeAbandoned()) {
        const RecoveryRecord& record = found.record;
        const QString name =
            record.path.empty()
                ? AfxString(IDS_RECOVERY_UNTITLED, QString::fromStdString(record.title))
                : QDir::toNativeSeparators(QFile::decodeName(record.path.c_str()));
        const QString time = QDateTime::fromSecsSinceEpoch(record.savedAt)
                                 .toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
        const QString text = AfxString(
            IDS_RECOVERY_OFFER, name + QLatin1Char('\n') + AfxString(IDS_RECOVERY_TIME, time));
        switch (AfxMessageBox(text, MB_YESNOCANCEL | MB_ICONQUESTION)) {
            case IDYES:
                // The kept file goes once this copy holds the text in a file of its own.
                if (CDocument* doc = RecoverDocument(record)) {
                    ++recovered;
                    if (auto* murmo = dynamic_cast<CMURMODoc*>(doc); murmo && murmo->Recovery())
                        murmo->Recovery()->WriteNow();
                    m_recovery->Discard(found);
                }
                break;
            case IDNO:
                m_recovery->Discard(found);
                break;
            default:
                break;  // kept for the next start
        }
    }
    m_recovery->Release();
    return recovered;
}

CDocument* CMURMOApp::RecoverDocument(const RecoveryRecord& record) {
    CDocTemplate* tmpl = GetDocTemplate();
    if (!tmpl) return nullptr;
    const QString path = QFile::decodeName(record.path.c_str());
    CDocument* doc = nullptr;
    if (!path.isEmpty() && QFileInfo::exists(path)) doc = tmpl->OpenDocumentFile(path);
    if (!doc) {
        // The untitled, untouched document of the start is used rather than left empty
        // beside the recovered one.
        for (const auto& open : tmpl->Documents())
            if (open->GetPathName().isEmpty() && !open->IsModified() && open->GetTextDocument() &&
                open->GetTextDocument()->Length() == 0) {
                doc = open.get();
                break;
            }
        if (!doc) doc = tmpl->OpenDocumentFile(QString());
        if (!doc) return nullptr;
        // A file that is gone is made again by the first save, under its own name; one
        // that exists but could not be read stays untouched: its edits go to a new name.
        if (!path.isEmpty() && !QFileInfo::exists(path)) doc->SetPathName(path, false);
    }
    auto* murmo = dynamic_cast<CMURMODoc*>(doc);
    if (!murmo) return nullptr;
    murmo->RestoreText(record);
    if (CView* view = murmo->GetFirstView())
        if (CMDIFrameWnd* main = GetMainWnd()) main->ActivateChild(view->GetParentFrame());
    return doc;
}

void CMURMOApp::KeepEditsForSignal() {
    if (!m_recovery) return;
    if (CDocTemplate* tmpl = GetDocTemplate())
        for (const auto& doc : tmpl->Documents())
            if (auto* murmo = dynamic_cast<CMURMODoc*>(doc.get()); murmo && murmo->Recovery())
                murmo->Recovery()->WriteNow();
    m_recovery->Keep();
}

void CMURMOApp::OnAppAbout() {
    DictionaryLocation inUse = m_dictionaryLocation;
    inUse.path = m_dictionary.path;  // the full path once the file has been opened
    CAboutDlg aboutDlg(DescribeDictionaryLocation(inUse),
                       DescribeMecabDictionary(m_analyzer.GetQuietly()));
    aboutDlg.DoModal();
}
