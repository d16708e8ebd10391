#pragma once
// The one way code of any layer tells the user something: a message box with a fixed
// text. The GUI installs a handler that shows a QMessageBox with the caption "MURMO"
// (adding the warning icon when none is asked for); tests install a recorder; with no
// handler installed (terminal modes) the text goes to standard error.
#include <string>
#include <string_view>

// Button and icon flags, with the values of the original platform.
enum : unsigned {
    MB_OK = 0x00,
    MB_OKCANCEL = 0x01,
    MB_YESNOCANCEL = 0x03,
    MB_YESNO = 0x04,
    MB_TYPEMASK = 0x0F,
    MB_ICONSTOP = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONEXCLAMATION = 0x30,
    MB_ICONINFORMATION = 0x40,
    MB_ICONMASK = 0xF0,
    MB_DEFBUTTON1 = 0x000,  // Enter chooses the first button (as without a flag)
    MB_DEFBUTTON2 = 0x100,
    MB_DEFBUTTON3 = 0x200,
    MB_DEFMASK = 0xF00,
};

// Results, with the values of the original platform.
enum : int { IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7 };

class MessageBoxHandler {
public:
    virtual ~MessageBoxHandler() = default;
    // text is UTF-8. Returns the id of the button chosen.
    virtual int Show(const std::string& text, unsigned type) = 0;
};

// The id of the button that Enter chooses in a box of type: the first, or the one that
// MB_DEFBUTTON2 or MB_DEFBUTTON3 names when the box has that many.
int DefaultButtonOf(unsigned type);

// Installs handler (not owned); nullptr restores the standard-error fallback.
// Returns the handler that was installed before.
MessageBoxHandler* SetMessageBoxHandler(MessageBoxHandler* handler);

// The answer where no user can be asked: the one that loses nothing (cancel, no, OK).
int UnattendedAnswer(unsigned type);

// Shows text (UTF-8) on standard error after "murmo: " and takes the unattended answer:
// for runs that have no window to show a box in (the print switches without a display).
class StandardErrorMessages : public MessageBoxHandler {
public:
    int Show(const std::string& text, unsigned type) override;
};

// Shows text (UTF-8) and returns the chosen button's id.
int AfxMessageBox(std::string_view text, unsigned type = MB_OK);
