#include "tests/support/bell_pauses.h"

#include <mutex>

namespace tarnek::testing {
namespace {

// The pause may be asked for on a program thread of the test's own.
std::mutex pauses_lock;
std::vector<unsigned> pauses;

void record(unsigned ms) {
    const std::lock_guard<std::mutex> hold(pauses_lock);
    pauses.push_back(ms);
}

}  // namespace

BellPauses::BellPauses() : previous_(set_bell_pause(record)) {
    const std::lock_guard<std::mutex> hold(pauses_lock);
    pauses.clear();
}

BellPauses::~BellPauses() { set_bell_pause(previous_); }

std::vector<unsigned> BellPauses::asked() const {
    const std::lock_guard<std::mutex> hold(pauses_lock);
    return pauses;
}

}  // namespace tarnek::testing
