// Window timers of views.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>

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

bool WaitFor(const std::function<bool()>& done) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 5000) QTest::qWait(5);
    return done();
}

}  // namespace

TEST(ViewTimerTest, TicksReachOnTimerWithTheirIdUntilKilled) {
    TimerView view;
    view.SetTimer(1, 0);  // raised to the minimum interval, never a busy loop
    view.SetTimer(7, 20);
    ASSERT_TRUE(WaitFor([&] { return std::count(view.ticks.begin(), view.ticks.end(), 7u) >= 2; }));
    EXPECT_GT(std::count(view.ticks.begin(), view.ticks.end(), 1u), 0);
    EXPECT_TRUE(view.KillTimer(1));
    EXPECT_FALSE(view.KillTimer(1));
    view.ticks.clear();
    view.KillTimer(7);
    QTest::qWait(60);
    EXPECT_TRUE(view.ticks.empty());
}

TEST(ViewTimerTest, ATickMayKillItsOwnTimer) {
    TimerView view;
    view.killInTick = true;
    view.SetTimer(1, 10);
    ASSERT_TRUE(WaitFor([&] { return !view.ticks.empty(); }));
    QTest::qWait(50);
    EXPECT_EQ(view.ticks.size(), 1u);
    EXPECT_FALSE(view.HasTimer(1));
}

TEST(ViewTimerTest, IntervalsBelowTheMinimumAreRaisedToIt) {
    struct Case {
        unsigned asked;
        int runs;
    };
    const Case cases[] = {{0, 10}, {1, 10}, {9, 10}, {10, 10}, {11, 11}, {200, 200}};
    TimerView view;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        view.SetTimer(2, c.asked);
        EXPECT_EQ(view.TimerIntervalMs(2), c.runs);
    }
    // A zero interval would tick on every pass of the event loop, hundreds of times in
    // 100 ms; at the minimum it ticks about ten times.
    view.ticks.clear();
    view.SetTimer(2, 0);
    QTest::qWait(100);
    EXPECT_LE(view.ticks.size(), 15u);
    view.KillTimer(2);
    EXPECT_EQ(view.TimerIntervalMs(2), -1);
}

TEST(ViewTimerTest, SettingATimerAgainReplacesIt) {
    TimerView view;
    // The new interval takes over: a second timer beside the first would keep the slow
    // one, or tick on after the kill.
    view.SetTimer(3, 5000);
    view.SetTimer(3, 10);
    EXPECT_EQ(view.TimerIntervalMs(3), 10);
    ASSERT_TRUE(WaitFor([&] { return view.ticks.size() >= 3; }));
    view.KillTimer(3);
    EXPECT_FALSE(view.HasTimer(3));
    view.ticks.clear();
    QTest::qWait(60);
    EXPECT_TRUE(view.ticks.empty());
}
