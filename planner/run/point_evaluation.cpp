/*
 * Joins two computations at one point: the model's estimate and the exact design. evaluate_point
 * computes both from scratch, while point_result takes a model estimate and design power already
 * found and fills in the rest. Both end in model_flags, whose flags are then worded as the model's
 * note. An undefined design is no failure here: its reason becomes the design note and the model's
 * part stands.
 */
#include "planner/run/point_evaluation.h"

#include <cmath>

#include "design/design_power.h"

namespace tarnek::planner {

design::Design design_of(const PlanPoint& point) {
    design::Design design;
    design.r1 = point.r_xy_group1;
    design.r2 = point.r_xy_group2;
    design.rxz = point.r_xz;
    design.n1 = point.n_group1;
    design.n2 = point.n_group2;
    design.sd_sample = point.sd_x_sample;
    design.sd_population = point.sd_x_population;
    design.alpha = point.alpha;
    // Anything but exactly 1 means two-sided; likewise any `test` but 1 means pooled.
    design.sided = point.sided == 1.0f ? 1 : 2;
    design.sdy1 = point.sdy1;
    design.sdy2 = point.sdy2;
    design.rel_x = point.rel_x;
    design.rel_y = point.rel_y;
    design.test = point.test == 1.0f ? design::TestKind::welch : design::TestKind::pooled;
    return design;
}

ModelFlags model_flags(const PlanPoint& point, const PowerEstimate& estimate, float design_power) {
    ModelFlags flags;
    // One case more with the shares kept: the sizes times (N + 1) / N, each
    // rounded once to single.
    const double n = static_cast<double>(point.n_group1) + static_cast<double>(point.n_group2);
    PowerInputs next = point;
    // Groups of 30 and 10 become 30.75 and 10.25: the total goes from 40 to 41 and the shares stay
    // 3 to 1, which whole cases could not do.
    next.n_group1 = static_cast<float>(static_cast<double>(point.n_group1) * (n + 1.0) / n);
    next.n_group2 = static_cast<float>(static_cast<double>(point.n_group2) * (n + 1.0) / n);
    flags.falls = estimate_checked_power(next).power < estimate.power;
    flags.inverted = estimate.lower > estimate.upper;
    // An inverted interval is left out because no power lies inside it: with lower 0.7 and upper
    // 0.6, even 0.65 would be flagged.
    flags.leaves_out =
        !flags.inverted && (estimate.power < estimate.lower || estimate.power > estimate.upper);
    // A comparison with NaN is false, so a NaN estimate or design power leaves this flag unset.
    flags.far_from_design = std::fabs(estimate.power - design_power) > design_gap_flagged;
    flags.no_estimate = std::isnan(estimate.power);
    return flags;
}

void add_design_results(PointResult& result, const design::SolvedDesign& solved, bool with_power) {
    if (with_power) result.design_power = static_cast<float>(design::design_power(solved));
    result.size = static_cast<float>(design::design_size(solved));
    const design::EffectSize effect = design::effect_size(solved);
    result.slope_difference = static_cast<float>(effect.slope_difference);
    result.f2 = static_cast<float>(effect.f2);
}

PointResult point_result(const PlanPoint& point, const PowerEstimate& model, float design_power) {
    PointResult result;
    result.model = model;
    const design::DesignSolution solution = design::solve_design(design_of(point));
    // Solved again although the power is known, because the size and effect sizes come from the
    // solved design.
    if (solution.solved) {
        // The size and the effect sizes; the power is the caller's.
        add_design_results(result, *solution.solved, false);
        result.design_power = design_power;
    } else {
        result.design_note = solution.error;
    }
    result.flags = model_flags(point, model, design_power);
    result.model_note = model_note_text(result.flags);
    return result;
}

PointResult evaluate_point(const PlanPoint& point, bool with_design) {
    PointResult result;
    result.model = estimate_checked_power(point);
    // Returns before the flags too, which saves solving the design and the second model run in
    // model_flags.
    if (!with_design) return result;
    const design::DesignSolution solution = design::solve_design(design_of(point));
    if (solution.solved)
        add_design_results(result, *solution.solved);
    else
        result.design_note = solution.error;
    result.flags = model_flags(point, result.model, result.design_power);
    result.model_note = model_note_text(result.flags);
    return result;
}

}  // namespace tarnek::planner
