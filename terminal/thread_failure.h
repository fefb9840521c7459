// How tarnek-term tells of a thread that could not be started: a line on
// standard error (full-screen mode puts the terminal back first). The start
// sequence then ends the process with status 1.
#pragma once

namespace tarnek {

void report_terminal_thread_failure(const char* reason);

}  // namespace tarnek
