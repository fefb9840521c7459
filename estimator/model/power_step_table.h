// The power model's step table, written once for two logarithms: the window's
// guarded logarithm, which records error 5 for an impossible correlation, and
// the plain one, which records nothing. For every argument above 0 the two
// return the same bits, so both tables give the same results wherever the
// guarded one raises no error.
#pragma once

#include <array>
#include <cmath>

#include "estimator/model/power_steps.h"

namespace tarnek::power_detail {

using NaturalLog = double (*)(double);

// 0.5 x ln((1 + r) / (1 - r)): the ratio is formed and rounded in single
// precision before the logarithm, which is why this is not atanh.
template <NaturalLog natural_log>
float fisher_z(float r) {
    const float ratio = (1.0f + r) / (1.0f - r);
    return static_cast<float>(0.5 * natural_log(static_cast<double>(ratio)));
}

// sin(x / 2) squared: the halving in single, the sine and its square in double.
inline float back_transform(float arc) {
    const float half = arc / 2.0f;
    const double sine = std::sin(static_cast<double>(half));
    return static_cast<float>(sine * sine);
}

// A centring by a double constant: widened, subtracted in double, rounded once.
inline float centred(float value, double centre) {
    return static_cast<float>(static_cast<double>(value) - centre);
}

// One term of the regression sum: the single value widened, times its
// coefficient, rounded to double before it is added.
inline double term(float value, double coefficient) {
    return static_cast<double>(value) * coefficient;
}

// The regression on the arcsine scale, summed left to right in double and
// rounded to single once at the end; term 9 is subtracted.
inline float regression_sum(const PowerWork& w) {
    double sum = term(w.sd_ratio, 0.5338);
    sum = sum + 1.082;
    sum = sum + term(w.n_total, 0.0025);
    sum = sum + term(w.share_group1, 0.9708);
    sum = sum + term(w.z_xz, 0.0317);
    sum = sum + term(w.z_gap, 1.6527);
    sum = sum + term(w.gap_ratio, 1.212);
    sum = sum + term(w.total_ratio, 0.001);
    sum = sum - term(w.xz_ratio, 0.102);
    sum = sum + term(w.share_ratio, 0.166);
    sum = sum + term(w.gap_total, 0.006);
    sum = sum + term(w.share_gap, 2.3);
    sum = sum + term(w.xz_gap, 0.087);
    sum = sum + term(w.share_total, 0.002);
    sum = sum + term(w.share_xz, 0.178);
    return static_cast<float>(sum);
}

inline constexpr double interval_half_width = 0.36456;

// clang-format off
template <NaturalLog natural_log>
inline constexpr auto step_table = std::to_array<PowerStep>({
    {47, [](PowerWork& w) { w.z_group1 = fisher_z<natural_log>(w.inputs.r_xy_group1); }, nullptr},
    {48, [](PowerWork& w) { w.z_group2 = fisher_z<natural_log>(w.inputs.r_xy_group2); }, nullptr},
    {49, [](PowerWork& w) { w.z_gap = std::fabs(w.z_group1 - w.z_group2); }, nullptr},
    {50, [](PowerWork& w) { w.z_xz = fisher_z<natural_log>(w.inputs.r_xz); }, nullptr},
    {51, [](PowerWork& w) { w.sd_ratio = w.inputs.sd_x_sample / w.inputs.sd_x_population; }, nullptr},
    {52, [](PowerWork& w) { w.n_total = w.inputs.n_group2 + w.inputs.n_group1; }, nullptr},
    {53, [](PowerWork& w) { w.share_group1 = w.inputs.n_group1 / w.n_total; }, nullptr},
    {57, [](PowerWork& w) { w.z_gap = centred(w.z_gap, 0.398); }, nullptr},
    {58, [](PowerWork& w) { w.z_xz = centred(w.z_xz, 0.575); }, nullptr},
    {59, [](PowerWork& w) { w.sd_ratio = centred(w.sd_ratio, 0.6); }, nullptr},
    {60, [](PowerWork& w) { w.n_total = w.n_total - 180.0f; }, nullptr},
    {61, [](PowerWork& w) { w.share_group1 = centred(w.share_group1, 0.3); }, nullptr},
    {65, [](PowerWork& w) { w.gap_ratio = w.z_gap * w.sd_ratio; }, nullptr},
    {66, [](PowerWork& w) { w.total_ratio = w.n_total * w.sd_ratio; }, nullptr},
    {67, [](PowerWork& w) { w.xz_ratio = w.z_xz * w.sd_ratio; }, nullptr},
    {68, [](PowerWork& w) { w.share_ratio = w.share_group1 * w.sd_ratio; }, nullptr},
    {69, [](PowerWork& w) { w.gap_total = w.z_gap * w.n_total; }, nullptr},
    {70, [](PowerWork& w) { w.share_gap = w.share_group1 * w.z_gap; }, nullptr},
    {71, [](PowerWork& w) { w.xz_gap = w.z_xz * w.z_gap; }, nullptr},
    {72, [](PowerWork& w) { w.share_total = w.share_group1 * w.n_total; }, nullptr},
    {74, [](PowerWork& w) { w.share_xz = w.share_group1 * w.z_xz; }, nullptr},
    {76, [](PowerWork& w) { w.arc_power = regression_sum(w); }, nullptr},
    {78, [](PowerWork& w) { w.estimate.power = back_transform(w.arc_power); }, nullptr},
    {80, [](PowerWork& w) { w.arc_upper = static_cast<float>(static_cast<double>(w.arc_power) + interval_half_width); }, nullptr},
    {81, [](PowerWork& w) { w.arc_lower = static_cast<float>(static_cast<double>(w.arc_power) - interval_half_width); }, nullptr},
    {82, [](PowerWork& w) { w.estimate.lower = back_transform(w.arc_lower); }, nullptr},
    {83, [](PowerWork& w) { w.estimate.upper = back_transform(w.arc_upper); }, nullptr},
    {85, [](PowerWork& w) { w.estimate.power = 1.0f; }, [](const PowerWork& w) { return w.estimate.power > 1.0f; }},
    {86, [](PowerWork& w) { w.estimate.power = 0.0f; }, [](const PowerWork& w) { return w.estimate.power < 0.0f; }},
    {88, [](PowerWork& w) { w.estimate.lower = 1.0f; }, [](const PowerWork& w) { return w.estimate.lower > 1.0f; }},
    {89, [](PowerWork& w) { w.estimate.lower = 0.0f; }, [](const PowerWork& w) { return w.estimate.lower < 0.0f; }},
    {91, [](PowerWork& w) { w.estimate.upper = 1.0f; }, [](const PowerWork& w) { return w.estimate.upper > 1.0f; }},
    {92, [](PowerWork& w) { w.estimate.upper = 0.0f; }, [](const PowerWork& w) { return w.estimate.upper < 0.0f; }},
});
// clang-format on

}  // namespace tarnek::power_detail
