#include "planner/run/sample_size.h"

#include <algorithm>

#include "design/design_power.h"
#include "planner/run/point_evaluation.h"

namespace tarnek::planner {
namespace {

float bound_of(const PowerEstimate& estimate, TargetBound by) {
    return by == TargetBound::estimate ? estimate.power : estimate.lower;
}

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

SampleSizeAnswer search_by_model(const SampleSizeQuestion& question) {
    SampleSizeAnswer answer;
    std::optional<SizedEstimate> last;
    for (std::int64_t n = 4; n <= question.max_n; ++n) {
        const std::optional<GroupSizes> groups = split_total(question.share1, n);
        if (!groups) continue;
        const SizedEstimate here = sized(question, n, *groups);
        const float bound = bound_of(here.estimate, question.by);
        if (last && bound < bound_of(last->estimate, question.by)) {
            if (!answer.first_fall) answer.first_fall = n;
            ++answer.fall_count;
            const float drop = bound_of(last->estimate, question.by) - bound;  // single
            if (drop > answer.largest_fall) answer.largest_fall = drop;
        }
        if (bound >= question.target) {
            answer.reached = here;
            if (last && last->n == n - 1) answer.previous = last;
            break;
        }
        last = here;
    }
    add_design_power(question, answer.reached);
    add_design_power(question, answer.previous);
    return answer;
}

// The design needs N >= 5 (N - 4 degrees of freedom); once the share gives
// both groups 2 or more at some N it does at every larger N, since n1 and
// n2 each grow by 0 or 1 from one N to the next.
std::optional<std::int64_t> smallest_total(const SampleSizeQuestion& question) {
    for (std::int64_t n = 5; n <= question.max_n; ++n)
        if (split_total(question.share1, n)) return n;
    return std::nullopt;
}

Checked<SampleSizeAnswer> search_by_design(const SampleSizeQuestion& question) {
    SampleSizeAnswer answer;
    const std::optional<std::int64_t> first = smallest_total(question);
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
    answer.reached = sized(question, high, *split_total(question.share1, high));
    answer.reached->design_power = high_power;
    if (low != 0) {
        answer.previous = sized(question, low, *split_total(question.share1, low));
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
