// Following the reading in the editor view: the spoken text highlighted and kept in
// sight, runs from the caret and of the selection, and 「続けて読む」. Ticks are given
// by hand, as in the speech tests.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QThread>
#include <QTimer>
#include <cstdlib>
#include <string>
#include <vector>

#include "EditorFixture.h"
#include "editor/AudioExportDialog.h"
#include "editor/ViewSettings.h"
#include "framework/CmdTarget.h"
#include "framework/ControlBars.h"
#include "framework/EditControl.h"
#include "framework/Frame.h"
#include "framework/Gui.h"
#include "resources/ResourceIds.h"
#include "speech/SpeechSequencer.h"

namespace {

using Names = std::vector<std::string>;

class ViewFollow : public EditorFixture {
protected:
    CMURMOView* ViewWith(const std::string& utf8) {
        CMURMOView* view = NewDocument();
        EXPECT_NE(view, nullptr);
        if (view != nullptr) view->SetWindowText(Sjis(utf8.c_str()));
        return view;
    }
    static void Tick(CMURMOView* view) { view->OnTimer(SPEECH_TIMER_ID); }
    // Ticks until the run is over; returns how many ticks it took.
    static int TickToTheEnd(CMURMOView* view) {
        int ticks = 0;
        while (view->HasTimer(SPEECH_TIMER_ID) && ticks < 100000) {
            Tick(view);
            ++ticks;
        }
        return ticks;
    }
    static void Select(CMURMOView* view, int anchor, int position) {
        QTextCursor c = view->GetEditCtrl()->textCursor();
        c.setPosition(anchor);
        c.setPosition(position, QTextCursor::KeepAnchor);
        view->GetEditCtrl()->setTextCursor(c);
    }
    static std::pair<int, int> Spoken(CMURMOView* view) {
        int start, end;
        view->GetSpokenSpan(start, end);
        return {start, end};
    }
};

TEST_F(ViewFollow, TheSpokenTextIsHighlightedStepByStepAndTheCaretStaysUntilTheEnd) {
    // き ゃ is one step over two characters; the line end goes with the step after it.
    CMURMOView* view = ViewWith("あきゃ\r\nう");
    ASSERT_NE(view, nullptr);
    Select(view, 3, 1);  // a selection made backwards: anchor and caret both stay
    ASSERT_TRUE(Send(ID_SPEAK));
    EXPECT_EQ(Spoken(view), std::make_pair(0, 0));  // nothing before the first tick
    const std::pair<int, int> expected[] = {{0, 1}, {1, 3}, {4, 5}};
    for (const auto& span : expected) {
        Tick(view);
        EXPECT_EQ(Spoken(view), span);
        EXPECT_EQ(view->GetEditCtrl()->textCursor().anchor(), 3);
        EXPECT_EQ(view->GetEditCtrl()->textCursor().position(), 1);
    }
    EXPECT_EQ(m_audio.StartedNames(), (Names{"IDW_A", "IDW_KYA", "IDW_U"}));
    Tick(view);  // the silent end of the run
    EXPECT_FALSE(view->HasTimer(SPEECH_TIMER_ID));
    EXPECT_EQ(Spoken(view), std::make_pair(0, 0));
    // The run is over: the caret goes after the last character spoken.
    EXPECT_FALSE(view->GetEditCtrl()->textCursor().hasSelection());
    EXPECT_EQ(view->GetEditCtrl()->textCursor().position(), 5);
}

TEST_F(ViewFollow, AStopOrARunInAnotherViewEndsTheHighlight) {
    CMURMOView* first = ViewWith("あいうえお");
    CMURMOView* second = ViewWith("かき");
    // Send names no view, so the activation before it decides which view speaks.
    Activate(first);
    ASSERT_TRUE(Send(ID_SPEAK));
    Tick(first);
    EXPECT_EQ(Spoken(first), std::make_pair(0, 1));
    Activate(second);  // stops the run in the first view
    ASSERT_TRUE(Send(ID_SPEAK));
    // The first view gets no tick after the switch, so its highlight has to be gone by the time
    // the second run has started.
    EXPECT_EQ(Spoken(first), std::make_pair(0, 0));
    Tick(second);
    EXPECT_EQ(Spoken(second), std::make_pair(0, 1));
    ASSERT_TRUE(Send(ID_SPEAK_STOP));
    // A stop takes effect at the tick that follows the command; that tick removes the timer and
    // the highlight.
    Tick(second);
    EXPECT_FALSE(second->HasTimer(SPEECH_TIMER_ID));
    EXPECT_EQ(Spoken(second), std::make_pair(0, 0));
}

struct StartCase {
    const char* what;
    std::string text;
    int anchor, position;  // the selection, or the caret when they are equal
    unsigned command;
    Names samples;
    int anchorAfter, positionAfter;  // once the run is over
};

TEST_F(ViewFollow, RunsFromTheCaretAndOfTheSelection) {
    const StartCase cases[] = {
        {"from the caret", "あいうえ", 2, 2, ID_SPEAK_FROM_CARET, {"IDW_U", "IDW_E"}, 4, 4},
        {"from the caret, the selection's caret end",
         "あいうえ",
         3,
         1,
         ID_SPEAK_FROM_CARET,
         {"IDW_I", "IDW_U", "IDW_E"},
         4,
         4},
        {"from the caret at the end: nothing spoken, the caret stays",
         "あい",
         2,
         2,
         ID_SPEAK_FROM_CARET,
         {},
         2,
         2},
        {"from the caret over a line end", "あ\r\nい", 1, 1, ID_SPEAK_FROM_CARET, {"IDW_I"}, 3, 3},
        // A selection read through stays selected.
        {"the selection", "あいうえ", 1, 3, ID_SPEAK_SELECTION, {"IDW_I", "IDW_U"}, 1, 3},
        {"the selection made backwards",
         "あいうえ",
         3,
         1,
         ID_SPEAK_SELECTION,
         {"IDW_I", "IDW_U"},
         3,
         1},
        {"the speak command ignores both",
         "あいう",
         1,
         2,
         ID_SPEAK,
         {"IDW_A", "IDW_I", "IDW_U"},
         3,
         3},
    };
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.what);
        m_audio.Clear();
        CMURMOView* view = ViewWith(c.text);
        ASSERT_NE(view, nullptr);
        Select(view, c.anchor, c.position);
        ASSERT_TRUE(Send(c.command));
        TickToTheEnd(view);
        EXPECT_EQ(m_audio.StartedNames(), c.samples);
        EXPECT_EQ(view->GetEditCtrl()->textCursor().anchor(), c.anchorAfter);
        EXPECT_EQ(view->GetEditCtrl()->textCursor().position(), c.positionAfter);
        CloseWindow(view);
    }
}

