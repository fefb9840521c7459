// The exit statuses a script can test.
#pragma once

#include "planner/inputs/checked.h"

namespace tarnek::planner {

enum class ExitStatus : int {
    done = 0,
    rows_failed = 1,    // some rows of a --from file could not be computed
    usage_error = 2,    // bad options or inputs; nothing was computed
    not_reachable = 3,  // a target power is not reached up to the largest N
    interrupted = 130,  // stopped by Ctrl+C (128 + SIGINT, as shells report it)
};

inline int status_code(ExitStatus status) { return static_cast<int>(status); }

// The refusal as a message line on stderr, and the usage status.
int refuse(const Refusal& refusal);

}  // namespace tarnek::planner
