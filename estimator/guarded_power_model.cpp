/*
 * Runs the guarded_log step table on a fresh PowerWork, passes the caller's hook through and keeps
 * only the estimate.
 */
#include "estimator/guarded_power_model.h"

#include "console/run_control.h"
#include "estimator/model/power_step_table.h"

namespace tarnek {

PowerEstimate estimate_power(const PowerInputs& inputs, StepHook after_step) {
    PowerWork work;
    work.inputs = inputs;
    run_power_steps(work, after_step, power_detail::step_table<guarded_log>);
    return work.estimate;
}

}  // namespace tarnek
