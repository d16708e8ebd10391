#pragma once
// A window's repeating timer: started with an interval, it calls its tick one interval
// later and every interval after that until it is stopped or started again. The program
// runs Qt's precise timers; a test installs a maker of timers that it fires itself, so
// that what depends on time is checked on a clock the test drives. The same clock tells
// how long something has lasted (an arrow held down).
#include <QObject>
#include <cstdint>
#include <functional>
#include <memory>

class WindowTimer : public QObject {
public:
    using Tick = std::function<void()>;
    using Maker = std::function<std::unique_ptr<WindowTimer>(Tick)>;
    using Clock = std::function<int64_t()>;

    // A timer from the installed maker, a Qt timer when none is installed.
    static std::unique_ptr<WindowTimer> Make(Tick tick);
    // Installs maker (empty: Qt timers again) and returns the one it replaces.
    static Maker Install(Maker maker);
    // Milliseconds on a steady clock: the installed one, the system's when none is.
    static int64_t NowMs();
    static Clock InstallClock(Clock clock);

    // (Re)starts: the next tick comes one interval from now.
    virtual void Start(int intervalMs) = 0;
    virtual void Stop() = 0;
    virtual bool IsActive() const = 0;
    virtual int IntervalMs() const = 0;
};
