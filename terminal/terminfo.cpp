/*
 * Looks up terminfo capabilities by name, with an empty string standing for one the terminal
 * lacks. The terminal's entry has to be loaded before any lookup.
 */
#include "terminal/terminfo.h"

#include <curses.h>
// After every other header: it defines the capability names as macros.
#include <term.h>

namespace tarnek {

bool load_terminfo() {
    constexpr int standard_output = 1;
    int error = 0;
    // Given an error pointer, setupterm returns a failure instead of printing a message and
    // exiting.
    return setupterm(nullptr, standard_output, &error) == OK;
}

std::string terminfo_string(const char* name) {
    const char* const value = tigetstr(name);
    // tigetstr answers -1 for a name that is no string capability and null for an absent one.
    if (value == nullptr || value == reinterpret_cast<char*>(-1)) return {};
    return value;
}

std::string terminfo_string(const char* name, int number) {
    const std::string format = terminfo_string(name);
    if (format.empty()) return {};
    const char* const filled = tiparm(format.c_str(), number);
    return filled == nullptr ? std::string{} : std::string(filled);
}

}  // namespace tarnek
