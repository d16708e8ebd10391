// The scroll bar and up-down controls of dialogs: the scroll codes that mouse and keys
// give, the proposed steps of the up-down control with its range, limits and
// acceleration, and the end of a held arrow when the owner shows a modal box.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>

#include "ManualClock.h"
#include "framework/Dialog.h"
#include "framework/ScrollBar.h"
#include "framework/SpinButton.h"
#include "resources/ResourceIds.h"

namespace {

struct Code {
    unsigned code;
    int pos;
    bool operator==(const Code&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Code& c) {
    return os << "{" << c.code << "," << c.pos << "}";
}

// A shown scroll bar of the word dialog's proportions that records its codes; its
// repeat timer runs on the test's clock.
class ScrollBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        window.resize(60, 240);
        bar = new CScrollBar(Qt::Vertical, &window);
        bar->setGeometry(20, 10, 16, 200);
        bar->setFocusPolicy(Qt::ClickFocus);
        bar->SetScrollRange(0, 1019);
        bar->SetScrollPos(500);
        bar->onScroll = [this](unsigned code, int pos) { codes.push_back({code, pos}); };
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    QPoint Centre(QStyle::SubControl part) const { return bar->PartRect(part).center(); }
    ManualClock clock;
    QWidget window;
    CScrollBar* bar = nullptr;
    std::vector<Code> codes;
};

}  // namespace