TEST_F(ViewFollow, CommandStateOfTheNewCommands) {
    CMURMOView* view = ViewWith("あいう");
    EXPECT_TRUE(Enabled(view, ID_SPEAK_FROM_CARET));
    EXPECT_FALSE(Enabled(view, ID_SPEAK_SELECTION));  // no selection
    Select(view, 0, 1);
    EXPECT_TRUE(Enabled(view, ID_SPEAK_SELECTION));
    // No tick follows, so the run is still at its start while the states below are read.
    ASSERT_TRUE(Send(ID_SPEAK_SELECTION));
    for (unsigned id : {ID_SPEAK, ID_SPEAK_FROM_CARET, ID_SPEAK_SELECTION}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(Enabled(view, id));  // one run at a time
    }
    // Continuing is a switch and not a run of its own, so it stays available while a run is on.
    // Sending it changes the setting and the check mark together, from 0 to 1.
    EXPECT_TRUE(Enabled(view, ID_SPEAK_CONTINUE));
    EXPECT_EQ(Main()->CommandCheck(ID_SPEAK_CONTINUE), 0);
    ASSERT_TRUE(Send(ID_SPEAK_CONTINUE));
    EXPECT_EQ(Settings().continueReading, 1);
    EXPECT_EQ(Main()->CommandCheck(ID_SPEAK_CONTINUE), 1);
}

