#include <cmath>
#include <cstddef>
#include <utility>

#include "estimator/model/power_model.h"
#include "estimator/model/power_step_table.h"
#include "estimator/model/power_steps.h"

namespace tarnek {
namespace {

double plain_log(double x) { return std::log(x); }

constexpr const auto& steps = power_detail::step_table<plain_log>;

// The steps in order, each call a constant the compiler can inline (no hook
// listens here); the same operations as run_power_steps in the same order.
template <std::size_t... i>
void run_all(PowerWork& work, std::index_sequence<i...>) {
    ((steps[i].holds == nullptr || steps[i].holds(work) ? steps[i].compute(work) : void()), ...);
}

}  // namespace

PowerEstimate estimate_checked_power(const PowerInputs& inputs) {
    PowerWork work;
    work.inputs = inputs;
    run_all(work, std::make_index_sequence<steps.size()>());
    return work.estimate;
}

}  // namespace tarnek
