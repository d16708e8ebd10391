// What another program did to a document's file is kept: a change on disk is never
// overwritten unasked, a file's other names (hard links), owner and group stay.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFileInfo>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <random>
#include <thread>

#include "AppFixture.h"
#include "resources/ResourceIds.h"

namespace {

struct DiskChange {
    const char* name;
    QByteArray onDisk;  // what the other program leaves in the file
};

// An append (the size changes), and a rewrite of the same size in the same second as
// the load, which only the content tells apart.
const DiskChange kChanges[] = {
    {"append", "old\nline of another program\n"},
    {"same size", "OLD"},
};

}  // namespace

class DiskChangesTest : public AppFixture {
protected:
    // Opens a file holding "old", types "x" and lets another program write change.
    void OpenEditAndChange(const QString& path, const QByteArray& change) {
        ASSERT_TRUE(WriteAll(path, "old"));
        ASSERT_NE(app->OpenDocumentFile(path), nullptr);
        Type("x");
        ASSERT_TRUE(WriteAll(path, change));
        messages.shown.clear();
    }
};

TEST_F(DiskChangesTest, SavingOverAChangedFileAsksToOverwriteReloadOrCancel) {
    struct Answer {
        const char* name;
        int answer;
        QByteArray expectedOnDisk;  // empty: the other program's change stays
        bool reloaded;
    };
    const Answer answers[] = {
        {"overwrite", IDYES, "xold", false},
        {"reload", IDNO, {}, true},
        {"cancel", IDCANCEL, {}, false},
    };
    ASSERT_TRUE(Start());
    for (const DiskChange& change : kChanges) {
        for (const Answer& a : answers) {
            SCOPED_TRACE(std::string(change.name) + ", " + a.name);
            const QString path = Path(QStringLiteral("%1-%2.txt").arg(change.name, a.name));
            OpenEditAndChange(path, change.onDisk);
            messages.answers = {a.answer};
            Main()->SendCommand(ID_FILE_SAVE);
            ASSERT_EQ(messages.shown.size(), 1u);
            EXPECT_EQ(QString::fromStdString(messages.shown[0].text),
                      AfxString(IDS_FILE_CHANGED_SAVE, path));
            EXPECT_EQ(messages.shown[0].type & MB_TYPEMASK, static_cast<unsigned>(MB_YESNOCANCEL));
            EXPECT_EQ(ReadAll(path), a.expectedOnDisk.isEmpty() ? change.onDisk : a.expectedOnDisk);
            EXPECT_EQ(ActiveDoc()->IsModified(), a.answer == IDCANCEL);
            if (a.reloaded) {
                EXPECT_EQ(ActiveView()->GetWindowText(), change.onDisk);
            }
            // Once saved or reloaded, the next save asks nothing.
            if (a.answer != IDCANCEL) {
                Type("y");
                messages.shown.clear();
                Main()->SendCommand(ID_FILE_SAVE);
                EXPECT_TRUE(messages.shown.empty());
                EXPECT_EQ(ReadAll(path), ActiveView()->GetWindowText());
            }
            ActiveDoc()->OnCloseDocument();
        }
    }
}

TEST_F(DiskChangesTest, AFileLeftAsItWasOrRewrittenWithTheSameTextIsSavedUnasked) {
    const QString path = Path("same.txt");
    ASSERT_TRUE(Start());
    OpenEditAndChange(path, "old");  // rewritten with what it held
    Main()->SendCommand(ID_FILE_SAVE);
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(ReadAll(path), "xold");
    // Gone: saving makes it again, nothing is lost.
    Type("y");
    ASSERT_TRUE(QFile::remove(path));
    Main()->SendCommand(ID_FILE_SAVE);
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(ReadAll(path), "xyold");
}

