#include "app/MURMOApp.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextCursor>
#include <algorithm>

#include "app/AboutDlg.h"
#include "app/ChildFrm.h"
#include "app/MainFrm.h"
#include "editor/MURMODoc.h"
#include "editor/MURMOView.h"
#include "framework/DocTemplate.h"
#include "framework/EditControl.h"
#include "framework/EditView.h"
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
    // Where the user left the window; Qt keeps it on a screen that is there now.
    if (!m_viewSettings.mainWindow.isEmpty()) mainFrame->restoreGeometry(m_viewSettings.mainWindow);
    mainFrame->SetBeforeDocumentsClose([this] { RememberWindows(); });
    SetMainWnd(std::move(mainFrame));

    CCommandLineInfo cmdInfo;
    ParseCommandLine(cmdInfo);
    // Started without a file: the documents of the last run, else a new one.
    const bool reopened = cmdInfo.m_nShellCommand == CCommandLineInfo::FileNew &&
                          m_viewSettings.reopenDocuments && ReopenDocuments() > 0;
    if (!reopened && !ProcessShellCommand(cmdInfo)) return false;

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

int CMURMOApp::ReopenDocuments() {
    CDocTemplate* tmpl = GetDocTemplate();
    if (!tmpl) return 0;
    int opened = 0;
    for (const ViewSettings::OpenDocument& remembered : m_viewSettings.openDocuments) {
        // A file gone or out of reach since is left out without a word.
        const QFileInfo info(remembered.path);
        if (!info.isFile() || !info.isReadable()) continue;
        CDocument* doc = tmpl->OpenDocumentFile(remembered.path);
        if (!doc) continue;
        ++opened;
        if (auto* view = dynamic_cast<CEditView*>(doc->GetFirstView())) {
            EditControl* edit = view->GetEditCtrl();
            QTextCursor caret = edit->textCursor();
            caret.setPosition(
                std::clamp(remembered.caret, 0, edit->document()->characterCount() - 1));
            edit->setTextCursor(caret);
            edit->ensureCursorVisible();
        }
    }
    return opened;
}

void CMURMOApp::RememberWindows() {
    CMDIFrameWnd* main = GetMainWnd();
    if (!main) return;
    m_viewSettings.mainWindow = main->saveGeometry();
    m_viewSettings.openDocuments.clear();
    if (!m_viewSettings.reopenDocuments) return;
    // Each document once, in the order of its first window; the active one last, so that
    // it is active again.
    std::vector<std::pair<CDocument*, CView*>> open;
    CView* active = main->GetActiveView();
    for (CMDIChildWnd* child : main->Children()) {
        CDocument* doc = child->GetActiveDocument();
        if (!doc || doc->GetPathName().isEmpty()) continue;
        auto it =
            std::find_if(open.begin(), open.end(), [doc](const auto& p) { return p.first == doc; });
        if (it == open.end())
            open.emplace_back(doc, child->GetActiveView());
        else if (child->GetActiveView() == active)
            it->second = active;
    }
    std::stable_partition(open.begin(), open.end(), [active](const auto& p) {
        return !active || p.first != active->GetDocument();
    });
    for (const auto& [doc, view] : open) {
        auto* edit = dynamic_cast<CEditView*>(view);
        m_viewSettings.openDocuments.push_back(
            {doc->GetPathName(), edit ? edit->GetEditCtrl()->textCursor().position() : 0});
    }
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
