/*
 * Show logs each box before choosing its reply, so shown also holds the boxes answered by default.
 */
#include "support/MessageRecorder.h"

MessageRecorder::MessageRecorder() : m_previous(SetMessageBoxHandler(this)) {}

MessageRecorder::~MessageRecorder() {
    SetMessageBoxHandler(m_previous);
}

int MessageRecorder::Show(const std::string& text, unsigned type) {
    shown.push_back({text, type, isMainWindowVisible && isMainWindowVisible()});
    if (!answers.empty()) {
        const int next = answers.front();
        answers.pop_front();
        return next;
    }
    if (answer != 0) return answer;
    // The mask drops the icon bits: MB_OK | MB_ICONERROR gives IDOK, MB_YESNO gives IDCANCEL.
    return (type & MB_TYPEMASK) == MB_OK ? IDOK : IDCANCEL;
}

std::vector<std::string> MessageRecorder::Texts() const {
    std::vector<std::string> texts;
    for (const Shown& box : shown) texts.push_back(box.text);
    return texts;
}

std::vector<unsigned> MessageRecorder::Types() const {
    std::vector<unsigned> types;
    for (const Shown& box : shown) types.push_back(box.type);
    return types;
}

std::string FirstLine(const std::string& text) {
    // Without a newline, find gives npos and substr returns the whole text.
    return text.substr(0, text.find('\n'));
}
