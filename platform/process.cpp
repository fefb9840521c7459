#include "platform/process.h"

#include <cstdio>
#include <cstdlib>

namespace tarnek::platform {

void end_process(int status) {
    std::fflush(nullptr);
    std::_Exit(status);
}

}  // namespace tarnek::platform
