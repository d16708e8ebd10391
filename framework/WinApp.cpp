#include "framework/WinApp.h"

#include <QApplication>
#include <QPrinter>

#include "framework/DocTemplate.h"
#include "framework/Document.h"
#include "framework/FileName.h"
#include "framework/Font.h"
#include "framework/Frame.h"
#include "framework/Gui.h"
#include "framework/PrintSetupDialog.h"
#include "framework/Printing.h"
#include "framework/Profile.h"
#include "resources/ResourceIds.h"
#include "resources/Resources.h"

namespace {
CWinApp* g_app = nullptr;
}

CWinApp* AfxGetApp() {
    return g_app;
}
CMDIFrameWnd* AfxGetMainWnd() {
    return g_app ? g_app->GetMainWnd() : nullptr;
}

// ---------------------------------------------------------------------------------
// Command line

void CCommandLineInfo::ParseParam(const QString& param, bool isFlag, bool isLast) {
    if (isFlag) {
        QString flag = param.toLower();
        if (flag == QLatin1String("pt"))
            m_nShellCommand = FilePrintTo;
        else if (flag == QLatin1String("p"))
            m_nShellCommand = FilePrint;
        else if (!param.isEmpty() && m_strUnknownSwitch.isEmpty())
            m_strUnknownSwitch = QLatin1Char('-') + param;
    } else if (m_strFileName.isEmpty()) {
        m_strFileName = param;
    } else if (m_nShellCommand == FilePrintTo) {
        if (m_strPrinterName.isEmpty())
            m_strPrinterName = param;
        else if (m_strDriverName.isEmpty())
            m_strDriverName = param;
        else if (m_strPortName.isEmpty())
            m_strPortName = param;
    }
    if (isLast && m_nShellCommand == FileNew && !m_strFileName.isEmpty())
        m_nShellCommand = FileOpen;
}

void CWinApp::ParseCommandLine(CCommandLineInfo& info) {
    ParseArguments(m_args, info);
}

void CWinApp::ParseArguments(const QStringList& args, CCommandLineInfo& info) {
    struct Param {
        QString text;
        bool flag;
    };
    std::vector<Param> params;
    bool switches = true;
    for (const QString& arg : args) {
        if (switches && arg == QLatin1String("--")) {
            switches = false;
            continue;
        }
        // "-x" is a switch. A word starting with "/" is a switch only when it is one of
        // the known ones: on this system it is usually an absolute path.
        bool flag = false;
        if (switches && arg.size() > 1 && arg[0] == QLatin1Char('-')) {
            flag = true;
        } else if (switches && arg.size() > 1 && arg[0] == QLatin1Char('/')) {
            QString rest = arg.mid(1).toLower();
            flag = rest == QLatin1String("p") || rest == QLatin1String("pt");
        }
        params.push_back({flag ? arg.mid(1) : arg, flag});
    }
    for (size_t i = 0; i < params.size(); ++i)
        info.ParseParam(params[i].text, params[i].flag, i + 1 == params.size());
    if (params.empty()) info.ParseParam(QString(), true, true);
}

QStringList CWinApp::Arguments(int argc, char** argv) {
    QStringList args;
    for (int i = 1; i < argc; ++i) args.append(FileNameFromBytes(QByteArray(argv[i])));
    return args;
}

// ---------------------------------------------------------------------------------
// Recent file list

CRecentFileList::CRecentFileList(QString section, QString entryFormat, int size,
                                 int maxDisplayLength)
    : m_section(std::move(section)),
      m_entryFormat(std::move(entryFormat)),
      m_size(size),
      m_maxDisplayLength(maxDisplayLength) {}

void CRecentFileList::Add(const QString& path) {
    m_files.removeAll(path);
    m_files.prepend(path);
    while (m_files.size() > m_size) m_files.removeLast();
}

void CRecentFileList::Remove(int index) {
    if (index >= 0 && index < m_files.size()) m_files.removeAt(index);
}

void CRecentFileList::ReadList() {
    Profile::Batch batch(TheProfile());
    m_files.clear();
    for (int i = 1; i <= m_size; ++i) {
        QString path = TheProfile().GetString(m_section, m_entryFormat.arg(i), QString());
        if (!path.isEmpty() && !m_files.contains(path)) m_files.append(path);
    }
}

