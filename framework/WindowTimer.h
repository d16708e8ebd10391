#pragma once
// A window's repeating timer: started with an interval, it calls its tick one interval
// later and every interval after that until it is stopped or started again. The program
// runs Qt's precise timers; a test installs a maker of timers that it fires itself, so
// that what depends on time is checked on a clock the test drives.
#include <QObject>
#include <functional>
#include <memory>

class WindowTimer : public QObject {
public:
    using Tick = std::function<void()>;
    using Maker = std::function<std::unique_ptr<WindowTimer>(Tick)>;

    // A timer from the installed maker, a Qt timer when none is installed.
    static std::unique_ptr<WindowTimer> Make(Tick tick);
    // Installs maker (empty: Qt timers again) and returns the one it replaces.
    static Maker Install(Maker maker);

    // (Re)starts: the next tick comes one interval from now.
    virtual void Start(int intervalMs) = 0;
    virtual void Stop() = 0;
    virtual bool IsActive() const = 0;
    virtual int IntervalMs() const = 0;
};
