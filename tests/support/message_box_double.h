// A stand-in for the platform's message boxes: records every box asked for and
// gives scripted answers, so tests can check texts, captions and buttons.
#pragma once

#include <deque>
#include <vector>

#include "platform/message_box.h"

namespace tarnek::testing {

class MessageBoxDouble {
public:
    MessageBoxDouble();   // takes the boxes over
    ~MessageBoxDouble();  // gives them back
    MessageBoxDouble(const MessageBoxDouble&) = delete;
    MessageBoxDouble& operator=(const MessageBoxDouble&) = delete;

    // Answers for the next boxes, in order; when they run out a box answers
    // `ok` for OK boxes and `yes` for Yes/No boxes.
    void answer_with(platform::MessageAnswer answer);

    std::vector<platform::MessageBoxRequest> shown() const;

private:
    platform::MessageBoxHandler previous_;
};

}  // namespace tarnek::testing
