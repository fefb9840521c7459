#include <cmath>

#include "estimator/model/power_model.h"
#include "estimator/model/power_step_table.h"
#include "estimator/model/power_steps.h"

namespace tarnek {
namespace {

double plain_log(double x) { return std::log(x); }

}  // namespace

PowerEstimate estimate_checked_power(const PowerInputs& inputs) {
    PowerWork work;
    work.inputs = inputs;
    run_power_steps(work, ignore_step, power_detail::step_table<plain_log>);
    return work.estimate;
}

}  // namespace tarnek
