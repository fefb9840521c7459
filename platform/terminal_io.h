// The process's terminal, for a host that draws in it: whether the standard
// streams are terminals, and putting the terminal back on every way out,
// signals included.
//
// The host changes the terminal (its own modes, the alternate screen, colours,
// a hidden cursor) through its terminal library. Before it does, it hands
// guard_terminal the bytes that undo those changes; from then on every signal
// that would end the process (crash signals, SIGTERM, SIGHUP, SIGINT, SIGQUIT,
// SIGPIPE, SIGUSR1, SIGALRM, ...) writes them, puts the saved modes back and
// ends the process as the signal would have. SIGKILL cannot be caught: `reset`
// puts the terminal back then.
#pragma once

#include <string>

namespace tarnek::platform {

bool stdin_is_terminal();
bool stdout_is_terminal();

// Whether the characters of the current locale are UTF-8 (after setlocale).
bool locale_is_utf8();

// Saves the modes of the terminal on standard input and guards it: `undo` is
// written to standard output by the signal handlers. Called before the terminal
// is changed, and again when the host takes the terminal back after a suspend.
void guard_terminal(std::string undo);

// Text for the normal screen, written after `undo` should a signal end the
// process (the host writes it itself on its own ends). Set once; later calls
// change nothing.
void leave_on_terminal(const std::string& text);

// From now on notes every SIGCONT (the process continued after a stop it
// could not see, such as SIGSTOP), for the host to take its terminal modes
// back; continued_since_asked tells whether one came since it last asked.
void watch_continues();
bool continued_since_asked();

// After the host has undone its changes itself: puts the saved modes back and
// stops guarding. Safe to call more than once.
void release_terminal();

// The calling thread no longer takes the arithmetic-fault signal (SIGFPE)
// sent to the process; another thread handles it. For the thread that must
// stay free to show the fatal box the handler asks for.
void leave_arithmetic_faults_to_other_threads();

// Suspends the process the way the terminal's suspend key would (the host has
// put the terminal back first) and returns once it is continued.
void suspend_process();

}  // namespace tarnek::platform