TEST_F(ScrollBarTest, MouseAndKeysGiveEveryCodeAndLeaveThePositionToTheOwner) {
    struct Case {
        const char* name;
        std::function<void()> act;
        std::vector<Code> expected;
    };
    const std::vector<Case> cases = {
        {"up arrow",
         [&] { QTest::mouseClick(bar, Qt::LeftButton, {}, Centre(QStyle::SC_ScrollBarSubLine)); },
         {{SB_LINEUP, 0}, {SB_ENDSCROLL, 0}}},
        {"down arrow",
         [&] { QTest::mouseClick(bar, Qt::LeftButton, {}, Centre(QStyle::SC_ScrollBarAddLine)); },
         {{SB_LINEDOWN, 0}, {SB_ENDSCROLL, 0}}},
        {"above the thumb",
         [&] { QTest::mouseClick(bar, Qt::LeftButton, {}, Centre(QStyle::SC_ScrollBarSubPage)); },
         {{SB_PAGEUP, 0}, {SB_ENDSCROLL, 0}}},
        {"below the thumb",
         [&] { QTest::mouseClick(bar, Qt::LeftButton, {}, Centre(QStyle::SC_ScrollBarAddPage)); },
         {{SB_PAGEDOWN, 0}, {SB_ENDSCROLL, 0}}},
        {"key up", [&] { QTest::keyClick(bar, Qt::Key_Up); }, {{SB_LINEUP, 0}, {SB_ENDSCROLL, 0}}},
        {"key down",
         [&] { QTest::keyClick(bar, Qt::Key_Down); },
         {{SB_LINEDOWN, 0}, {SB_ENDSCROLL, 0}}},
        {"page up",
         [&] { QTest::keyClick(bar, Qt::Key_PageUp); },
         {{SB_PAGEUP, 0}, {SB_ENDSCROLL, 0}}},
        {"page down",
         [&] { QTest::keyClick(bar, Qt::Key_PageDown); },
         {{SB_PAGEDOWN, 0}, {SB_ENDSCROLL, 0}}},
        {"home", [&] { QTest::keyClick(bar, Qt::Key_Home); }, {{SB_TOP, 0}, {SB_ENDSCROLL, 0}}},
        {"end", [&] { QTest::keyClick(bar, Qt::Key_End); }, {{SB_BOTTOM, 0}, {SB_ENDSCROLL, 0}}},
        {"thumb pressed and released in place",
         [&] { QTest::mouseClick(bar, Qt::LeftButton, {}, Centre(QStyle::SC_ScrollBarSlider)); },
         {{SB_THUMBPOSITION, 500}, {SB_ENDSCROLL, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bar->setFocus();
        codes.clear();
        c.act();
        EXPECT_EQ(codes, c.expected);
        EXPECT_EQ(bar->GetScrollPos(), 500);
    }
}

TEST_F(ScrollBarTest, DraggingTheThumbTracksAndReportsThePositionOnRelease) {
    const QPoint start = Centre(QStyle::SC_ScrollBarSlider);
    QTest::mousePress(bar, Qt::LeftButton, {}, start);
    QMouseEvent move(QEvent::MouseMove, QPointF(start + QPoint(0, 40)),
                     bar->mapToGlobal(QPointF(start + QPoint(0, 40))), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(bar, &move);
    ASSERT_EQ(codes.size(), 1u);
    EXPECT_EQ(codes[0].code, static_cast<unsigned>(SB_THUMBTRACK));
    const int tracked = codes[0].pos;
    EXPECT_GT(tracked, 500);
    EXPECT_LE(tracked, 1019);
    EXPECT_EQ(bar->GetTrackPos(), tracked);
    EXPECT_EQ(bar->GetScrollPos(), 500);  // the owner has not moved it
    QTest::mouseRelease(bar, Qt::LeftButton, {}, start + QPoint(0, 40));
    EXPECT_EQ(codes,
              (std::vector<Code>{
                  {SB_THUMBTRACK, tracked}, {SB_THUMBPOSITION, tracked}, {SB_ENDSCROLL, 0}}));
    EXPECT_EQ(bar->GetTrackPos(), 500);  // back where the owner left it
}

TEST_F(ScrollBarTest, RangeAndPositionKeepTheirLimits) {
    struct Case {
        int min, max, set, pos;
    };
    const std::vector<Case> cases = {
        {0, 1019, 1019, 1019}, {0, 1019, 1020, 1019}, {0, 1019, -1, 0},
        {10, 20, 15, 15},      {0, 0, 7, 0},
    };
    for (const Case& c : cases) {
        bar->SetScrollRange(c.min, c.max);
        bar->SetScrollPos(c.set);
        EXPECT_EQ(bar->GetScrollPos(), c.pos) << c.min << ".." << c.max << " set " << c.set;
    }
}

TEST_F(ScrollBarTest, HeldArrowRepeatsUntilReleased) {
    // One step at the press, the next after the first delay of 200 ms, then one every
    // 50 ms; nothing once released.
    const QPoint arrow = Centre(QStyle::SC_ScrollBarAddLine);
    QTest::mousePress(bar, Qt::LeftButton, {}, arrow);
    EXPECT_EQ(codes.size(), 1u);
    clock.Advance(199);
    EXPECT_EQ(codes.size(), 1u);
    clock.Advance(1);
    EXPECT_EQ(codes.size(), 2u);
    clock.Advance(100);
    EXPECT_EQ(codes.size(), 4u);
    QTest::mouseRelease(bar, Qt::LeftButton, {}, arrow);
    clock.Advance(1000);
    std::vector<Code> expected(4, Code{SB_LINEDOWN, 0});
    expected.push_back({SB_ENDSCROLL, 0});
    EXPECT_EQ(codes, expected);
}

namespace {

// Runs a modal window for a moment, as a message box the owner shows would.
void ShowModalBox() {
    QDialog box;
    QTimer::singleShot(30, &box, &QDialog::accept);
    box.exec();
}

}  // namespace

TEST_F(ScrollBarTest, HeldArrowStopsWhenTheOwnerShowsAModalBox) {
    bar->onScroll = [this](unsigned code, int pos) {
        codes.push_back({code, pos});
        if (code == SB_LINEDOWN) ShowModalBox();
    };
    QTest::mousePress(bar, Qt::LeftButton, {}, Centre(QStyle::SC_ScrollBarAddLine));
    clock.Advance(400);
    QTest::mouseRelease(bar, Qt::LeftButton, {}, Centre(QStyle::SC_ScrollBarAddLine));
    EXPECT_EQ(codes, (std::vector<Code>{{SB_LINEDOWN, 0}}));
}

TEST(SpinButtonTest, StepsAreProposedAndKeptWithinTheRange) {
    struct Case {
        const char* name;
        int lower, upper;  // -1, -1: the default range
        unsigned style;
        int pos;
        bool up;
        int answer;       // 0 accept, 1 refuse
        int changeDelta;  // the owner's own delta (0: keep the proposed one)
        int proposed;
        int after;
    };
    const std::vector<Case> cases = {
        {"default range, up", -1, -1, 0, 0, true, 0, 0, -1, 0},
        {"default range, down", -1, -1, 0, 0, false, 0, 0, +1, 1},
        {"default range, down at 100", -1, -1, 0, 100, false, 0, 0, +1, 100},
        {"rising range, up", 0, 1000, 0, 10, true, 0, 0, +1, 11},
        {"rising range, down at 0", 0, 1000, 0, 0, false, 0, 0, -1, 0},
        {"refused", 0, 1000, 0, 10, true, 1, 0, +1, 10},
        {"owner's delta", 0, 1000, 0, 10, true, 0, 7, +1, 17},
        {"wraps", 0, 5, UDS_WRAP, 5, true, 0, 0, +1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSpinButtonCtrl spin(c.style);
        if (c.lower != -1) spin.SetRange(c.lower, c.upper);
        spin.SetPos(c.pos);
        std::vector<NMUPDOWN> seen;
        spin.onDeltaPos = [&](NMUPDOWN& nm) {
            seen.push_back(nm);
            if (c.changeDelta) nm.iDelta = c.changeDelta;
            return c.answer;
        };
        spin.Step(c.up);
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].hdr.code, UDN_DELTAPOS);
        EXPECT_EQ(seen[0].iPos, c.pos);
        EXPECT_EQ(seen[0].iDelta, c.proposed);
        EXPECT_EQ(spin.GetPos(), c.after);
    }
}

TEST(SpinButtonTest, HeldArrowAccelerates) {
    CSpinButtonCtrl spin(0);
    const std::vector<std::pair<qint64, int>> cases = {{0, 1},    {1999, 1},  {2000, 5},
                                                       {4999, 5}, {5000, 20}, {60000, 20}};
    for (auto [ms, increment] : cases) EXPECT_EQ(spin.IncrementAfter(ms), increment) << ms;
    spin.SetAccel({{0, 2}, {1, 10}});
    EXPECT_EQ(spin.IncrementAfter(500), 2);
    EXPECT_EQ(spin.IncrementAfter(1000), 10);
}

namespace {

// Dialog 130 recording what its up-down control proposes.
class SpinDlg : public CDialog {
public:
    SpinDlg() : CDialog(IDD_SPEECH_SETTING) {}
    int OnNotify(NMHDR* hdr) override {
        if (hdr->code == UDN_DELTAPOS) {
            auto* nm = reinterpret_cast<NMUPDOWN*>(hdr);
            deltas.push_back(nm->iDelta);
            ids.push_back(hdr->idFrom);
            if (showBox) ShowModalBox();
        }
        return 0;
    }
    std::vector<int> deltas;
    std::vector<unsigned> ids;
    bool showBox = false;
};

void RunShown(CDialog& dlg, const std::function<void(CDialog&)>& body) {
    CDialog::s_modalHook = [&](CDialog& d) {
        d.GetSafeHwnd()->show();
        d.GetSafeHwnd()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(d.GetSafeHwnd()));
        body(d);
    };
    dlg.DoModal();
    CDialog::s_modalHook = nullptr;
}

}  // namespace

TEST(SpinButtonTest, DialogGetsTheProposedChangeOfEachArrow) {
    SpinDlg dlg;
    RunShown(dlg, [&](CDialog& d) {
        auto* spin = d.GetDlgItemAs<CSpinButtonCtrl>(IDC_SPEED_SPIN);
        ASSERT_NE(spin, nullptr);
        const QPoint up(spin->width() / 2, 1), down(spin->width() / 2, spin->height() - 2);
        QTest::mouseClick(spin, Qt::LeftButton, {}, up);
        QTest::mouseClick(spin, Qt::LeftButton, {}, down);
        QTest::mouseClick(spin, Qt::LeftButton, {}, down);
        // Arrow keys once the control has the focus.
        spin->setFocus();
        QTest::keyClick(spin, Qt::Key_Up);
    });
    EXPECT_EQ(dlg.deltas, (std::vector<int>{-1, +1, +1, -1}));
    EXPECT_EQ(dlg.ids, std::vector<unsigned>(4, IDC_SPEED_SPIN));
}

TEST(SpinButtonTest, HeldArrowRepeatsGrowsAndStopsWhenTheDialogShowsAModalBox) {
    // A step at the press, the first repeat after 100 ms, then one every 20 ms; from two
    // seconds of holding on each step is 5 (the default acceleration).
    auto steps = [](size_t ones, size_t fives) {
        std::vector<int> deltas(ones, +1);
        deltas.insert(deltas.end(), fives, +5);
        return deltas;
    };
    struct Case {
        const char* name;
        bool showBox;
        int holdMs;
        std::vector<int> deltas;
    };
    const std::vector<Case> cases = {
        {"held 400 ms", false, 400, steps(17, 0)},
        {"held past two seconds", false, 2100, steps(96, 6)},
        {"a box shown at the first step", true, 400, steps(1, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ManualClock clock;
        SpinDlg dlg;
        dlg.showBox = c.showBox;
        RunShown(dlg, [&](CDialog& d) {
            auto* spin = d.GetDlgItemAs<CSpinButtonCtrl>(IDC_SPEED_SPIN);
            spin->SetRepeatDelays(100, 20);
            const QPoint down(spin->width() / 2, spin->height() - 2);
            QTest::mousePress(spin, Qt::LeftButton, {}, down);
            clock.Advance(c.holdMs);
            QTest::mouseRelease(spin, Qt::LeftButton, {}, down);
            EXPECT_FALSE(spin->IsHeld());
            clock.Advance(1000);
        });
        EXPECT_EQ(dlg.deltas, c.deltas);
    }
}
