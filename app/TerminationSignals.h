#pragma once
// SIGTERM and SIGHUP (a logout, a closed terminal, a system shutting down) reach the
// program in its event loop: the handler only writes the signal's number into a pipe,
// which is async-signal-safe; a notifier on the pipe's other end calls the handler given
// from the event loop, where anything may be done (the recovery files written). The
// handler is installed with SA_RESETHAND: a second signal of the same kind, sent because
// the first seemed to do nothing (the loop is busy), ends the program at once.
#include <QObject>
#include <functional>

class QSocketNotifier;

class TerminationSignals : public QObject {
public:
    using Handler = std::function<void(int signal)>;

    // Installs the signal handlers (one set per process; a second object fails).
    explicit TerminationSignals(Handler handler);
    // Puts back the default handling.
    ~TerminationSignals() override;
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    bool Installed() const { return m_notifier != nullptr; }
    // Ends the process by signal the way it would have ended without a handler, so that
    // whoever sent it sees the status a killed program has.
    [[noreturn]] static void EndBy(int signal);

private:
    void Deliver();

    Handler m_handler;
    QSocketNotifier* m_notifier = nullptr;  // a child of this object
};
