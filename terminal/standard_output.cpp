#include "terminal/standard_output.h"

#include <cerrno>
#include <cstdio>
#include <iostream>
#include <system_error>

#include "platform/process.h"
#include "terminal/exit_status.h"

namespace tarnek {

void flush_standard_output() {
    // The C++ stream writes through the C one (synced with stdio), so the
    // C stream's flush is the write that fails, and its errno the reason.
    errno = 0;
    const bool flushed = std::fflush(stdout) == 0;
    const int error = errno != 0 ? errno : EIO;
    std::cout.flush();
    if (flushed && std::ferror(stdout) == 0 && std::cout.good()) return;
    std::fprintf(stderr, "tarnek-term: standard output: %s\n",
                 std::generic_category().message(error).c_str());
    platform::end_process(exit_status::failed);
}

}  // namespace tarnek
