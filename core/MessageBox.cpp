#include "core/MessageBox.h"

#include <cstdio>
#include <vector>

namespace {
MessageBoxHandler* g_handler = nullptr;
}

MessageBoxHandler* SetMessageBoxHandler(MessageBoxHandler* handler) {
    MessageBoxHandler* previous = g_handler;
    g_handler = handler;
    return previous;
}

int DefaultButtonOf(unsigned type) {
    std::vector<int> buttons;
    switch (type & MB_TYPEMASK) {
        case MB_OKCANCEL:
            buttons = {IDOK, IDCANCEL};
            break;
        case MB_YESNOCANCEL:
            buttons = {IDYES, IDNO, IDCANCEL};
            break;
        case MB_YESNO:
            buttons = {IDYES, IDNO};
            break;
        default:
            buttons = {IDOK};
            break;
    }
    const size_t chosen = (type & MB_DEFMASK) >> 8;
    return buttons[chosen < buttons.size() ? chosen : 0];
}

int StandardErrorMessages::Show(const std::string& text, unsigned type) {
    std::fprintf(stderr, "murmo: %s\n", text.c_str());
    return UnattendedAnswer(type);
}

int AfxMessageBox(std::string_view text, unsigned type) {
    if (g_handler) return g_handler->Show(std::string(text), type);
    std::fprintf(stderr, "MURMO: %.*s\n", static_cast<int>(text.size()), text.data());
    return UnattendedAnswer(type);
}

int UnattendedAnswer(unsigned type) {
    switch (type & MB_TYPEMASK) {
        case MB_YESNOCANCEL:
        case MB_OKCANCEL:
            return IDCANCEL;
        case MB_YESNO:
            return IDNO;
        default:
            return IDOK;
    }
}
