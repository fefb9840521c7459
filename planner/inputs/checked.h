// A value or the message that says why there is none. The planner's readers
// refuse bad input by returning one of these instead of throwing.
#pragma once

#include <cassert>
#include <string>
#include <utility>
#include <variant>

namespace tarnek::planner {

struct Refusal {
    std::string message;
};

template <class T>
class Checked {
public:
    Checked(T value) : content_(std::move(value)) {}
    Checked(Refusal refusal) : content_(std::move(refusal)) {}

    bool ok() const { return content_.index() == 0; }
    const T& value() const {
        assert(ok());
        return std::get<0>(content_);
    }
    T& value() {
        assert(ok());
        return std::get<0>(content_);
    }
    const std::string& message() const {
        assert(!ok());
        return std::get<1>(content_).message;
    }
    Refusal refusal() const { return std::get<1>(content_); }

private:
    std::variant<T, Refusal> content_;
};

}  // namespace tarnek::planner
