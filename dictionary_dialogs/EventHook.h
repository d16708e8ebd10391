#pragma once
// Hands the events of the objects it is installed on to a function first; the function
// returns true for an event it has taken (which then goes no further).
#include <QObject>
#include <functional>
#include <utility>

class QEvent;

class EventHook : public QObject {
public:
    using Handler = std::function<bool(QObject* watched, QEvent* event)>;
    explicit EventHook(Handler handler, QObject* parent = nullptr)
        : QObject(parent), m_handler(std::move(handler)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override { return m_handler(watched, event); }

private:
    Handler m_handler;
};