TEST_F(DiskChangesTest, ActivatingTheWindowOffersToReloadOncePerChange) {
    const QString a = Path("a.txt");
    const QString b = Path("b.txt");
    ASSERT_TRUE(WriteAll(a, "first"));
    ASSERT_TRUE(WriteAll(b, "second"));
    ASSERT_TRUE(Start({a}));
    ASSERT_NE(app->OpenDocumentFile(b), nullptr);
    CMDIChildWnd* windowA = Main()->Children().front();
    CMDIChildWnd* windowB = Main()->Children().back();
    QApplication::processEvents();
    messages.shown.clear();

    struct Step {
        const char* name;
        QByteArray writeToA;  // written before the activation; null: nothing
        CMDIChildWnd* activate;
        int answer;
        bool asked;
        QByteArray textOfA;
    };
    const Step steps[] = {
        {"changed, declined", "changed once", windowA, IDNO, true, "first"},
        {"same change again", {}, windowB, IDNO, false, "first"},
        {"back to the window", {}, windowA, IDNO, false, "first"},
        {"changed again, reloaded", "changed twice", windowB, IDYES, false, "first"},
        {"", {}, windowA, IDYES, true, "changed twice"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        if (!step.writeToA.isNull()) {
            ASSERT_TRUE(WriteAll(a, step.writeToA));
        }
        messages.shown.clear();
        messages.answers = {step.answer};
        Main()->ActivateChild(step.activate);
        QApplication::processEvents();
        ASSERT_EQ(messages.shown.size(), step.asked ? 1u : 0u);
        if (step.asked) {
            EXPECT_EQ(QString::fromStdString(messages.shown[0].text),
                      AfxString(IDS_FILE_CHANGED_RELOAD, a));
        }
        auto* viewA = dynamic_cast<CEditView*>(windowA->GetActiveView());
        EXPECT_EQ(viewA->GetWindowText(), step.textOfA);
        EXPECT_FALSE(viewA->GetDocument()->IsModified());
    }
}

TEST_F(DiskChangesTest, ReloadOfferOnAModifiedDocumentSaysTheEditsWouldBeLost) {
    const QString path = Path("edited.txt");
    ASSERT_TRUE(Start());
    OpenEditAndChange(path, "changed");
    messages.answers = {IDYES};
    Main()->ScheduleDiskCheck();
    QApplication::processEvents();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(
        QString::fromStdString(messages.shown[0].text),
        AfxString(IDS_FILE_CHANGED_RELOAD, path) + "\n" + AfxString(IDS_FILE_CHANGED_EDITS_LOST));
    EXPECT_EQ(ActiveView()->GetWindowText(), "changed");
    EXPECT_FALSE(ActiveDoc()->IsModified());
}

TEST_F(DiskChangesTest, SavingKeepsHardLinksOwnerGroupAndMode) {
    const QString path = Path("linked.txt");
    const QString other = Path("other-name.txt");
    ASSERT_TRUE(WriteAll(path, "old"));
    ASSERT_EQ(::link(QFile::encodeName(path).constData(), QFile::encodeName(other).constData()), 0);
    const QByteArray single = QFile::encodeName(Path("single.txt"));
    ASSERT_TRUE(WriteAll(Path("single.txt"), "old"));
    // Another user's files, which only root may save for them.
    const bool root = geteuid() == 0;
    const uid_t owner = root ? 65534 : geteuid();
    const gid_t group = root ? 65534 : getegid();
    for (const QByteArray& name : {QFile::encodeName(path), single}) {
        ASSERT_EQ(::chown(name.constData(), owner, group), 0);
        ASSERT_EQ(::chmod(name.constData(), 0640), 0);
    }
    struct stat before {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &before), 0);

    ASSERT_TRUE(Start({path}));
    ASSERT_NE(app->OpenDocumentFile(Path("single.txt")), nullptr);
    for (const QString& saved : {Path("single.txt"), path}) {
        SCOPED_TRACE(saved.toStdString());
        app->OpenDocumentFile(saved);
        Type("new ");
        ASSERT_TRUE(Main()->SendCommand(ID_FILE_SAVE));
        EXPECT_TRUE(messages.shown.empty());
        EXPECT_EQ(ReadAll(saved), "new old");
        struct stat after {};
        ASSERT_EQ(::stat(QFile::encodeName(saved).constData(), &after), 0);
        EXPECT_EQ(after.st_uid, owner);
        EXPECT_EQ(after.st_gid, group);
        EXPECT_EQ(after.st_mode & 07777, 0640u);
    }
    // Both names still show one file, with the new text.
    EXPECT_EQ(ReadAll(other), "new old");
    struct stat after {};
    ASSERT_EQ(::stat(QFile::encodeName(other).constData(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_nlink, 2u);
    // Nothing is left beside the files.
    EXPECT_EQ(QDir(Path("")).entryList(QDir::Files | QDir::Hidden).filter("txt").size(), 3);
}

TEST_F(DiskChangesTest, EveryOutsideChangeBeforeASaveIsNoticedAndNoOtherIs) {
    // Rewrites right after the load or the last save, in the same tick of the file
    // system's clock: same size or not, the same bytes or not.
    const QString path = Path("stress.txt");
    ASSERT_TRUE(WriteAll(path, "abcd"));
    ASSERT_TRUE(Start({path}));
    std::mt19937 random(21);
    int changes = 0;
    int asked = 0;
    for (int trial = 0; trial < 200; ++trial) {
        SCOPED_TRACE(trial);
        Type("x");
        const QByteArray before = ReadAll(path);
        QByteArray written = before;
        switch (random() % 3) {
            case 0:  // the same bytes again
                break;
            case 1:  // one byte changed, same size
                written[static_cast<int>(random() % written.size())] ^= 0x20;
                break;
            default:  // appended
                written += "+";
                break;
        }
        const bool changed = written != before;
        changes += changed;
        ASSERT_TRUE(WriteAll(path, written));
        messages.shown.clear();
        messages.answers = {IDYES};
        ASSERT_TRUE(Main()->SendCommand(ID_FILE_SAVE));
        ASSERT_EQ(messages.shown.size(), changed ? 1u : 0u);
        asked += static_cast<int>(messages.shown.size());
        EXPECT_EQ(ReadAll(path), ActiveView()->GetWindowText());
    }
    EXPECT_EQ(asked, changes);
    std::printf("%d changes on disk in 200 saves, %d noticed\n", changes, asked);
}

// A rewrite of the same size whose modification time is put back (as `touch -r` or a
// restoring copy does), long after the load, is still a change: its status change time
// moved. A file only touched in its status (chmod) with the same text is none.
TEST_F(DiskChangesTest, ARewriteWithItsTimePutBackIsAChange) {
    ASSERT_TRUE(Start());
    struct Case {
        const char* name;
        QByteArray onDisk;
        bool asked;
    } cases[] = {
        {"same size, time put back", "OLD", true},
        {"same text, mode changed", "old", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = Path(QString::fromUtf8(c.name) + ".txt");
        const QByteArray name = QFile::encodeName(path);
        ASSERT_TRUE(WriteAll(path, "old"));
        // An hour old: the load's stamp is not in doubt.
        const struct timespec hourAgo[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, name.constData(), hourAgo, 0), 0);
        ASSERT_NE(app->OpenDocumentFile(path), nullptr);
        Type("x");
        // The file system stamps in coarse ticks: let one pass, so that the status change
        // time of the rewrite differs from that of the load.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ASSERT_TRUE(WriteAll(path, c.onDisk));
        ASSERT_EQ(::utimensat(AT_FDCWD, name.constData(), hourAgo, 0), 0);
        ASSERT_EQ(::chmod(name.constData(), 0600), 0);
        messages.shown.clear();
        messages.answers = {IDCANCEL};
        Main()->SendCommand(ID_FILE_SAVE);
        EXPECT_EQ(messages.shown.size(), c.asked ? 1u : 0u);
        EXPECT_EQ(ReadAll(path), c.asked ? c.onDisk : QByteArray("xold"));
        ActiveDoc()->SetModifiedFlag(false);
        ActiveDoc()->OnCloseDocument();
    }
}
