/*
 * Runs the step loop over a table whose logarithm is plain std::log, where zero gives minus
 * infinity rather than an error.
 */
#include <cmath>

#include "estimator/power_model.h"
#include "estimator/power_step_table.h"

namespace tarnek {
namespace {

double plain_log(double x) { return std::log(x); }

}  // namespace

PowerEstimate estimate_power_unguarded(const PowerInputs& inputs) {
    PowerWork work;
    work.inputs = inputs;
    run_power_steps(work, ignore_step, power_detail::step_table<plain_log>);
    return work.estimate;
}

}  // namespace tarnek
