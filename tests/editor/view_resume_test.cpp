// Going on from where reading stopped: the caret after the last character spoken,
// 「続きから読む」, the place kept per file, and moving a run by sentence and paragraph.
// Ticks are given by hand, as in the speech tests.
#include <string>
#include <vector>

#include "EditorFixture.h"
#include "dictionary/SpeechSettings.h"
#include "framework/CmdTarget.h"
#include "framework/ControlBars.h"
#include "framework/EditControl.h"
#include "framework/Frame.h"
#include "framework/Gui.h"
#include "resources/ResourceIds.h"

namespace {

using Names = std::vector<std::string>;

class ViewResume : public EditorFixture {
protected:
    void SetUp() override {
        EditorFixture::SetUp();
        Engine().SetRepeat(REPEAT_OFF);
    }
    CMURMOView* ViewWith(const std::string& utf8) {
        CMURMOView* view = NewDocument();
        EXPECT_NE(view, nullptr);
        if (view != nullptr) view->SetWindowText(Sjis(utf8.c_str()));
        return view;
    }
    static void Tick(CMURMOView* view, int times = 1) {
        for (int i = 0; i < times && view->HasTimer(SPEECH_TIMER_ID); ++i)
            view->OnTimer(SPEECH_TIMER_ID);
    }
    static void TickToTheEnd(CMURMOView* view) { Tick(view, 100000); }
    static int Caret(CMURMOView* view) { return view->GetEditCtrl()->textCursor().position(); }
    static void PutCaret(CMURMOView* view, int position) {
        QTextCursor c = view->GetEditCtrl()->textCursor();
        c.setPosition(position);
        view->GetEditCtrl()->setTextCursor(c);
    }
};

TEST_F(ViewResume, AStopPutsTheCaretAfterTheLastSyllableAndResumeReadsOnFromIt) {
    CMURMOView* view = ViewWith("あいうえお");
    EXPECT_FALSE(Enabled(view, ID_SPEAK_RESUME));  // nothing read yet
    ASSERT_TRUE(Send(ID_SPEAK));
    Tick(view);
    ASSERT_TRUE(Send(ID_SPEAK_STOP));
    Tick(view);  // the stop lets い sound too
    EXPECT_EQ(Caret(view), 2);
    EXPECT_EQ(view->ResumePosition(), 2);
    // The caret moved by the user does not move the place 続きから読む reads from.
    PutCaret(view, 0);
    ASSERT_TRUE(Send(ID_SPEAK_RESUME));
    TickToTheEnd(view);
    EXPECT_EQ(m_audio.StartedNames(), (Names{"IDW_A", "IDW_I", "IDW_U", "IDW_E", "IDW_O"}));
    EXPECT_EQ(Caret(view), 5);
    EXPECT_FALSE(Enabled(view, ID_SPEAK_RESUME));  // read to the end: nothing is left
}

TEST_F(ViewResume, ARunCutAt4000BytesGoesOnWithResumeOrFromTheCaret) {
    // 2500 kana, 5000 bytes: the speak command reads 2000 of them.
    for (unsigned second : {ID_SPEAK_RESUME, ID_SPEAK_FROM_CARET}) {
        SCOPED_TRACE(second);
        m_audio.Clear();
        CMURMOView* view = ViewWith(Repeat("あ", 2499) + "い");
        ASSERT_TRUE(Send(ID_SPEAK));
        TickToTheEnd(view);
        EXPECT_EQ(Caret(view), 2000);
        ASSERT_TRUE(Send(second));
        TickToTheEnd(view);
        const Names samples = m_audio.StartedNames();
        EXPECT_EQ(samples.size(), 2500u);  // none lost, none said twice
        EXPECT_EQ(samples.back(), "IDW_I");
        EXPECT_EQ(Caret(view), 2500);
        CloseWindow(view);
    }
}

TEST_F(ViewResume, AnotherViewsRunPutsTheCaretToo) {
    CMURMOView* first = ViewWith("あいうえお");
    CMURMOView* second = ViewWith("かき");
    Activate(first);
    ASSERT_TRUE(Send(ID_SPEAK));
    Tick(first, 3);
    Activate(second);
    ASSERT_TRUE(Send(ID_SPEAK));  // ends the first view's run
    EXPECT_EQ(Caret(first), 3);
    EXPECT_EQ(first->ResumePosition(), 3);
}

TEST_F(ViewResume, TheFilesPlaceIsOfferedWhenItIsOpenedAgain) {
    const QString path = WriteFile(QStringLiteral("long.txt"), Sjis("あいう\r\nえおか\r\nきく"));
    CMURMOView* view = Open(path);
    ASSERT_NE(view, nullptr);
    PutCaret(view, 4);  // え, on line 2
    ASSERT_TRUE(Send(ID_SPEAK_FROM_CARET));
    Tick(view, 2);
    ASSERT_TRUE(Send(ID_SPEAK_STOP));
    Tick(view);
    EXPECT_EQ(Caret(view), 7);  // after か
    CloseWindow(view);

    Main()->GetStatusBar()->ShowIdle();
    view = Open(path);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(Caret(view), 7);
    EXPECT_EQ(view->ResumePosition(), 7);
    EXPECT_EQ(Main()->GetStatusBar()->MessageText(), AfxString(IDS_RESUME_OFFER).arg(2));
    m_audio.Clear();
    ASSERT_TRUE(Send(ID_SPEAK_RESUME));
    TickToTheEnd(view);
    EXPECT_EQ(m_audio.StartedNames(), (Names{"IDW_KI", "IDW_KU"}));
    CloseWindow(view);

    // Read to its end, the file opens as any other.
    Main()->GetStatusBar()->ShowIdle();
    view = Open(path);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(Caret(view), 0);
    EXPECT_NE(Main()->GetStatusBar()->MessageText(), AfxString(IDS_RESUME_OFFER).arg(3));
    EXPECT_FALSE(Enabled(view, ID_SPEAK_RESUME));
}

TEST_F(ViewResume, AWindowClosedWhileReadingKeepsItsFilesPlace) {
    const QString path = WriteFile(QStringLiteral("closed.txt"), Sjis("あいうえお"));
    CMURMOView* view = Open(path);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(Send(ID_SPEAK));
    Tick(view, 3);
    CloseWindow(view);
    EXPECT_EQ(ResumePlaceOf(Settings(), path), 3);
}

// Sentences start at 0 (あ), 3 (う), 7 (か) and 12 (く); paragraphs at 0, 7 and 12.
const char kSentences[] = "あい。うえ。\r\nかき。\r\n\r\nくけ。";

struct JumpCase {
    const char* what;
    int ticks;  // before the command
    unsigned command;
    Names samples;  // the whole run, to its end
};

TEST_F(ViewResume, KeysMoveARunBySentenceAndParagraph) {
    // 。 takes a step of its own (IDW_S); line ends take none.
    const JumpCase cases[] = {
        {"next sentence",
         1,
         ID_NEXT_SENTENCE,
         {"IDW_A", "IDW_U", "IDW_E", "IDW_S", "IDW_KA", "IDW_KI", "IDW_S", "IDW_KU", "IDW_KE",
          "IDW_S"}},
        {"next paragraph",
         1,
         ID_NEXT_PARAGRAPH,
         {"IDW_A", "IDW_KA", "IDW_KI", "IDW_S", "IDW_KU", "IDW_KE", "IDW_S"}},
        {"previous sentence from the second",
         5,
         ID_PREV_SENTENCE,
         {"IDW_A", "IDW_I", "IDW_S", "IDW_U", "IDW_E", "IDW_A", "IDW_I", "IDW_S", "IDW_U", "IDW_E",
          "IDW_S", "IDW_KA", "IDW_KI", "IDW_S", "IDW_KU", "IDW_KE", "IDW_S"}},
        {"previous sentence in the first starts it again",
         2,
         ID_PREV_SENTENCE,
         {"IDW_A", "IDW_I", "IDW_A", "IDW_I", "IDW_S", "IDW_U", "IDW_E", "IDW_S", "IDW_KA",
          "IDW_KI", "IDW_S", "IDW_KU", "IDW_KE", "IDW_S"}},
        {"previous paragraph from the end of the second",
         9,
         ID_PREV_PARAGRAPH,
         {"IDW_A",  "IDW_I",  "IDW_S",  "IDW_U", "IDW_E",  "IDW_S",  "IDW_KA",
          "IDW_KI", "IDW_S",  "IDW_A",  "IDW_I", "IDW_S",  "IDW_U",  "IDW_E",
          "IDW_S",  "IDW_KA", "IDW_KI", "IDW_S", "IDW_KU", "IDW_KE", "IDW_S"}},
        {"next sentence in the last: nothing follows, the run goes on",
         10,
         ID_NEXT_SENTENCE,
         {"IDW_A", "IDW_I", "IDW_S", "IDW_U", "IDW_E", "IDW_S", "IDW_KA", "IDW_KI", "IDW_S",
          "IDW_KU", "IDW_KE", "IDW_S"}},
    };
    for (const JumpCase& c : cases) {
        SCOPED_TRACE(c.what);
        m_audio.Clear();
        CMURMOView* view = ViewWith(kSentences);
        ASSERT_TRUE(Send(ID_SPEAK));
        Tick(view, c.ticks);
        ASSERT_TRUE(view->HasTimer(SPEECH_TIMER_ID));
        ASSERT_TRUE(Send(c.command));
        TickToTheEnd(view);
        EXPECT_EQ(m_audio.StartedNames(), c.samples);
        CloseWindow(view);
    }
}

struct CaretMoveCase {
    const char* what;
    int caret;
    unsigned command;
    int after;
};

TEST_F(ViewResume, WithoutARunTheKeysMoveTheCaret) {
    const CaretMoveCase cases[] = {
        {"next sentence", 1, ID_NEXT_SENTENCE, 3},
        {"next sentence over a line end", 4, ID_NEXT_SENTENCE, 7},
        {"next sentence in the last: the end", 13, ID_NEXT_SENTENCE, 15},
        {"previous sentence: the start of the one the caret is in", 4, ID_PREV_SENTENCE, 3},
        {"previous sentence from its start", 3, ID_PREV_SENTENCE, 0},
        {"previous sentence at the text's start", 0, ID_PREV_SENTENCE, 0},
        {"next paragraph over a blank line", 8, ID_NEXT_PARAGRAPH, 12},
        {"previous paragraph from a blank line", 11, ID_PREV_PARAGRAPH, 7},
        {"previous paragraph from its start", 7, ID_PREV_PARAGRAPH, 0},
    };
    CMURMOView* view = ViewWith(kSentences);
    for (const CaretMoveCase& c : cases) {
        SCOPED_TRACE(c.what);
        PutCaret(view, c.caret);
        ASSERT_TRUE(Send(c.command));
        EXPECT_EQ(Caret(view), c.after);
    }
    EXPECT_TRUE(m_audio.StartedNames().empty());
}

}  // namespace
