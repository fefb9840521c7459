/*
 * Turns a refusal, or a failure to finish standard output, into one message on stderr and the exit
 * status that goes with it.
 */
#include "planner/run/exit_status.h"

#include "planner/output/program_output.h"

namespace tarnek::planner {

int refuse(const Refusal& refusal) {
    write_err("tarnek-plan: " + refusal.message + "\n");
    return status_code(ExitStatus::usage_error);
}

int finished_status(int status) {
    // Comes before the status is settled, because a late write failure turns even a 0 into 1.
    const std::optional<std::string> failure = finish_output();
    if (!failure) return status;
    write_err("tarnek-plan: " + *failure + "\n");
    // A stop by a signal keeps its status (130, 143).
    return status > 128 ? status : status_code(ExitStatus::rows_failed);
}

}  // namespace tarnek::planner
