// The few terminfo questions the terminal host asks, kept apart because
// <term.h> defines every capability name (lines, columns, ...) as a macro.
#pragma once

#include <string>

namespace tarnek {

// Loads the terminal's description for standard output; false when terminfo
// does not know the terminal. Needed before the others, and before curses
// starts (which loads it again).
bool load_terminfo();

// A string capability; empty when the terminal has none.
std::string terminfo_string(const char* name);

// A string capability with one number filled in; empty when there is none.
std::string terminfo_string(const char* name, int number);

}  // namespace tarnek