TEST_F(ViewFollow, ARunTakesAtMost4000BytesCutAtACharacter) {
    struct Case {
        // A kana takes two bytes and x one. From caret 0 the limit leaves 3999 bytes after x, so
        // 1999 kana fit and the odd byte is dropped: a reading of 4 + 1999 = 2003. From caret 1
        // there are 6000 bytes of kana, cut at 4000, which is 2000 kana.
        const char* what;
        int caret;
        int readingLength;
    } cases[] = {
        // x is ｴｯｸｽ; then 3999 bytes hold 1999 whole kana.
        {"x first: the cut falls inside a kana and leaves it out", 0, 4 + 1999},
        {"kana only: 2000 of them", 1, 2000},
    };
    CMURMOView* view = ViewWith("x" + Repeat("あ", 3000));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Select(view, c.caret, c.caret);
        ASSERT_TRUE(Send(ID_SPEAK_FROM_CARET));
        // The reading is complete once the command returns, so its length can be checked before
        // the first tick.
        EXPECT_EQ(Engine().State().readingLength, c.readingLength);
        ASSERT_TRUE(Send(ID_SPEAK_STOP));
        // Ends the stopped run. Without this tick it would still be on, and the next speak command
        // would be disabled.
        Tick(view);
        // 3001 is the end of the text, x and 3000 kana. The selection therefore covers what the
        // run from the caret had before it, and has to be cut at the same place.
        Select(view, c.caret, 3001);
        ASSERT_TRUE(Send(ID_SPEAK_SELECTION));
        EXPECT_EQ(Engine().State().readingLength, c.readingLength);
        ASSERT_TRUE(Send(ID_SPEAK_STOP));
        Tick(view);
    }
}

TEST_F(ViewFollow, ContinueReadingGoesOnPastTheCutWithoutAGap) {
    // 4500 kana, 9000 bytes: three runs of 2000, 2000 and 500 kana from the caret at 0.
    struct Case {
        const char* what;
        bool continueReading;
        unsigned command;
        int samples;
        int ticks;  // one per sample and the one silent end
    } cases[] = {
        {"on: to the end of the text", true, ID_SPEAK_FROM_CARET, 4500, 4501},
        {"off: one run", false, ID_SPEAK_FROM_CARET, 2000, 2001},
        {"on, but the speak command is one run", true, ID_SPEAK, 2000, 2001},
    };
    CMURMOView* view = ViewWith(Repeat("あ", 4500));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_audio.Clear();
        Settings().continueReading = c.continueReading ? 1 : 0;
        Select(view, 0, 0);
        ASSERT_TRUE(Send(c.command));
        EXPECT_EQ(TickToTheEnd(view), c.ticks);
        EXPECT_EQ(static_cast<int>(m_audio.Starts().size()), c.samples);
    }
    // A stop ends a continued run too.
    m_audio.Clear();
    Settings().continueReading = 1;
    Select(view, 0, 0);
    ASSERT_TRUE(Send(ID_SPEAK_FROM_CARET));
    for (int i = 0; i < 2010; ++i) Tick(view);
    EXPECT_EQ(Spoken(view), std::make_pair(2009, 2010));  // in the second run
    ASSERT_TRUE(Send(ID_SPEAK_STOP));
    EXPECT_EQ(TickToTheEnd(view), 1);
    EXPECT_EQ(Spoken(view), std::make_pair(0, 0));
}

// Pixels of the control that show colour, in the rows of the character at position.
int PixelsOfColor(EditControl* edit, int position, const QColor& color) {
    QTextCursor at(edit->document());
    at.setPosition(position);
    const QRect line = edit->cursorRect(at);
    const QImage shot = edit->viewport()->grab().toImage();
    int count = 0;
    // Two more rows above and below take in a frame drawn just outside the line. Both ends are
    // held inside the picture, as pixelColor needs valid coordinates.
    for (int y = std::max(0, line.top() - 2); y < std::min(shot.height(), line.bottom() + 3); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QColor pixel = shot.pixelColor(x, y);
            // The sum of the three differences is compared with 60 and the result, 0 or 1, is
            // added. For the colour 214, 96, 0 a pixel of 200, 100, 10 differs by 14 + 4 + 10 = 28
            // and counts, while white differs by 455 and does not.
            count += std::abs(pixel.red() - color.red()) + std::abs(pixel.green() - color.green()) +
                         std::abs(pixel.blue() - color.blue()) <
                     60;
        }
    return count;
}

TEST_F(ViewFollow, TheSpokenTextStaysVisibleInsideTheSelection) {
    CMURMOView* view = ViewWith("あいうえお");
    EditControl* edit = view->GetEditCtrl();
    edit->resize(400, 200);
    edit->show();
    edit->setFocus();
    Select(view, 0, 5);
    ASSERT_TRUE(Send(ID_SPEAK_SELECTION));
    Tick(view);
    Tick(view);  // い, inside the selection
    ASSERT_EQ(Spoken(view), std::make_pair(1, 2));
    QApplication::processEvents();
    const QColor line(214, 96, 0);
    // A lower bound and no exact number, since the size of the frame follows the font.
    EXPECT_GT(PixelsOfColor(edit, 1, line), 4) << "the spoken text is hidden by the selection";
    // Outside a selection the background shows it, as before: no frame.
    Select(view, 5, 5);
    Tick(view);
    QApplication::processEvents();
    EXPECT_EQ(PixelsOfColor(edit, 2, line), 0);
    ASSERT_TRUE(Send(ID_SPEAK_STOP));
    TickToTheEnd(view);
    QApplication::processEvents();
    EXPECT_EQ(PixelsOfColor(edit, 1, line), 0);
}

