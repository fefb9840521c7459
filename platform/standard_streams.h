// What a command-line program asks of the system about its surroundings: whether
// its error stream is a terminal (to show progress only to a person), how
// wide the terminal its output goes to is (to wrap its help), and how many
// processors it may run on (to size its worker pool).
#pragma once

#include <optional>

namespace tarnek::platform {

bool error_stream_is_terminal();

// The columns of the terminal standard output goes to; nothing when it is not
// a terminal (or says no width).
std::optional<int> output_terminal_width();

// The processors this process may run on (its affinity), at least 1.
unsigned usable_processors();

}  // namespace tarnek::platform
