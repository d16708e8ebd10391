#pragma once
// The application object: start-up, the message loop, exit, the profile, the recent
// file list, the command line, and the new / open / printer setup commands.
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "framework/CmdTarget.h"

class CDocTemplate;
class CDocument;
class CMDIFrameWnd;
class QPrinter;

// Command line: switches "p" and "pt" after "/" or "-", the first other word is the
// file name (further words are the printer, driver and port of "pt"). "--" ends the
// switches: every word after it is a word, "-x.txt" a file name. Any other switch is
// kept in m_strUnknownSwitch (the first one), for the caller to refuse.
class CCommandLineInfo {
public:
    enum Shell { FileNew, FileOpen, FilePrint, FilePrintTo, FileNothing };
    virtual ~CCommandLineInfo() = default;
    virtual void ParseParam(const QString& param, bool isFlag, bool isLast);

    Shell m_nShellCommand = FileNew;
    QString m_strFileName;
    QString m_strPrinterName;
    QString m_strDriverName;
    QString m_strPortName;
    QString m_strUnknownSwitch;  // as given, with its "-"

private:
    int m_paramsAfterFile = 0;
};

// The most recently used files, most recent first.
class CRecentFileList {
public:
    CRecentFileList(QString section, QString entryFormat, int size, int maxDisplayLength = 30);
    void Add(const QString& path);
    void Remove(int index);
    const QStringList& Files() const { return m_files; }
    void ReadList();
    void WriteList() const;
    // The name as the menu shows it, abbreviated to the display length.
    QString GetDisplayName(int index) const;
    static QString AbbreviateName(const QString& path, int maxLength);

private:
    QString m_section;
    QString m_entryFormat;
    int m_size;
    int m_maxDisplayLength;
    QStringList m_files;
};

class CWinApp : public CCmdTarget {
public:
    // appName empty: the name comes from string AFX_IDS_APP_TITLE.
    explicit CWinApp(const QString& appName = QString());
    ~CWinApp() override;

    virtual bool InitInstance() { return true; }
    virtual int ExitInstance();
    // Initialises, runs InitInstance, the message loop and ExitInstance (also after a
    // failed InitInstance). A QApplication must exist.
    int Run(int argc, char** argv);

    // The name given to the constructor, or string AFX_IDS_APP_TITLE.
    QString AppName() const;
    CMDIFrameWnd* GetMainWnd() const { return m_pMainWnd.get(); }
    void SetMainWnd(std::unique_ptr<CMDIFrameWnd> frame);
    void AddDocTemplate(std::unique_ptr<CDocTemplate> tmpl);
    CDocTemplate* GetDocTemplate() const;

    // Profile
    int GetProfileInt(const QString& section, const QString& entry, int defaultValue);
    bool WriteProfileInt(const QString& section, const QString& entry, int value);

    void LoadStdProfileSettings(int maxMru = 4);
    void SaveStdProfileSettings();
    CRecentFileList* RecentFileList() const { return m_pRecentFileList.get(); }
    void AddToRecentFileList(const QString& path);
    int PreviewPages() const { return m_nNumPreviewPages; }
    void SetPreviewPages(int n) { m_nNumPreviewPages = n; }

    void ParseCommandLine(CCommandLineInfo& info);
    static void ParseArguments(const QStringList& args, CCommandLineInfo& info);
    // The words of a command line after the program's name, file names kept byte for
    // byte (FileNameFromBytes).
    static QStringList Arguments(int argc, char** argv);
    bool ProcessShellCommand(CCommandLineInfo& info);
    void SetArguments(const QStringList& args) { m_args = args; }

    virtual CDocument* OpenDocumentFile(const QString& path);
    void CloseAllDocuments(bool endSession);
    bool SaveAllModified();

    // Commands
    void OnFileNew();
    void OnFileOpen();
    void OnFilePrintSetup();
    void OnOpenRecentFile(unsigned id);
    void OnUpdateRecentFileMenu(CCmdUI* ui);
    void OnAppExit();

    // The printer that all printing uses (chosen by printer setup).
    QPrinter& Printer();
    // The command line being processed (the print switches read the printer name).
    const CCommandLineInfo* CommandLineInfo() const { return m_pCmdInfo; }
    // The status Run returns when the loop and ExitInstance gave none: 1 after print
    // switches that printed nothing.
    int ExitCode() const { return m_nExitCode; }

    // Show state for the main window that command-line processing leaves.
    enum ShowState { SW_SHOWNORMAL, SW_HIDE };
    ShowState m_nCmdShow = SW_SHOWNORMAL;

protected:
    QString m_pszAppName;
    std::unique_ptr<CMDIFrameWnd> m_pMainWnd;
    std::vector<std::unique_ptr<CDocTemplate>> m_templates;
    std::unique_ptr<CRecentFileList> m_pRecentFileList;
    int m_nNumPreviewPages = 0;
    QStringList m_args;
    CCommandLineInfo* m_pCmdInfo = nullptr;
    std::unique_ptr<QPrinter> m_printer;
    int m_nExitCode = 0;

private:
    CWinApp* m_previous = nullptr;
};

// The application object that was constructed last.
CWinApp* AfxGetApp();
CMDIFrameWnd* AfxGetMainWnd();
