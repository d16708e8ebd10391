// Reading and writing documents through their first view, several windows on one
// document, and the dictionary load of the first view.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>
#include <functional>
#include <string>

#include "EditorFixture.h"
#include "app/MURMOApp.h"
#include "dictionary/DictionaryFile.h"
#include "dictionary/SpeechSettings.h"
#include "editor/MURMODoc.h"
#include "framework/EditControl.h"
#include "framework/Frame.h"
#include "resources/ResourceIds.h"

namespace {

class Document : public EditorFixture {};

// Puts a directory where the dictionary file belongs, so that every load fails with a
// message, for the life of the object.
class UnopenableDictionary {
public:
    UnopenableDictionary() : m_path(QString::fromLatin1(kDictionaryFileName)) {
        QFile::remove(m_path);
        QDir().mkpath(m_path);
    }
    ~UnopenableDictionary() { QDir().rmdir(m_path); }

private:
    QString m_path;
};

struct FileCase {
    const char* name;
    QByteArray bytes;
};

TEST_F(Document, OpenedAndSavedWithoutEditsIsWrittenBackByteForByte) {
    const FileCase cases[] = {
        {"CR LF", Sjis("こんにちは\r\n世界\r\n")},
        {"bare LF", Sjis("一\n二\n")},
        {"no final line end", QByteArray("abc\r\ndef")},
        {"bytes that are no code page 932", QByteArray("\x81\r\n\x80\xa0\xfd\xfe\xff x", 11)},
        {"NUL and a lone CR", QByteArray("a\0b\rc\r\n", 7)},
        {"empty", QByteArray()},
    };
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = WriteFile(QStringLiteral("same.txt"), c.bytes);
        CMURMOView* view = Open(path);
        ASSERT_NE(view, nullptr);
        EXPECT_FALSE(view->GetDocument()->IsModified());
        const QString copy = FilePath(QStringLiteral("copy.txt"));
        ASSERT_TRUE(view->GetDocument()->OnSaveDocument(copy));
        EXPECT_EQ(ReadFile(copy), c.bytes);
        CloseWindow(view);
    }
}

TEST_F(Document, SizeLimit) {
    const QString fits = WriteFile(QStringLiteral("fits.txt"), QByteArray(0xFFFFF, 'a'));
    CMURMOView* view = Open(fits);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetWindowTextLength(), 0xFFFFF);
    EXPECT_TRUE(m_messages.shown.empty());

    const QString big = WriteFile(QStringLiteral("big.txt"), QByteArray(0x100000, 'a'));
    EXPECT_EQ(Open(big), nullptr);
    ASSERT_EQ(m_messages.shown.size(), 1u);
    EXPECT_EQ(m_messages.shown[0].text,
              "ﾌｧｲﾙが大きすぎて開けません。\n" + big.toStdString() +
                  "\n上限は 1,048,575 ﾊﾞｲﾄ、このﾌｧｲﾙは 1,048,576 ﾊﾞｲﾄです。");
    EXPECT_EQ(Main()->Children().size(), 1u);
}

TEST_F(Document, ModifiedFlagFollowsTypingAndSaving) {
    CMURMOView* view = Open(WriteFile(QStringLiteral("m.txt"), "abc"));
    ASSERT_NE(view, nullptr);
    CMURMODoc* doc = view->GetDocument();
    EXPECT_FALSE(doc->IsModified());
    QTest::keyClicks(view->GetEditCtrl(), "x");
    EXPECT_TRUE(doc->IsModified());
    ASSERT_TRUE(doc->DoFileSave());
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(ReadFile(doc->GetPathName()), "xabc");
}

// ---------------------------------------------------------------------------------
// Two windows on one document

TEST_F(Document, ASecondWindowShowsAndEditsTheSameText) {
    const QString path = WriteFile(QStringLiteral("two.txt"), Sjis("あいう\r\n"));
    CMURMOView* first = Open(path);
    ASSERT_NE(first, nullptr);
    CMURMOView* second = NewWindow();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetDocument(), first->GetDocument());
    EXPECT_EQ(second->GetWindowText(), first->GetWindowText());
    EXPECT_FALSE(first->GetDocument()->IsModified());

    // Typing in the second window reaches the first, and saving keeps it.
    second->GetEditCtrl()->SetSel(2, 2);
    QTest::keyClicks(second->GetEditCtrl(), "xy");
    EXPECT_EQ(first->GetWindowText(), Sjis("あxyいう\r\n"));
    EXPECT_TRUE(first->GetDocument()->IsModified());
    ASSERT_TRUE(first->GetDocument()->DoFileSave());
    EXPECT_EQ(ReadFile(path), Sjis("あxyいう\r\n"));

    // Each window keeps its own caret, wrap mode and font.
    first->GetEditCtrl()->SetSel(0, 0);
    EXPECT_EQ(second->GetEditCtrl()->CaretByteOffset(), 4);
    Activate(second);
    ASSERT_TRUE(Send(ID_WORD_WRAP));
    EXPECT_TRUE(second->IsWrapOn());
    EXPECT_FALSE(first->IsWrapOn());

    // Typing in the first reaches the second.
    QTest::keyClicks(first->GetEditCtrl(), "z");
    EXPECT_EQ(second->GetWindowText(), Sjis("zあxyいう\r\n"));
}

