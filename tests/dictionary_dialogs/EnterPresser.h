#pragma once
// Stands in for a user who presses Enter at message boxes: each is recorded and answered
// with its default button, unless answers still holds a button for it.
#include <string>

#include "core/MessageBox.h"
#include "support/MessageRecorder.h"

class EnterPresser : public MessageRecorder {
public:
    int Show(const std::string& text, unsigned type) override {
        const bool given = !answers.empty();
        const int chosen = MessageRecorder::Show(text, type);
        return given ? chosen : DefaultButtonOf(type);
    }
};
