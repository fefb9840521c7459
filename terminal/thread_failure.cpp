/*
 * Prints the caller's reason, a null-terminated string, as one line.
 */
#include "terminal/thread_failure.h"

#include <cstdio>

namespace tarnek {

void report_terminal_thread_failure(const char* reason) {
    std::fprintf(stderr, "tarnek-term: a thread could not be started: %s\n", reason);
}

}  // namespace tarnek
