#include "planner/run/sample_size.h"

#include <algorithm>
#include <cmath>

#include "design/design_power.h"
#include "estimator/model/size_sweep.h"
#include "planner/run/point_evaluation.h"

namespace tarnek::planner {
namespace {

// The design's power at the point, or the design's reason that there is none.
Checked<float> design_power_at(const PlanPoint& point) {
    const design::DesignSolution solution = design::solve_design(design_of(point));
    if (!solution.solved) return Refusal{solution.error};
    return static_cast<float>(design::design_power(*solution.solved));
}

SizedEstimate sized(const SampleSizeQuestion& question, std::int64_t n, GroupSizes groups) {
    return {n, groups, estimate_checked_power(with_groups(question.inputs, groups))};
}

// The design's power beside the model's answers; NaN where it is undefined.
void add_design_power(const SampleSizeQuestion& question, std::optional<SizedEstimate>& at) {
    if (!at) return;
    const Checked<float> power = design_power_at(with_groups(question.inputs, at->groups));
    if (power.ok()) at->design_power = power.value();
}

// Every N in turn: the parts of the model that do not depend on N are
// computed once, and only the bound asked for at each N; the whole estimate
// only where the answer needs it.
SampleSizeAnswer search_by_model(const SampleSizeQuestion& question) {
    SampleSizeAnswer answer;
    const SizeSweep sweep(question.inputs);
    const bool by_estimate = question.by == TargetBound::estimate;
    struct Tried {
        std::int64_t n;
        GroupSizes groups;
        float bound;
    };
    std::optional<Tried> last;
    for (std::int64_t n = 4; n <= question.max_n; ++n) {
        const std::optional<GroupSizes> groups = split_total(question.share1, n);
        if (!groups) continue;
        // Exact: group sizes are below 2^24.
        const auto n1 = static_cast<float>(groups->n1);
        const auto n2 = static_cast<float>(groups->n2);
        const float bound = by_estimate ? sweep.power(n1, n2) : sweep.lower(n1, n2);
        if (last && bound < last->bound) {
            if (!answer.first_fall) answer.first_fall = n;
            ++answer.fall_count;
            const float drop = last->bound - bound;  // single
            if (drop > answer.largest_fall) answer.largest_fall = drop;
        }
        if (bound >= question.target) {
            answer.reached = sized(question, n, *groups);
            if (last && last->n == n - 1) answer.previous = sized(question, last->n, last->groups);
            break;
        }
        last = Tried{n, *groups, bound};
    }
    if (question.with_design) {
        add_design_power(question, answer.reached);
        add_design_power(question, answer.previous);
    }
    return answer;
}

// The smallest N at which the design is defined (N >= 5 for the N - 4
// degrees of freedom; the Welch test needs groups of 3), or the design's
// refusal when it is undefined even at max_n. Once the share gives groups
// that the design takes at some N it does at every larger N, since n1 and n2
// each grow by 0 or 1 from one N to the next.
Checked<std::optional<std::int64_t>> smallest_total(const SampleSizeQuestion& question) {
    const auto error_at = [&](std::int64_t n) -> std::optional<std::string> {
        const std::optional<GroupSizes> groups = split_total(question.share1, n);
        if (!groups) return "no groups";
        return design::design_error(design_of(with_groups(question.inputs, *groups)));
    };
    if (const std::optional<std::string> error = error_at(question.max_n);
        error && split_total(question.share1, question.max_n))
        return Refusal{*error};
    for (std::int64_t n = 5; n <= question.max_n; ++n)
        if (!error_at(n)) return std::optional<std::int64_t>(n);
    return std::optional<std::int64_t>();
}

// How many totals in a row below the target end the look below the answer:
// the rounding of n1 repeats about every 1 / min(S, 1 - S) totals.
std::int64_t look_below_window(ExactDecimal share1) {
    const double share = static_cast<double>(share1.coefficient) * std::pow(10.0, share1.exponent);
    const double smaller = std::min(share, 1.0 - share);
    return std::min<std::int64_t>(256, 2 * static_cast<std::int64_t>(std::ceil(1.0 / smaller)) + 8);
}

// Whether the pooled test meets unequal error variances, sdy_g^2 (1 - r_g^2
// rel_x rel_y), where the power need not rise from one N to the next.
bool zig_zags(const PlanPoint& point) {
    if (point.test != 0.0f) return false;
    const double attenuation = static_cast<double>(point.rel_x) * point.rel_y;
    const auto error_variance = [&](double r, double sdy) {
        return sdy * sdy * (1.0 - r * r * attenuation);
    };
    return error_variance(point.r_xy_group1, point.sdy1) !=
           error_variance(point.r_xy_group2, point.sdy2);
}

Checked<SampleSizeAnswer> search_by_design(const SampleSizeQuestion& question) {
    SampleSizeAnswer answer;
    const Checked<std::optional<std::int64_t>> smallest = smallest_total(question);
    if (!smallest.ok()) return smallest.refusal();
    const std::optional<std::int64_t> first = smallest.value();
    if (!first) return answer;
    const auto power_at = [&](std::int64_t n) {
        return design_power_at(with_groups(question.inputs, *split_total(question.share1, n)));
    };
    // Gallop: `low` is below the target (0: none tried yet), `high` reaches it.
    std::int64_t low = 0;
    float low_power = 0.0f;
    std::int64_t high = *first;
    float high_power = 0.0f;
    for (;;) {
        const Checked<float> power = power_at(high);
        if (!power.ok()) return power.refusal();
        if (power.value() >= question.target) {
            high_power = power.value();
            break;
        }
        if (high == question.max_n) return answer;
        low = high;
        low_power = power.value();
        high = std::min(question.max_n, 2 * high);
    }
    // Bisect between the two.
    while (low != 0 && high - low > 1) {
        const std::int64_t middle = low + (high - low) / 2;
        const Checked<float> power = power_at(middle);
        if (!power.ok()) return power.refusal();
        if (power.value() >= question.target) {
            high = middle;
            high_power = power.value();
        } else {
            low = middle;
            low_power = power.value();
        }
    }
    // Look below for a smaller N that reaches the target too: the pooled
    // test's power zig-zags where the error variances differ, since the share
    // moves with the rounding of n1 and a case more in the group with the
    // smaller error variance makes the test more liberal.
    std::int64_t below = low == high - 1 ? low : 0;  // the N just under `high` (0: none)
    const std::int64_t window = zig_zags(question.inputs) ? look_below_window(question.share1) : 0;
    std::int64_t misses = 0;
    for (std::int64_t n = std::min(low, high - 1); n >= *first && misses < window; --n) {
        if (n == low) {
            ++misses;
            continue;
        }
        const Checked<float> power = power_at(n);
        if (!power.ok()) return power.refusal();
        if (power.value() >= question.target) {
            high = n;
            high_power = power.value();
            below = 0;
            misses = 0;
        } else {
            if (n == high - 1) {
                below = n;
                low_power = power.value();
            }
            ++misses;
        }
    }
    answer.reached = sized(question, high, *split_total(question.share1, high));
    answer.reached->design_power = high_power;
    if (below != 0) {
        answer.previous = sized(question, below, *split_total(question.share1, below));
        answer.previous->design_power = low_power;
    }
    return answer;
}

}  // namespace

Checked<SampleSizeAnswer> find_sample_size(const SampleSizeQuestion& question) {
    if (question.by == TargetBound::design) return search_by_design(question);
    return search_by_model(question);
}

}  // namespace tarnek::planner
