#pragma once
// Tells when the lock keys' indicators may have changed, so that the status bar reads
// them then and never on a timer. On X11 the server announces every change of an
// indicator (XKB), whichever program has the keyboard; on every platform a lock key
// pressed in this program and the program becoming active again count too.
#include <QAbstractNativeEventFilter>
#include <QObject>
#include <functional>

class KeyIndicatorWatch : public QObject, public QAbstractNativeEventFilter {
public:
    explicit KeyIndicatorWatch(std::function<void()> changed);
    ~KeyIndicatorWatch() override;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> m_changed;
    int m_xkbEventBase = -1;  // -1: the server's announcements are not heard
};
