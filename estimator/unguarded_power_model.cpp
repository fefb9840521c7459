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
    for (const PowerStep& step : power_detail::step_table<plain_log>) {
        if (step.holds == nullptr || step.holds(work)) step.compute(work);
    }
    return work.estimate;
}

}  // namespace tarnek
