// The terminal on Windows, for tarnek-term's line mode: whether the standard
// streams are a console. Full-screen mode is not built here, so nothing
// changes the console's modes and there is nothing to guard or put back.
#include <io.h>
#include <windows.h>

#include <cstdio>

#include "platform/terminal_io.h"

namespace tarnek::platform {

bool stdin_is_terminal() { return _isatty(_fileno(stdin)) != 0; }
bool stdout_is_terminal() { return _isatty(_fileno(stdout)) != 0; }

bool locale_is_utf8() { return GetConsoleOutputCP() == CP_UTF8; }

void guard_terminal(std::string) {}
void leave_on_terminal(const std::string&) {}
void release_terminal() {}

// No SIGCONT: a Windows console process is never stopped behind its back.
void watch_continues() {}
bool continued_since_asked() { return false; }

// Windows delivers no arithmetic-fault signal to a chosen thread.
void leave_arithmetic_faults_to_other_threads() {}

// A Windows console has no job control: nothing suspends the process.
void suspend_process() {}

}  // namespace tarnek::platform
