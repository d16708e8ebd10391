#include "framework/KeyIndicatorWatch.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>

// KeyState.cpp, beside the X headers.
int ListenToKeyIndicators();
bool IsKeyIndicatorEvent(const void* xcbEvent, int xkbEventBase);

namespace {

bool IsLockKey(int key) {
    return key == Qt::Key_CapsLock || key == Qt::Key_NumLock || key == Qt::Key_ScrollLock ||
           key == Qt::Key_Kana_Lock || key == Qt::Key_Hiragana_Katakana;
}

}  // namespace

KeyIndicatorWatch::KeyIndicatorWatch(std::function<void()> changed)
    : m_changed(std::move(changed)) {
    QCoreApplication::instance()->installEventFilter(this);
    m_xkbEventBase = ListenToKeyIndicators();
    if (m_xkbEventBase >= 0) QCoreApplication::instance()->installNativeEventFilter(this);
}

KeyIndicatorWatch::~KeyIndicatorWatch() {
    if (QCoreApplication* app = QCoreApplication::instance()) {
        app->removeNativeEventFilter(this);
        app->removeEventFilter(this);
    }
}

bool KeyIndicatorWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (m_xkbEventBase >= 0 && eventType == "xcb_generic_event_t" &&
        IsKeyIndicatorEvent(message, m_xkbEventBase))
        m_changed();
    return false;
}

bool KeyIndicatorWatch::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::ApplicationActivate:
            if (watched == QCoreApplication::instance()) m_changed();
            break;
        case QEvent::KeyRelease:
            if (!static_cast<QKeyEvent*>(event)->isAutoRepeat() &&
                IsLockKey(static_cast<QKeyEvent*>(event)->key()))
                m_changed();
            break;
        default:
            break;
    }
    return false;
}