TEST_F(ViewFollow, ARunCutAt4000BytesSaysHowToHearTheRest) {
    const QString note = AfxString(IDS_RUN_CUT_NOTE);
    const struct Case {
        const char* what;
        const char* text;
        int kana;
        unsigned command;
        bool continueReading;
        bool noted;
    } cases[] = {
        {"the speak command, cut", "あ", 4500, ID_SPEAK, false, true},
        {"from the caret, cut", "あ", 4500, ID_SPEAK_FROM_CARET, false, true},
        {"from the caret, read on", "あ", 4500, ID_SPEAK_FROM_CARET, true, false},
        {"a text that fits", "あ", 100, ID_SPEAK, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CMURMOView* view = ViewWith(Repeat(c.text, c.kana));
        Settings().continueReading = c.continueReading ? 1 : 0;
        // Puts the idle text back, so that a note left by the case before cannot be taken for one
        // of this case.
        Main()->GetStatusBar()->ShowIdle();
        Select(view, 0, 0);
        ASSERT_TRUE(Send(c.command));
        TickToTheEnd(view);
        EXPECT_EQ(Main()->GetStatusBar()->MessageText() == note, c.noted);
        CloseWindow(view);
    }
}

TEST_F(ViewFollow, TheViewKeepsTheSpokenTextInSightUnlessTheUserScrolls) {
    // One kana per line, far more lines than the window shows.
    CMURMOView* view = ViewWith(Repeat("あ\r\n", 300));
    EditControl* edit = view->GetEditCtrl();
    auto spokenInSight = [&] {
        const QRect at = edit->cursorRect(QTextCursor(
            edit->document()->findBlockByNumber(Spoken(view).first / 2)));  // two characters a line
        return edit->viewport()->rect().contains(at);
    };
    ASSERT_TRUE(Send(ID_SPEAK));
    for (int i = 0; i < 150; ++i) {
        Tick(view);
        ASSERT_TRUE(spokenInSight()) << i;
    }
    EXPECT_GT(edit->verticalScrollBar()->value(), 100);
    // The caret is still at the start, so the view follows by scrolling and not by moving the
    // caret.
    EXPECT_EQ(edit->textCursor().position(), 0);
    // The user scrolls back to the top: the view stays there for the rest of the run.
    edit->verticalScrollBar()->setValue(0);
    for (int i = 0; i < 50; ++i) Tick(view);
    EXPECT_EQ(edit->verticalScrollBar()->value(), 0);
    EXPECT_FALSE(spokenInSight());
    // The next run follows again.
    ASSERT_TRUE(Send(ID_SPEAK_STOP));
    Tick(view);
    Select(view, 2 * 250, 2 * 250);
    edit->verticalScrollBar()->setValue(0);
    ASSERT_TRUE(Send(ID_SPEAK_FROM_CARET));
    Tick(view);
    EXPECT_TRUE(spokenInSight());
}

// The bytes murmo --wav writes for text, in a folder of its own (no dictionary: the
// default speed of 200 ms).
QByteArray TerminalWave(const QString& dir, const QByteArray& text) {
    QDir().mkpath(dir);
    QFile in(dir + QStringLiteral("/text.txt"));
    if (!in.open(QIODevice::WriteOnly) || in.write(text) != text.size()) return {};
    // Closed here so that the bytes are on disk before the program opens the file.
    in.close();
    // The run gets a home folder inside dir and no MURMO_DICTIONARY, so neither the settings nor
    // the dictionary of the user can change the sound. $PWD is read after the cd and therefore
    // names dir.
    const std::string command = "cd '" + dir.toStdString() +
                                "' && env -u MURMO_DICTIONARY HOME=\"$PWD/home\" "
                                "XDG_DATA_HOME=\"$PWD/home/.local/share\" '" +
                                MURMO_BINARY + "' --wav out.wav text.txt 2>/dev/null";
    if (std::system(command.c_str()) != 0) return {};
    QFile out(dir + QStringLiteral("/out.wav"));
    return out.open(QIODevice::ReadOnly) ? out.readAll() : QByteArray();
}

// The samples of a RIFF WAVE image's data chunk.
QByteArray WaveData(const QByteArray& wave) {
    for (qsizetype at = 12; at + 8 <= wave.size();) {
        const auto* p = reinterpret_cast<const uint8_t*>(wave.constData() + at + 4);
        const qsizetype size = p[0] | p[1] << 8 | p[2] << 16 | qsizetype{p[3]} << 24;
        if (wave.mid(at, 4) == "data") return wave.mid(at + 8, size);
        at += 8 + size + (size & 1);
    }
    return {};
}

// Runs the event loop until a message box was shown (ten seconds at most).
void WaitForMessage(const MessageRecorder& messages) {
    QElapsedTimer clock;
    clock.start();
    while (messages.shown.empty() && clock.elapsed() < 10000) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
}

// Answers the export dialog when it opens: the folder and the format (0: WAV), or cancel.
void AnswerExportDialog(const QString& folder, int format, bool accept = true) {
    QTimer::singleShot(0, [=] {
        auto* dialog = dynamic_cast<CAudioExportDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        if (auto* line = dialog->findChild<QLineEdit*>()) line->setText(folder);
        if (auto* combo = dialog->findChild<QComboBox*>()) combo->setCurrentIndex(format);
        accept ? dialog->accept() : dialog->reject();
    });
}

TEST_F(ViewFollow, ExportWritesWhatTheTerminalRendersForTheWholeText) {
    // A dictionary of this test's own, new like the terminal's, whatever other tests of
    // the program left in the shared working folder.
    m_dictionary->path = FilePath(QStringLiteral("MURM.DIC")).toStdString();
    Engine().SetSpeed(200);
    CMURMOView* view = ViewWith("こんにちは、Win95\r\nせかい");
    ASSERT_EQ(Engine().Settings().speed, 200);
    // A selection changes nothing: the whole document is exported, and stays selected.
    Select(view, 1, 4);
    const QString folder = FilePath(QStringLiteral("out"));
    QDir().mkpath(folder);
    AnswerExportDialog(folder, 0);
    ASSERT_TRUE(Send(ID_FILE_EXPORT_WAV));
    WaitForMessage(m_messages);
    ASSERT_EQ(m_messages.shown.size(), 1u);
    EXPECT_NE(m_messages.shown[0].text.find("書き出しました"), std::string::npos);
    const QStringList written = QDir(folder).entryList(QDir::Files);
    ASSERT_EQ(written.size(), 1);
    EXPECT_TRUE(written[0].endsWith(QStringLiteral(".wav")));
    EXPECT_NE(m_messages.shown[0].text.find(written[0].toStdString()), std::string::npos);
    const QByteArray expected =
        TerminalWave(FilePath(QStringLiteral("terminal")), Sjis("こんにちは、Win95\r\nせかい"));
    ASSERT_GT(expected.size(), 44);
    EXPECT_EQ(WaveData(ReadFile(folder + "/" + written[0])), WaveData(expected));
    EXPECT_EQ(view->GetEditCtrl()->textCursor().anchor(), 1);
    EXPECT_EQ(view->GetEditCtrl()->textCursor().position(), 4);
    EXPECT_EQ(Settings().exportFolder, folder);
}

TEST_F(ViewFollow, ExportTellsWhyItCouldNotWriteAndACancelWritesNothing) {
    CMURMOView* view = ViewWith("あい");
    ASSERT_NE(view, nullptr);
    AnswerExportDialog(FilePath(QStringLiteral("x")), 0, false);
    ASSERT_TRUE(Send(ID_FILE_EXPORT_WAV));
    EXPECT_TRUE(m_messages.shown.empty());
    const QString missing = FilePath(QStringLiteral("no/such/folder"));
    AnswerExportDialog(missing, 1);
    ASSERT_TRUE(Send(ID_FILE_EXPORT_WAV));
    WaitForMessage(m_messages);
    ASSERT_EQ(m_messages.shown.size(), 1u);
    EXPECT_NE(m_messages.shown[0].text.find("no/such/folder/"), std::string::npos)
        << m_messages.shown[0].text;
    EXPECT_NE(m_messages.shown[0].text.find(".flac"), std::string::npos);
    EXPECT_FALSE(QDir(missing).exists());
}

}  // namespace