void CRecentFileList::WriteList() const {
    Profile::Batch batch(TheProfile());
    for (int i = 1; i <= m_size; ++i) {
        QString key = m_entryFormat.arg(i);
        if (i <= m_files.size())
            TheProfile().WriteString(m_section, key, m_files[i - 1]);
        else if (!TheProfile().GetString(m_section, key, QString()).isEmpty())
            TheProfile().WriteString(m_section, key, QString());
    }
}

QString CRecentFileList::GetDisplayName(int index) const {
    return index >= 0 && index < m_files.size() ? AbbreviateName(m_files[index], m_maxDisplayLength)
                                                : QString();
}

QString CRecentFileList::AbbreviateName(const QString& path, int maxLength) {
    if (path.size() <= maxLength) return path;
    QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.isEmpty()) return path;
    QString tail = parts.takeLast();
    const QString lead = QStringLiteral("/.../");
    // Always at least the file name, however long.
    if (lead.size() + tail.size() > maxLength) return tail;
    while (!parts.isEmpty() && lead.size() + parts.last().size() + 1 + tail.size() <= maxLength)
        tail = parts.takeLast() + QLatin1Char('/') + tail;
    return lead + tail;
}

// ---------------------------------------------------------------------------------
// Application

CWinApp::CWinApp(const QString& appName) : m_pszAppName(appName), m_previous(g_app) {
    g_app = this;
    OnCommand(ID_FILE_NEW, this, &CWinApp::OnFileNew);
    OnCommand(ID_FILE_OPEN, this, &CWinApp::OnFileOpen);
    OnCommand(ID_FILE_PRINT_SETUP, this, &CWinApp::OnFilePrintSetup);
    OnCommand(ID_APP_EXIT, this, &CWinApp::OnAppExit);
    OnCommandRange(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE4,
                   [this](unsigned id) { OnOpenRecentFile(id); });
    OnUpdateCommandUIRange(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE4,
                           [this](CCmdUI* ui) { OnUpdateRecentFileMenu(ui); });
}

CWinApp::~CWinApp() {
    // Windows before documents: views reach back to their documents.
    m_pMainWnd.reset();
    m_templates.clear();
    if (g_app == this) g_app = m_previous;
}

QString CWinApp::AppName() const {
    return m_pszAppName.isEmpty() ? LoadString(AFX_IDS_APP_TITLE) : m_pszAppName;
}

void CWinApp::SetMainWnd(std::unique_ptr<CMDIFrameWnd> frame) {
    m_pMainWnd = std::move(frame);
}

void CWinApp::AddDocTemplate(std::unique_ptr<CDocTemplate> tmpl) {
    m_templates.push_back(std::move(tmpl));
}

CDocTemplate* CWinApp::GetDocTemplate() const {
    return m_templates.empty() ? nullptr : m_templates.front().get();
}

int CWinApp::GetProfileInt(const QString& section, const QString& entry, int defaultValue) {
    return TheProfile().GetInt(section, entry, defaultValue);
}

bool CWinApp::WriteProfileInt(const QString& section, const QString& entry, int value) {
    return TheProfile().WriteInt(section, entry, value);
}

void CWinApp::LoadStdProfileSettings(int maxMru) {
    Profile::Batch batch(TheProfile());
    if (maxMru > 0) {
        m_pRecentFileList = std::make_unique<CRecentFileList>(QStringLiteral("Recent File List"),
                                                              QStringLiteral("File%1"), maxMru, 30);
        m_pRecentFileList->ReadList();
    }
    m_nNumPreviewPages =
        GetProfileInt(QStringLiteral("Settings"), QStringLiteral("PreviewPages"), 0);
}

void CWinApp::SaveStdProfileSettings() {
    Profile::Batch batch(TheProfile());
    if (m_pRecentFileList) m_pRecentFileList->WriteList();
    WriteProfileInt(QStringLiteral("Settings"), QStringLiteral("PreviewPages"), m_nNumPreviewPages);
}

void CWinApp::AddToRecentFileList(const QString& path) {
    if (m_pRecentFileList) m_pRecentFileList->Add(path);
}

