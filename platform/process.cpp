#include "platform/process.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace tarnek::platform {

void end_process(int status) {
    // Several threads may reach an end at once (the supervisor's orderly end,
    // a lost display seen on two connections): the first one ends the
    // process, any later one waits for that end instead of racing it.
    static std::atomic_flag ending = ATOMIC_FLAG_INIT;
    if (ending.test_and_set(std::memory_order_acq_rel)) {
        for (;;) sleep_ms(1000);
    }
    std::fflush(nullptr);
    std::_Exit(status);
}

}  // namespace tarnek::platform
