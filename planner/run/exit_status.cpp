#include "planner/run/exit_status.h"

#include "planner/output/program_output.h"

namespace tarnek::planner {

int refuse(const Refusal& refusal) {
    write_err("tarnek-plan: " + refusal.message + "\n");
    return status_code(ExitStatus::usage_error);
}

}  // namespace tarnek::planner
