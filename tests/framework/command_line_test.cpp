// Command-line parsing, the recent-file list and command maps.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "TestFiles.h"
#include "framework/CmdTarget.h"
#include "framework/FileName.h"
#include "framework/Profile.h"
#include "framework/WinApp.h"

TEST(CommandLineTest, ParsesSwitchesAndTheFileName) {
    using S = CCommandLineInfo::Shell;
    struct Case {
        QStringList args;
        S shell;
        QString file;
        QString printer;
        QString unknown = {};  // the switch to refuse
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
        {{"-x", "a.txt"}, S::FileOpen, "a.txt", "", "-x"},
        {{"-x.txt"}, S::FileNew, "", "", "-x.txt"},
        {{"a.txt", "--pt", "-q"}, S::FileOpen, "a.txt", "", "--pt"},
        {{"/pp", "a.txt"}, S::FileOpen, "/pp", ""},
        {{"-"}, S::FileOpen, "-", ""},
        // "--" ends the switches.
        {{"--", "-x.txt"}, S::FileOpen, "-x.txt", ""},
        {{"--", "/p", "-p"}, S::FileOpen, "/p", ""},
        {{"/p", "--", "-x.txt"}, S::FilePrint, "-x.txt", ""},
        {{"-pt", "--", "-x.txt", "--"}, S::FilePrintTo, "-x.txt", "--"},
        {{"a.txt", "--"}, S::FileOpen, "a.txt", ""},
        {{"--"}, S::FileNew, "", ""},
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
        EXPECT_EQ(info.m_strUnknownSwitch, c.unknown);
    }
}

// A file name is kept byte for byte, UTF-8 or not: the bytes that start no UTF-8
// character come back as they were, and no UTF-8 name turns into another.
TEST(CommandLineTest, FileNamesKeepTheirBytes) {
    struct Case {
        const char* name;
        QByteArray bytes;
        QString text;  // as the window holds it; empty: not to be compared
    } cases[] = {
        {"ASCII", "a.txt", "a.txt"},
        {"UTF-8", "\xE6\x97\xA5\xE6\x9C\xAC.txt", QString::fromUtf8("日本.txt")},
        {"beyond the BMP", "\xF0\x9F\x98\x80", QString::fromUtf8("\xF0\x9F\x98\x80")},
        {"code page 932", "\x93\xFA\x96\x7B.txt", {}},
        {"Latin-1", "caf\xE9", {}},
        {"overlong slash", "\xC0\xAF", {}},
        {"encoded surrogate", "\xED\xB3\xBF", {}},
        {"cut short at the end", "a\xE6\x97", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray arg = c.bytes;
        char* argv[] = {const_cast<char*>("murmo"), arg.data()};
        const QStringList args = CWinApp::Arguments(2, argv);
        ASSERT_EQ(args.size(), 1);
        if (!c.text.isEmpty()) {
            EXPECT_EQ(args[0], c.text);
        }
        EXPECT_EQ(FileNameBytes(args[0]), c.bytes);
        EXPECT_FALSE(args[0].contains(QChar::ReplacementCharacter));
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
