// A value that one thread writes and another reads while it changes.
//
// The display reads the page that the program thread is writing. Each cell and
// each cursor field is one relaxed atomic, so every read is free of data races
// and sees a value that was really stored; no ordering between fields is
// needed, since a frame may show a page part-way through an operation.
// On the machines TARNEK runs on a relaxed load or store is a plain move.
#pragma once

#include <atomic>

namespace tarnek {

template <typename T>
class SharedValue {
public:
    constexpr SharedValue() = default;
    constexpr SharedValue(T value) : value_(value) {}  // NOLINT(google-explicit-constructor)
    SharedValue(const SharedValue& other) : value_(other.load()) {}
    SharedValue& operator=(const SharedValue& other) {
        store(other.load());
        return *this;
    }
    SharedValue& operator=(T value) {
        store(value);
        return *this;
    }
    operator T() const { return load(); }  // NOLINT(google-explicit-constructor)

    T load() const { return value_.load(std::memory_order_relaxed); }
    void store(T value) { value_.store(value, std::memory_order_relaxed); }

private:
    std::atomic<T> value_{};
    static_assert(std::atomic<T>::is_always_lock_free);
};

}  // namespace tarnek
