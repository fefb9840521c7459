/*
 * Puts a function in place of the platform's message box handler that records each request and
 * answers from a queue. Queue and record sit in one Record shared by the whole process and guarded
 * by its mutex, so boxes may come from another thread than the test's.
 */
#include "tests/support/message_box_double.h"

#include <mutex>

namespace tarnek::testing {
namespace {

// The double's state; the handler is a plain function, so it lives here.
struct Record {
    std::mutex lock;
    std::deque<platform::MessageAnswer> answers;
    std::vector<platform::MessageBoxRequest> shown;
};

// Never freed, so a box shown during static destruction still finds a live mutex.
Record& record() {
    static Record* const r = new Record;
    return *r;
}

platform::MessageAnswer answer_box(const platform::MessageBoxRequest& request) {
    Record& r = record();
    std::lock_guard guard(r.lock);
    r.shown.push_back(request);
    if (!r.answers.empty()) {
        const platform::MessageAnswer next = r.answers.front();
        r.answers.pop_front();
        return next;
    }
    return request.buttons == platform::MessageButtons::yes_no ? platform::MessageAnswer::yes
                                                               : platform::MessageAnswer::ok;
}

}  // namespace

MessageBoxDouble::MessageBoxDouble() {
    {
        // Emptied before the handler goes in, so nothing from an earlier double remains.
        std::lock_guard guard(record().lock);
        record().answers.clear();
        record().shown.clear();
    }
    previous_ = platform::set_message_box_handler(answer_box);
}

MessageBoxDouble::~MessageBoxDouble() { platform::set_message_box_handler(previous_); }

void MessageBoxDouble::answer_with(platform::MessageAnswer answer) {
    std::lock_guard guard(record().lock);
    record().answers.push_back(answer);
}

std::vector<platform::MessageBoxRequest> MessageBoxDouble::shown() const {
    std::lock_guard guard(record().lock);
    return record().shown;
}

}  // namespace tarnek::testing
