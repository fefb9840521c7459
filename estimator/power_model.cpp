/*
 * Runs the guarded_log table on a fresh PowerWork; compute_power_work returns every stored value,
 * and estimate_power cuts that down to the three results.
 */
#include "estimator/power_model.h"

#include "console/run_control.h"
#include "estimator/power_step_table.h"

namespace tarnek {

std::span<const PowerStep> power_steps() { return power_detail::step_table<guarded_log>; }

PowerWork compute_power_work(const PowerInputs& inputs, StepHook after_step) {
    PowerWork work;
    work.inputs = inputs;
    // The steps default to power_steps().
    run_power_steps(work, after_step);
    return work;
}

PowerEstimate estimate_power(const PowerInputs& inputs, StepHook after_step) {
    return compute_power_work(inputs, after_step).estimate;
}

}  // namespace tarnek
