// What a command-line program asks of the system about its surroundings: whether
// its error stream is a terminal (to show progress only to a person) and how
// many processors it may run on (to size its worker pool).
#pragma once

namespace tarnek::platform {

bool error_stream_is_terminal();

// The processors this process may run on (its affinity), at least 1.
unsigned usable_processors();

}  // namespace tarnek::platform
