// The exit statuses a script can test.
#pragma once

#include "planner/inputs/checked.h"

namespace tarnek::planner {

enum class ExitStatus : int {
    done = 0,
    rows_failed = 1,    // some rows could not be computed, or the output not all written
    usage_error = 2,    // bad options or inputs; nothing was computed
    not_reachable = 3,  // a target power is not reached up to the largest N
    interrupted = 130,  // stopped by Ctrl+C (128 + SIGINT, as shells report it)
    terminated = 143,   // simulate stopped by SIGTERM (128 + SIGTERM)
};

inline int status_code(ExitStatus status) { return static_cast<int>(status); }

// The refusal as a message line on stderr, and the usage status.
int refuse(const Refusal& refusal);

// The status after standard output is flushed: a run whose output could not
// all be written has failed (status 1, with a message), whatever it found.
int finished_status(int status);

}  // namespace tarnek::planner