int CWinApp::ExitInstance() {
    SaveStdProfileSettings();
    return 0;
}

int CWinApp::Run(int argc, char** argv) {
    m_args = Arguments(argc, argv);
    if (m_pszAppName.isEmpty()) m_pszAppName = LoadString(AFX_IDS_APP_TITLE);
    // Message boxes go to windows unless someone (a test) already takes them.
    if (MessageBoxHandler* installed = SetMessageBoxHandler(nullptr))
        SetMessageBoxHandler(installed);
    else
        InstallQtMessageBoxHandler();
    InstallFontSubstitutions();
    int code = 0;
    if (InitInstance()) code = QApplication::exec();
    CloseAllDocuments(true);
    m_pMainWnd.reset();
    int exitCode = ExitInstance();
    m_printer.reset();  // Qt objects go while the application object of Qt still exists
    if (code) return code;
    return exitCode ? exitCode : m_nExitCode;
}

bool CWinApp::ProcessShellCommand(CCommandLineInfo& info) {
    // Printing reads the printer name of "pt" from here while the command runs.
    m_pCmdInfo = &info;
    bool result = true;
    switch (info.m_nShellCommand) {
        case CCommandLineInfo::FileNew:
            OnFileNew();
            result = m_pMainWnd != nullptr;
            break;
        case CCommandLineInfo::FileOpen:
            result = OpenDocumentFile(info.m_strFileName) != nullptr;
            break;
        case CCommandLineInfo::FilePrint:
        case CCommandLineInfo::FilePrintTo:
            m_nCmdShow = SW_HIDE;
            // The program ends either way; its status tells whether the file was printed.
            m_nExitCode = 1;
            if (OpenDocumentFile(info.m_strFileName) && m_pMainWnd &&
                m_pMainWnd->OnCmdMsg(ID_FILE_PRINT_DIRECT, nullptr) &&
                LastPrintResult() == PrintResult::Printed)
                m_nExitCode = 0;
            result = false;
            break;
        case CCommandLineInfo::FileNothing:
            break;
    }
    m_pCmdInfo = nullptr;
    return result;
}

CDocument* CWinApp::OpenDocumentFile(const QString& path) {
    CDocTemplate* tmpl = GetDocTemplate();
    return tmpl ? tmpl->OpenDocumentFile(path) : nullptr;
}

void CWinApp::CloseAllDocuments(bool endSession) {
    for (auto& tmpl : m_templates) tmpl->CloseAllDocuments(endSession);
}

bool CWinApp::SaveAllModified() {
    for (auto& tmpl : m_templates)
        if (!tmpl->SaveAllModified()) return false;
    return true;
}

void CWinApp::OnFileNew() {
    if (CDocTemplate* tmpl = GetDocTemplate()) tmpl->OpenDocumentFile(QString());
}

void CWinApp::OnFileOpen() {
    QString path = AfxPromptFileName(true, QString());
    if (!path.isEmpty()) OpenDocumentFile(path);
}

QPrinter& CWinApp::Printer() {
    if (!m_printer) {
        // The system's default printer, in the device units the print code is written for.
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        m_printer->setResolution(kPrintResolution);
    }
    return *m_printer;
}

void CWinApp::OnFilePrintSetup() {
    CPrintSetupDialog dialog(Printer(), m_pMainWnd.get());
    dialog.DoModal();
}

void CWinApp::OnOpenRecentFile(unsigned id) {
    if (!m_pRecentFileList) return;
    int index = static_cast<int>(id - ID_FILE_MRU_FILE1);
    if (index >= m_pRecentFileList->Files().size()) return;
    // A file that no longer opens leaves the list.
    if (!OpenDocumentFile(m_pRecentFileList->Files()[index])) m_pRecentFileList->Remove(index);
}

void CWinApp::OnUpdateRecentFileMenu(CCmdUI* ui) {
    int index = static_cast<int>(ui->m_nID - ID_FILE_MRU_FILE1);
    ui->Enable(m_pRecentFileList && index < m_pRecentFileList->Files().size());
}

void CWinApp::OnAppExit() {
    if (m_pMainWnd) m_pMainWnd->close();
}
