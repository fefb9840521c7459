#include "estimator/power_model.h"

#include "console/run_control.h"
#include "estimator/power_step_table.h"

namespace tarnek {

std::span<const PowerStep> power_steps() { return power_detail::step_table<guarded_log>; }

PowerEstimate estimate_power(const PowerInputs& inputs, StepHook after_step) {
    PowerWork work;
    work.inputs = inputs;
    for (const PowerStep& step : power_steps()) {
        if (step.holds == nullptr) {
            step.compute(work);
            after_step(step.line);
        } else if (step.holds(work)) {
            after_step(step.line);
            step.compute(work);
            after_step(step.line);
        }
    }
    return work.estimate;
}

}  // namespace tarnek
