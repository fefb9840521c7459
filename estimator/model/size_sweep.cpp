#include "estimator/model/size_sweep.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "estimator/model/power_step_table.h"

namespace tarnek {
namespace {

double plain_log(double x) { return std::log(x); }

constexpr const auto& steps = power_detail::step_table<plain_log>;

// The steps of the table numbered `lines`, by their places in it.
template <std::size_t count>
constexpr std::array<std::size_t, count> places(const std::array<std::uint32_t, count>& lines) {
    std::array<std::size_t, count> at{};
    for (std::size_t k = 0; k < count; ++k) {
        at[k] = steps.size();
        for (std::size_t i = 0; i < steps.size(); ++i)
            if (steps[i].line == lines[k]) at[k] = i;
    }
    return at;
}

// Steps that read neither group size nor anything made from one.
constexpr auto fixed_steps = places<11>({47, 48, 49, 50, 51, 57, 58, 59, 65, 67, 71});
// The sizes' terms and the sum on the arcsine scale.
constexpr auto size_steps = places<11>({52, 53, 60, 61, 66, 68, 69, 70, 72, 74, 76});
constexpr auto power_steps = places<3>({78, 85, 86});
constexpr auto lower_steps = places<4>({81, 82, 88, 89});

template <std::size_t count>
void run(PowerWork& work, const std::array<std::size_t, count>& at) {
    for (const std::size_t i : at)
        if (steps[i].holds == nullptr || steps[i].holds(work)) steps[i].compute(work);
}

// Every line named above is a step of the table.
template <std::size_t count>
constexpr bool all_found(const std::array<std::size_t, count>& at) {
    for (const std::size_t i : at)
        if (i == steps.size()) return false;
    return true;
}
static_assert(all_found(fixed_steps) && all_found(size_steps) && all_found(power_steps) &&
              all_found(lower_steps));

}  // namespace

SizeSweep::SizeSweep(const PowerInputs& inputs) {
    fixed_.inputs = inputs;
    run(fixed_, fixed_steps);
}

PowerWork SizeSweep::at_size(float n_group1, float n_group2) const {
    PowerWork work = fixed_;
    work.inputs.n_group1 = n_group1;
    work.inputs.n_group2 = n_group2;
    run(work, size_steps);
    return work;
}

float SizeSweep::power(float n_group1, float n_group2) const {
    PowerWork work = at_size(n_group1, n_group2);
    run(work, power_steps);
    return work.estimate.power;
}

float SizeSweep::lower(float n_group1, float n_group2) const {
    PowerWork work = at_size(n_group1, n_group2);
    run(work, lower_steps);
    return work.estimate.lower;
}

}  // namespace tarnek
