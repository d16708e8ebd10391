// Window timers of views, on a clock the test drives.
#include <gtest/gtest.h>

#include "ManualClock.h"
#include "framework/View.h"

namespace {

class TimerView : public CView {
public:
    void OnTimer(unsigned id) override {
        ticks.push_back(id);
        if (killInTick) KillTimer(id);
    }
    std::vector<unsigned> ticks;
    bool killInTick = false;
};

class ViewTimerTest : public ::testing::Test {
protected:
    ManualClock clock;
    TimerView view;
};

}  // namespace

TEST_F(ViewTimerTest, TicksReachOnTimerWithTheirIdUntilKilled) {
    view.SetTimer(1, 0);  // raised to the minimum interval, never a busy loop
    view.SetTimer(7, 20);
    clock.Advance(40);
    EXPECT_EQ(view.ticks, (std::vector<unsigned>{1, 1, 7, 1, 1, 7}));
    EXPECT_TRUE(view.KillTimer(1));
    EXPECT_FALSE(view.KillTimer(1));
    EXPECT_TRUE(view.KillTimer(7));
    view.ticks.clear();
    clock.Advance(1000);
    EXPECT_TRUE(view.ticks.empty());
}

TEST_F(ViewTimerTest, ATickMayKillItsOwnTimer) {
    view.killInTick = true;
    view.SetTimer(1, 10);
    clock.Advance(100);
    EXPECT_EQ(view.ticks, std::vector<unsigned>{1});
    EXPECT_FALSE(view.HasTimer(1));
}

TEST_F(ViewTimerTest, IntervalsBelowTheMinimumAreRaisedToIt) {
    struct Case {
        unsigned asked;
        int runs;
    };
    const Case cases[] = {{0, 10}, {1, 10}, {9, 10}, {10, 10}, {11, 11}, {200, 200}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        view.SetTimer(2, c.asked);
        EXPECT_EQ(view.TimerIntervalMs(2), c.runs);
    }
    // A zero interval would tick on every pass of the event loop; at the minimum it ticks
    // ten times in 100 ms.
    view.ticks.clear();
    view.SetTimer(2, 0);
    clock.Advance(100);
    EXPECT_EQ(view.ticks.size(), 10u);
    view.KillTimer(2);
    EXPECT_EQ(view.TimerIntervalMs(2), -1);
}

TEST_F(ViewTimerTest, SettingATimerAgainReplacesIt) {
    // The new interval takes over from now: a second timer beside the first would keep
    // the slow one, or tick on after the kill.
    view.SetTimer(3, 5000);
    clock.Advance(5);
    view.SetTimer(3, 10);
    EXPECT_EQ(view.TimerIntervalMs(3), 10);
    clock.Advance(9);
    EXPECT_TRUE(view.ticks.empty());
    clock.Advance(1);
    EXPECT_EQ(view.ticks.size(), 1u);
    clock.Advance(6000);
    EXPECT_EQ(view.ticks.size(), 601u);
    view.KillTimer(3);
    EXPECT_FALSE(view.HasTimer(3));
    view.ticks.clear();
    clock.Advance(6000);
    EXPECT_TRUE(view.ticks.empty());
}
