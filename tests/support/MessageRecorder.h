#pragma once
// Stands in for the user at message boxes: records every box the code under test shows
// and answers it. It is installed for as long as it lives and then puts back the handler
// that was installed before.
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "core/MessageBox.h"

class MessageRecorder : public MessageBoxHandler {
public:
    struct Shown {
        std::string text;
        unsigned type;
        bool mainWindowVisible;  // what isMainWindowVisible said then (false without it)
    };

    MessageRecorder();
    ~MessageRecorder() override;
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;

    int Show(const std::string& text, unsigned type) override;

    std::vector<std::string> Texts() const;
    std::vector<unsigned> Types() const;

    std::vector<Shown> shown;
    // The buttons the next boxes get, in order; after them every box gets answer, or with
    // answer 0, OK to a box that only says something and Cancel to a question.
    std::deque<int> answers;
    int answer = 0;
    std::function<bool()> isMainWindowVisible;

private:
    MessageBoxHandler* m_previous;
};

// The first line of a message: its fixed text, without the path and cause that follow.
std::string FirstLine(const std::string& text);