// What each window shows, its characters as its display holds them.
QString Shown(CMURMOView* view) {
    return view->GetEditCtrl()->document()->toPlainText();
}

TEST_F(Document, UndoInEitherWindowTakesBackTheDocumentsLastEdit) {
    CMURMOView* first = Open(WriteFile(QStringLiteral("undo.txt"), "abc\r\n"));
    ASSERT_NE(first, nullptr);
    CMURMOView* second = NewWindow();
    ASSERT_NE(second, nullptr);
    first->GetEditCtrl()->SetSel(3, 3);
    QTest::keyClicks(first->GetEditCtrl(), "12");  // one step: typed together
    second->GetEditCtrl()->SetSel(0, 0);
    QTest::keyClicks(second->GetEditCtrl(), "x");
    QTest::keyClick(first->GetEditCtrl(), Qt::Key_Return);  // at its caret, after "12"
    ASSERT_EQ(Shown(first), QStringLiteral("xabc12\n\n"));
    ASSERT_EQ(Shown(second), Shown(first));

    struct Step {
        const char* what;
        CMURMOView* view;
        unsigned command;
        bool enabled;
        const char* text;
        bool modified;
    };
    const Step steps[] = {
        {"undo in the second: the first's line end", second, ID_EDIT_UNDO, true, "xabc12\n", true},
        {"undo in the first: the second's typing", first, ID_EDIT_UNDO, true, "abc12\n", true},
        {"undo in the second: the first's typing", second, ID_EDIT_UNDO, true, "abc\n", false},
        {"nothing left to undo", first, ID_EDIT_UNDO, false, "abc\n", false},
        {"redo in the first", first, ID_EDIT_REDO, true, "abc12\n", true},
        {"redo in the second", second, ID_EDIT_REDO, true, "xabc12\n", true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        Activate(step.view);
        EXPECT_EQ(Send(step.command), step.enabled);
        const QString text = QString::fromUtf8(step.text);
        EXPECT_EQ(Shown(first), text);
        EXPECT_EQ(Shown(second), text);
        EXPECT_EQ(first->GetEditCtrl()->GetText(), text);
        EXPECT_EQ(first->GetWindowText(), text.toUtf8().replace("\n", "\r\n"));
        EXPECT_EQ(first->GetDocument()->IsModified(), step.modified);
        EXPECT_EQ(second->GetEditCtrl()->CanUndo(), first->GetEditCtrl()->CanUndo());
    }
    // An edit in either window after undoing cuts the redo history of both.
    QTest::keyClicks(second->GetEditCtrl(), "!");
    EXPECT_FALSE(first->GetEditCtrl()->CanRedo());
    EXPECT_EQ(Shown(first), Shown(second));
}

TEST_F(Document, ClosingEitherWindowLosesNothing) {
    for (bool closeFirst : {true, false}) {
        SCOPED_TRACE(closeFirst ? "close the first window" : "close the second window");
        const QString path = WriteFile(QStringLiteral("close.txt"), "abc");
        CMURMOView* first = Open(path);
        ASSERT_NE(first, nullptr);
        CMURMOView* second = NewWindow();
        ASSERT_NE(second, nullptr);
        QTest::keyClicks(second->GetEditCtrl(), "2");
        QTest::keyClicks(first->GetEditCtrl(), "1");
        CMURMODoc* doc = first->GetDocument();
        CMURMOView* kept = closeFirst ? second : first;
        CloseWindow(closeFirst ? first : second);
        EXPECT_TRUE(m_messages.shown.empty());  // not the last window: no question
        ASSERT_EQ(doc->GetFirstView(), kept);
        // Each window typed at its own caret, at the start.
        EXPECT_EQ(kept->GetWindowText(), "21abc");
        EXPECT_TRUE(doc->IsModified());
        ASSERT_TRUE(doc->DoFileSave());
        EXPECT_EQ(ReadFile(path), "21abc");
        CloseWindow(kept);
    }
}

// A window behind a maximised one, or minimised, shows the document's text, and its
// caret and selection where the edits made meanwhile moved them, to everything that reads
// it and once it is in front again.
TEST_F(Document, AWindowOutOfSightIsUpToDateForWhateverReadsIt) {
    struct Reader {
        const char* name;
        std::function<void(CMURMOView* front, CMURMOView* behind)> read;
    };
    // The text after the edit in front: "new " before the behind window's selection of
    // "word", which starts at byte 8 then.
    const Reader readers[] = {
        {"brought to the front",
         [this](CMURMOView*, CMURMOView* behind) {
             if (behind->GetParentFrame()->isMinimized()) behind->GetParentFrame()->showNormal();
             Activate(behind);
             EXPECT_FALSE(behind->GetEditCtrl()->IsBehind());
             EXPECT_EQ(behind->GetEditCtrl()->textCursor().selectedText(), QStringLiteral("word"));
         }},
        {"the front window restored",
         [](CMURMOView* front, CMURMOView* behind) {
             // Painted again, the window behind comes up to date; a minimised one stays
             // behind until it is shown.
             const bool minimised = behind->GetParentFrame()->isMinimized();
             front->GetParentFrame()->showNormal();
             QApplication::processEvents();
             EXPECT_EQ(behind->GetEditCtrl()->IsBehind(), minimised);
         }},
        {"its selection",
         [](CMURMOView*, CMURMOView* behind) {
             int start = 0, end = 0;
             behind->GetEditCtrl()->GetSel(start, end);
             EXPECT_EQ(start, 8);
             EXPECT_EQ(end, 12);
         }},
        {"what a run of it would speak",
         [](CMURMOView*, CMURMOView* behind) { EXPECT_EQ(behind->RunText(), "word"); }},
        {"find from its selection",
         [](CMURMOView*, CMURMOView* behind) {
             EditControl* edit = behind->GetEditCtrl();
             ASSERT_TRUE(edit->FindText(QStringLiteral("word"), true, true, false));
             int start = 0, end = 0;
             edit->GetSel(start, end);
             EXPECT_EQ(start, 14);
         }},
        {"undo in it",
         [](CMURMOView* front, CMURMOView* behind) {
             behind->OnEditUndo();
             EXPECT_EQ(Shown(front), QStringLiteral("ab\nword\nword\n"));
             EXPECT_EQ(behind->GetEditCtrl()->CaretByteOffset(), 0);
         }},
        {"undo in the front window",
         [this](CMURMOView* front, CMURMOView* behind) {
             front->OnEditUndo();
             EXPECT_TRUE(behind->GetEditCtrl()->IsBehind());
             Activate(behind);
             EXPECT_EQ(behind->GetEditCtrl()->textCursor().selectedText(), QStringLiteral("word"));
             int start = 0, end = 0;
             behind->GetEditCtrl()->GetSel(start, end);
             EXPECT_EQ(start, 4);
         }},
    };
    for (const bool minimised : {false, true}) {
        for (const Reader& r : readers) {
            SCOPED_TRACE(std::string(minimised ? "minimised: " : "behind a maximised window: ") +
                         r.name);
            CMURMOView* front =
                Open(WriteFile(QStringLiteral("out.txt"), "ab\r\nword\r\nword\r\n"));
            ASSERT_NE(front, nullptr);
            CMURMOView* behind = NewWindow();
            ASSERT_NE(behind, nullptr);
            behind->GetEditCtrl()->SetSel(4, 8);
            if (minimised) behind->GetParentFrame()->showMinimized();
            Activate(front);
            front->GetParentFrame()->showMaximized();
            QApplication::processEvents();
            front->GetEditCtrl()->SetSel(0, 0);
            QTest::keyClicks(front->GetEditCtrl(), "new ");
            ASSERT_TRUE(behind->GetEditCtrl()->IsBehind());
            r.read(front, behind);
            EXPECT_EQ(Shown(behind), behind->GetEditCtrl()->GetText());
            front->GetDocument()->SetModifiedFlag(false);
            CloseWindow(behind);
            CloseWindow(front);
        }
    }
}

TEST_F(Document, OpeningAFileIntoADocumentWithTwoWindowsFillsBoth) {
    CMURMOView* first = NewDocument();
    CMURMOView* second = NewWindow();
    ASSERT_NE(second, nullptr);
    first->SetWindowText("new text");
    EXPECT_EQ(second->GetWindowText(), "new text");
}

// ---------------------------------------------------------------------------------
// The dictionary is loaded by the first view of the run only

TEST_F(Document, OnlyTheFirstViewLoadsTheDictionary) {
    UnopenableDictionary dictionary;
    CMURMOView* first = NewDocument();
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(m_messages.shown.size(), 1u);
    EXPECT_TRUE(m_messages.shown[0].text.starts_with("辞書ファイルをオープンできません。\n"));
    NewDocument();
    NewWindow();
    CloseWindow(first);
    NewDocument();
    EXPECT_EQ(m_messages.shown.size(), 1u);
    EXPECT_TRUE(m_dictionary->loaded);
}

// The program's own start-up: the dictionary's message comes while the main window is
// not yet shown.
TEST(Startup, DictionaryMessageComesBeforeTheMainWindowIsShown) {
    UnopenableDictionary dictionary;
    MessageRecorder messages;
    messages.isMainWindowVisible = [] { return AfxGetMainWnd() && AfxGetMainWnd()->isVisible(); };

    CMURMOApp app;
    app.SetArguments({});
    const bool started = app.InitInstance();
    CMDIFrameWnd* main = app.GetMainWnd();
    EXPECT_TRUE(started);
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(main->isVisible());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_TRUE(messages.shown[0].text.starts_with("辞書ファイルをオープンできません。\n"));
    EXPECT_FALSE(messages.shown[0].mainWindowVisible);

    app.CloseAllDocuments(true);
    QApplication::processEvents();
    app.SetMainWnd(nullptr);
}

}  // namespace
