// The step loop, apart from the guarded step table: the planner runs it on its
// table with the plain logarithm and must not pull in the window's error
// reporting with it.
#include "estimator/power_model.h"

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
