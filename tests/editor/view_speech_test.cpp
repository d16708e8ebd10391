// The speak and stop commands of the editor view on its window timer: ticks are given by
// hand (the real timer is set to a second and never fires meanwhile), except in the test
// that lets a short run play out on the real timer.
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QToolBar>
#include <atomic>
#include <cstdlib>
#include <new>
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
#include "speech/SpeechSequencer.h"
#include "speech/SpeechState.h"

// Counts the allocations of this program while counting is on, to show that a step of
// the speech allocates nothing. Under a sanitizer its allocator already owns operator
// new (a replacement of ours would clash with it at link time) and reports every
// allocation, malloc included, to a hook; otherwise operator new is replaced.
namespace {
std::atomic<bool> g_countAllocations{false};
std::atomic<int> g_allocations{0};
}  // namespace

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define MURMO_SANITIZER_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || \
    __has_feature(memory_sanitizer)
#define MURMO_SANITIZER_ALLOCATOR 1
#endif
#endif

#ifdef MURMO_SANITIZER_ALLOCATOR
#include <sanitizer/allocator_interface.h>

namespace {
void CountAllocation(const volatile void*, size_t) {
    if (g_countAllocations) ++g_allocations;
}
void IgnoreFree(const volatile void*) {}
const int g_hooksInstalled = __sanitizer_install_malloc_and_free_hooks(CountAllocation, IgnoreFree);
}  // namespace
#else
void* operator new(std::size_t size) {
    if (g_countAllocations) ++g_allocations;
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
#endif

namespace {

using Names = std::vector<std::string>;

class ViewSpeech : public EditorFixture {
protected:
    CMURMOView* ViewWith(const char* utf8) {
        CMURMOView* view = NewDocument();
        EXPECT_NE(view, nullptr);
        if (view != nullptr) {
            view->SetWindowText(Sjis(utf8));
        }
        return view;
    }
    static void Tick(CMURMOView* view) { view->OnTimer(SPEECH_TIMER_ID); }
    static bool SpeakEnabledIn(CMURMOView* view) {
        CCmdUI ui(ID_SPEAK);
        return view->OnCmdMsg(ID_SPEAK, &ui) && ui.m_enabled;
    }
};

// A script of commands and ticks on one view: S speak, E stop (both sent as a menu item
// would, so a disabled speak does nothing), T one timer tick.
struct RunCase {
    const char* name;
    const char* text;
    int32_t repeat;
    const char* script;
    Names samples;
    bool timerRunning;
    bool speaking;
};

const RunCase kRunCases[] = {
    {"syllables in order, run still on before the silent tick",
     "あいう",
     REPEAT_OFF,
     "STTT",
     {"IDW_A", "IDW_I", "IDW_U"},
     true,
     true},
    {"the silent tick after the last syllable ends the run",
     "あいう",
     REPEAT_OFF,
     "STTTT",
     {"IDW_A", "IDW_I", "IDW_U"},
     false,
     false},
    {"nothing sounds before the first tick", "あいう", REPEAT_OFF, "S", {}, true, true},
    {"line ends take no time", "あ\r\nい", REPEAT_OFF, "STT", {"IDW_A", "IDW_I"}, true, true},
    {"a space takes one silent step", "あ い", REPEAT_OFF, "STT", {"IDW_A"}, true, true},
    {"a stop lets one more step sound",
     "あいうえ",
     REPEAT_OFF,
     "STETT",
     {"IDW_A", "IDW_I"},
     false,
     false},
    {"after a stop the timer waits for its tick",
     "あいうえ",
     REPEAT_OFF,
     "STE",
     {"IDW_A"},
     true,
     false},
    {"a stop with nothing spoken is cleared by the next speak",
     "あい",
     REPEAT_OFF,
     "ESTT",
     {"IDW_A", "IDW_I"},
     true,
     true},
    {"a speak after a stop, before the tick, starts a new run",
     "あいう",
     REPEAT_OFF,
     "STESTT",
     {"IDW_A", "IDW_A", "IDW_I"},
     true,
     true},
    {"speak is refused while speaking",
     "あいう",
     REPEAT_OFF,
     "STSTT",
     {"IDW_A", "IDW_I", "IDW_U"},
     true,
     true},
    {"repeat starts over after one silent step",
     "あい",
     REPEAT_ON,
     "STTTTTTT",
     {"IDW_A", "IDW_I", "IDW_A", "IDW_I", "IDW_A"},
     true,
     true},
    {"repeat ends at a stop",
     "あい",
     REPEAT_ON,
     "STTTETT",
     {"IDW_A", "IDW_I", "IDW_A"},
     false,
     false},
    {"an empty text ends at the first tick", "", REPEAT_OFF, "ST", {}, false, false},
    {"an empty text with repeat goes on silently", "", REPEAT_ON, "STTT", {}, true, true},
};

TEST_F(ViewSpeech, CommandsAndTicks) {
    for (const RunCase& c : kRunCases) {
        SCOPED_TRACE(c.name);
        Engine().SetRepeat(c.repeat);
        m_audio.Clear();
        CMURMOView* view = ViewWith(c.text);
        ASSERT_NE(view, nullptr);
        for (const char* p = c.script; *p; ++p) {
            switch (*p) {
                case 'S':
                    Send(ID_SPEAK);
                    break;
                case 'E':
                    EXPECT_TRUE(Send(ID_SPEAK_STOP));
                    break;
                case 'T':
                    if (view->HasTimer(SPEECH_TIMER_ID)) Tick(view);
                    break;
            }
        }
        EXPECT_EQ(m_audio.StartedNames(), c.samples);
        EXPECT_EQ(view->HasTimer(SPEECH_TIMER_ID), c.timerRunning);
        EXPECT_EQ(Engine().State().speaking, c.speaking ? 1 : 0);
        EXPECT_EQ(SpeakEnabledIn(view), !c.speaking);
        CloseWindow(view);
    }
}

TEST_F(ViewSpeech, SpeaksAtMostTheFirst4000Bytes) {
    std::string text;
    for (int i = 0; i < 3000; ++i) text += "あ";  // 6000 bytes
    ASSERT_NE(ViewWith(text.c_str()), nullptr);
    ASSERT_TRUE(Send(ID_SPEAK));
    EXPECT_EQ(Engine().State().readingLength, 2000);  // one half-width byte per kana
}

TEST_F(ViewSpeech, SpeedIsReadWhenSpeakingStarts) {
    CMURMOView* view = ViewWith("あいう");
    ASSERT_TRUE(Send(ID_SPEAK));
    Tick(view);
    // A change during the run does not touch the running timer: the run goes on.
    Engine().SetSpeed(10);
    Tick(view);
    EXPECT_TRUE(view->HasTimer(SPEECH_TIMER_ID));
    EXPECT_EQ(m_audio.StartedNames(), (Names{"IDW_A", "IDW_I"}));
}

TEST_F(ViewSpeech, ASilentOrFailedSampleIsASilentStep) {
    m_audio.SetFailing(true);
    CMURMOView* view = ViewWith("あい");
    ASSERT_TRUE(Send(ID_SPEAK));
    for (int i = 0; i < 3; ++i) Tick(view);
    EXPECT_EQ(m_audio.Attempts(), 2);
    EXPECT_FALSE(view->HasTimer(SPEECH_TIMER_ID));
    EXPECT_TRUE(SpeakEnabledIn(view));
}

// With nothing that sounds (no sound server, no device) a run goes on in silence and
// shows where it reads; the status bar says why at every such run, a box only at the
// first in the process, whichever view speaks. A run that sounds says nothing.
TEST_F(ViewSpeech, ARunThatCannotSoundSaysSoOnce) {
    const QString told = AfxString(IDS_NO_SOUND);
    const auto status = [this] { return Main()->GetStatusBar()->MessageText(); };
    m_audio.SetFailing(true);
    CMURMOView* first = ViewWith("あい");
    CMURMOView* second = ViewWith("かき");
    struct Run {
        const char* name;
        CMURMOView* view;
        bool failing;
        size_t boxes;  // shown in the process so far
        bool toldInStatus;
    } runs[] = {
        {"the first silent run", first, true, 1, true},
        {"the next, in another view", second, true, 1, true},
        {"again in the first", first, true, 1, true},
        {"a run that sounds", second, false, 1, false},
    };
    for (const Run& r : runs) {
        SCOPED_TRACE(r.name);
        m_audio.SetFailing(r.failing);
        Main()->SetMessageText(QString());
        Activate(r.view);
        ASSERT_TRUE(Send(ID_SPEAK));
        Tick(r.view);
        int start = 0, end = 0;
        r.view->GetSpokenSpan(start, end);
        EXPECT_EQ(end - start, 1);  // the first syllable is shown, heard or not
        Tick(r.view);
        EXPECT_TRUE(r.view->HasTimer(SPEECH_TIMER_ID));
        EXPECT_EQ(m_messages.shown.size(), r.boxes);
        EXPECT_EQ(status() == told, r.toldInStatus) << status().toStdString();
        for (int i = 0; i < 2; ++i) Tick(r.view);
    }
    ASSERT_FALSE(m_messages.shown.empty());
    EXPECT_EQ(m_messages.shown[0].text, told.toStdString());
}

TEST_F(ViewSpeech, DeactivationStopsLikeTheStopCommand) {
    CMURMOView* first = ViewWith("あいうえお");
    CMURMOView* second = ViewWith("かき");
    Activate(first);
    ASSERT_TRUE(Send(ID_SPEAK));
    Tick(first);
    Activate(second);
    EXPECT_EQ(Engine().State().speaking, 0);
    EXPECT_EQ(Engine().State().stopRequested, 1);
    EXPECT_TRUE(SpeakEnabledIn(second));
    // One more step, then the run is over.
    Tick(first);
    EXPECT_FALSE(first->HasTimer(SPEECH_TIMER_ID));
    EXPECT_EQ(m_audio.StartedNames(), (Names{"IDW_A", "IDW_I"}));
}

TEST_F(ViewSpeech, ARunInAnotherViewEndsTheOldTimerFirst) {
    CMURMOView* first = ViewWith("あいうえお");
    CMURMOView* second = ViewWith("かき");
    Activate(first);
    ASSERT_TRUE(Send(ID_SPEAK));
    Tick(first);
    Activate(second);  // stops the first run; its timer waits for one more tick
    ASSERT_TRUE(Send(ID_SPEAK));
    EXPECT_FALSE(first->HasTimer(SPEECH_TIMER_ID));
    EXPECT_TRUE(second->HasTimer(SPEECH_TIMER_ID));
    EXPECT_TRUE(second->IsStepping());
    EXPECT_FALSE(first->IsStepping());
    for (int i = 0; i < 3; ++i) Tick(second);
    EXPECT_EQ(m_audio.StartedNames(), (Names{"IDW_A", "IDW_KA", "IDW_KI"}));
    EXPECT_FALSE(second->HasTimer(SPEECH_TIMER_ID));
    EXPECT_EQ(Engine().CurrentStepper(), nullptr);
}

TEST_F(ViewSpeech, SpeakIsDisabledInEveryViewWhileSpeaking) {
    CMURMOView* first = ViewWith("あいう");
    CMURMOView* second = ViewWith("かき");
    CMURMOView* third = NewWindow();  // a second window on the second document
    ASSERT_NE(third, nullptr);
    ASSERT_TRUE(Send(ID_SPEAK));
    QApplication::processEvents();  // the start of the run brings the items up to date
    for (CMURMOView* view : {first, second, third}) EXPECT_FALSE(SpeakEnabledIn(view));
    const std::vector<QAction*> actions = Main()->ActionsFor(ID_SPEAK);
    ASSERT_GE(actions.size(), 2u);  // the menu item and the toolbar button
    for (QAction* action : actions) EXPECT_FALSE(action->isEnabled());
    for (QAction* action : Main()->ActionsFor(ID_SPEAK_STOP)) EXPECT_TRUE(action->isEnabled());

    for (int i = 0; i < 3; ++i) Tick(third);
    QApplication::processEvents();  // and so does its end
    for (CMURMOView* view : {first, second, third}) EXPECT_TRUE(SpeakEnabledIn(view));
    for (QAction* action : actions) EXPECT_TRUE(action->isEnabled());
}

TEST_F(ViewSpeech, ClosingTheSpeakingWindowLeavesSpeechUsable) {
    CMURMOView* first = ViewWith("あいう");
    ASSERT_TRUE(Send(ID_SPEAK));
    Tick(first);
    CloseWindow(first);
    EXPECT_EQ(Engine().CurrentStepper(), nullptr);
    CMURMOView* second = ViewWith("か");
    ASSERT_TRUE(Send(ID_SPEAK));
    Tick(second);
    Tick(second);
    EXPECT_EQ(m_audio.StartedNames(), (Names{"IDW_A", "IDW_KA"}));
    EXPECT_FALSE(second->HasTimer(SPEECH_TIMER_ID));
}

// From the tick to the start of its sample nothing is allocated; showing the spoken text
// in the window comes after the sample has started.
TEST_F(ViewSpeech, AStepAllocatesNothingBeforeItsSampleStarts) {
    m_audio.Reserve(16);  // so that recording a start allocates nothing either
    m_audio.SetOnPlay([] { g_countAllocations = false; });
    CMURMOView* view = ViewWith("あいうえお\r\nかきくけこ");
    ASSERT_TRUE(Send(ID_SPEAK));
    g_allocations = 0;
    for (int i = 0; i < 10; ++i) {
        g_countAllocations = true;
        Tick(view);
        g_countAllocations = false;
    }
    m_audio.SetOnPlay(nullptr);
    EXPECT_EQ(m_audio.Starts().size(), 10u);
    EXPECT_EQ(g_allocations, 0);
    EXPECT_TRUE(view->HasTimer(SPEECH_TIMER_ID));
}

TEST_F(ViewSpeech, ARunPlaysOutOnTheRealTimer) {
    Engine().SetSpeed(0);  // raised to the shortest interval
    CMURMOView* view = ViewWith("こんにちは、せかい");
    ASSERT_TRUE(Send(ID_SPEAK));
    QElapsedTimer waited;
    waited.start();
    while (view->HasTimer(SPEECH_TIMER_ID) && waited.elapsed() < 10000)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_FALSE(view->HasTimer(SPEECH_TIMER_ID));
    EXPECT_EQ(m_audio.StartedNames(), (Names{"IDW_KO", "IDW_NN", "IDW_NI", "IDW_TI", "IDW_WA",
                                             "IDW_SE", "IDW_KA", "IDW_I"}));
    EXPECT_EQ(Engine().State().speaking, 0);
}

}  // namespace
