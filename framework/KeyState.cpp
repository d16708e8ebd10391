// The state of the lock keys, read from the X server's keyboard indicators, and the
// server's announcements of their changes. Kept apart because the X headers define
// macros that clash with Qt's names.
#include <QGuiApplication>

#include "resources/ResourceIds.h"

#ifdef MURMO_HAVE_X11
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#endif

#ifdef MURMO_HAVE_X11
namespace {
Display* X11Display() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->display() : nullptr;
}
}  // namespace
#endif

// 1 on, 0 off, -1 when the platform cannot tell.
int KeyIndicatorState(unsigned indicatorId) {
#ifdef MURMO_HAVE_X11
    Display* display = X11Display();
    if (!display) return -1;
    const char* name = nullptr;
    switch (indicatorId) {
        case ID_INDICATOR_CAPS:
            name = "Caps Lock";
            break;
        case ID_INDICATOR_NUM:
            name = "Num Lock";
            break;
        case ID_INDICATOR_SCRL:
            name = "Scroll Lock";
            break;
        case ID_INDICATOR_KANA:
            name = "Kana";
            break;
        default:
            return -1;
    }
    Atom atom = XInternAtom(display, name, True);
    if (atom == 0) return -1;
    Bool on = 0;
    if (!XkbGetNamedIndicator(display, atom, nullptr, &on, nullptr, nullptr)) return -1;
    return on ? 1 : 0;
#else
    (void)indicatorId;
    return -1;
#endif
}

// Asks the X server to announce each change of a keyboard indicator, whichever program
// has the keyboard; the XKB events' base code, or -1 when there are no announcements.
int ListenToKeyIndicators() {
#ifdef MURMO_HAVE_X11
    Display* display = X11Display();
    if (!display) return -1;
    int opcode = 0, eventBase = 0, errorBase = 0;
    int major = XkbMajorVersion, minor = XkbMinorVersion;
    if (!XkbQueryExtension(display, &opcode, &eventBase, &errorBase, &major, &minor)) return -1;
    // Only the indicator announcements are added to the XKB events Qt already asked for.
    if (!XkbSelectEvents(display, XkbUseCoreKbd, XkbIndicatorStateNotifyMask,
                         XkbIndicatorStateNotifyMask))
        return -1;
    XFlush(display);
    return eventBase;
#else
    return -1;
#endif
}

// An XKB event carries the extension's code in its first byte and its own kind in the
// second.
bool IsKeyIndicatorEvent(const void* xcbEvent, int xkbEventBase) {
#ifdef MURMO_HAVE_X11
    const auto* bytes = static_cast<const unsigned char*>(xcbEvent);
    return (bytes[0] & 0x7f) == xkbEventBase && bytes[1] == XkbIndicatorStateNotify;
#else
    (void)xcbEvent;
    (void)xkbEventBase;
    return false;
#endif
}
