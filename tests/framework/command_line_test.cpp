// Command-line parsing, the recent-file list and command maps.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "TestFiles.h"
#include "framework/CmdTarget.h"
#include "framework/Profile.h"
#include "framework/WinApp.h"

TEST(CommandLineTest, ParsesSwitchesAndTheFileName) {
    using S = CCommandLineInfo::Shell;
    struct Case {
        QStringList args;
        S shell;
        QString file;
        QString printer;
    };
    const std::vector<Case> cases = {
        {{}, S::FileNew, "", ""},
        {{"a.txt"}, S::FileOpen, "a.txt", ""},
        {{"/home/user/a.txt"}, S::FileOpen, "/home/user/a.txt", ""},
        {{"/p", "a.txt"}, S::FilePrint, "a.txt", ""},
        {{"-p", "a.txt"}, S::FilePrint, "a.txt", ""},
        {{"/P", "a.txt"}, S::FilePrint, "a.txt", ""},
        {{"a.txt", "/p"}, S::FilePrint, "a.txt", ""},
        {{"/pt", "a.txt", "lp0", "driver", "port"}, S::FilePrintTo, "a.txt", "lp0"},
        {{"-PT", "a.txt"}, S::FilePrintTo, "a.txt", ""},
        {{"a.txt", "b.txt"}, S::FileOpen, "a.txt", ""},
        {{"-x", "a.txt"}, S::FileOpen, "a.txt", ""},
        {{"/pp", "a.txt"}, S::FileOpen, "/pp", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        CWinApp app(QStringLiteral("MURMO"));
        app.SetArguments(c.args);
        CCommandLineInfo info;
        app.ParseCommandLine(info);
        EXPECT_EQ(info.m_nShellCommand, c.shell);
        EXPECT_EQ(info.m_strFileName, c.file);
        EXPECT_EQ(info.m_strPrinterName, c.printer);
    }
}

TEST(RecentFileListTest, AbbreviatesLongNamesKeepingTheFileName) {
    struct Case {
        const char* path;
        const char* shown;
    };
    const std::vector<Case> cases = {
        {"/home/user/a.txt", "/home/user/a.txt"},
        {"/home/user/documents/2026/letters/a.txt", "/.../2026/letters/a.txt"},
        {"/home/user/documents/a-very-long-file-name-indeed.txt",
         "a-very-long-file-name-indeed.txt"},
        {"/a/b/c/d/e/f/g/h/i/j/k/l/m/n/o/p.txt", "/.../f/g/h/i/j/k/l/m/n/o/p.txt"},
        {"/123456789012345678901234567890", "123456789012345678901234567890"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        QString shown = CRecentFileList::AbbreviateName(QString::fromUtf8(c.path), 30);
        EXPECT_EQ(shown, QString::fromUtf8(c.shown));
    }
}

TEST(RecentFileListTest, KeepsFourMostRecentFirstAndWritesThem) {
    QTemporaryDir dir;
    ScopedProfilePath profilePath(dir.filePath("p.ini"));
    CRecentFileList list("Recent File List", "File%1", 4);
    for (const char* name : {"/a", "/b", "/c", "/d", "/e", "/c"}) list.Add(name);
    EXPECT_EQ(list.Files(), (QStringList{"/c", "/e", "/d", "/b"}));
    list.WriteList();
    list.Remove(3);
    list.Remove(2);
    list.WriteList();
    Profile profile(dir.filePath("p.ini"));
    EXPECT_EQ(profile.GetString("Recent File List", "File1", ""), "/c");
    EXPECT_EQ(profile.GetString("Recent File List", "File2", ""), "/e");
    EXPECT_EQ(profile.GetString("Recent File List", "File3", ""), "");
    CRecentFileList again("Recent File List", "File%1", 4);
    again.ReadList();
    EXPECT_EQ(again.Files(), (QStringList{"/c", "/e"}));
}

namespace {

struct Base : CCmdTarget {
    Base() {
        OnCommand(1, [this] { log += "base1 "; });
        OnCommand(2, [this] { log += "base2 "; });
        OnUpdateCommandUI(2, [](CCmdUI* ui) { ui->Enable(false); });
        OnCommand(3, [this] { log += "base3 "; });
        OnUpdateCommandUI(3, [](CCmdUI* ui) { ui->SetCheck(1); });
    }
    std::string log;
};

struct Derived : Base {
    Derived() {
        OnCommand(1, [this] { log += "derived1 "; });
    }
};

}  // namespace

TEST(CommandMapTest, HandlersAndUpdateHandlers) {
    Derived target;
    struct Case {
        unsigned id;
        bool known;
        bool enabled;
        int check;
    };
    for (const Case& c : std::vector<Case>{
             {1, true, true, 0}, {2, true, false, 0}, {3, true, true, 1}, {4, false, false, 0}}) {
        SCOPED_TRACE(c.id);
        CCmdUI ui(c.id);
        EXPECT_EQ(target.OnCmdMsg(c.id, &ui), c.known);
        EXPECT_EQ(ui.m_enabled, c.enabled);
        EXPECT_EQ(ui.m_check, c.check);
    }
    EXPECT_TRUE(target.OnCmdMsg(1, nullptr));
    EXPECT_FALSE(target.OnCmdMsg(4, nullptr));
    EXPECT_EQ(target.log, "derived1 ");
}
