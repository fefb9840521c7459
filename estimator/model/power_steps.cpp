/*
 * Walks a step table in order over one PowerWork, each step building on values stored by earlier
 * ones.
 */
#include "estimator/model/power_steps.h"

namespace tarnek {

void run_power_steps(PowerWork& work, StepHook after_step, std::span<const PowerStep> steps) {
    for (const PowerStep& step : steps) {
        if (step.holds == nullptr) {
            step.compute(work);
            after_step(step.line);
        } else if (step.holds(work)) {
            after_step(step.line);
            step.compute(work);
            after_step(step.line);
        }
    }
}

}  // namespace tarnek
