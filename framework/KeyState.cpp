// The state of the lock keys, read from the X server's keyboard indicators. Kept apart
// because the X headers define macros that clash with Qt's names.
#include <QGuiApplication>

#include "resources/ResourceIds.h"

#ifdef MURMO_HAVE_X11
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#endif

// 1 on, 0 off, -1 when the platform cannot tell.
int KeyIndicatorState(unsigned indicatorId) {
#ifdef MURMO_HAVE_X11
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return -1;
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    Display* display = x11 ? x11->display() : nullptr;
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
