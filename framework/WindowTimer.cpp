#include "framework/WindowTimer.h"

#include <QTimer>
#include <chrono>

namespace {

WindowTimer::Maker& InstalledMaker() {
    static WindowTimer::Maker maker;
    return maker;
}

WindowTimer::Clock& InstalledClock() {
    static WindowTimer::Clock clock;
    return clock;
}

class QtWindowTimer : public WindowTimer {
public:
    explicit QtWindowTimer(Tick tick) {
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, this, std::move(tick));
    }
    void Start(int intervalMs) override { m_timer.start(intervalMs); }
    void Stop() override { m_timer.stop(); }
    bool IsActive() const override { return m_timer.isActive(); }
    int IntervalMs() const override { return m_timer.interval(); }

private:
    QTimer m_timer;
};

}  // namespace

std::unique_ptr<WindowTimer> WindowTimer::Make(Tick tick) {
    if (const Maker& maker = InstalledMaker()) return maker(std::move(tick));
    return std::make_unique<QtWindowTimer>(std::move(tick));
}

WindowTimer::Maker WindowTimer::Install(Maker maker) {
    return std::exchange(InstalledMaker(), std::move(maker));
}

int64_t WindowTimer::NowMs() {
    if (const Clock& clock = InstalledClock()) return clock();
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

WindowTimer::Clock WindowTimer::InstallClock(Clock clock) {
    return std::exchange(InstalledClock(), std::move(clock));
}
