#include "planner/run/sample_size.h"

namespace tarnek::planner {
namespace {

float bound_of(const PowerEstimate& estimate, TargetBound by) {
    return by == TargetBound::estimate ? estimate.power : estimate.lower;
}

}  // namespace

SampleSizeAnswer find_sample_size(const SampleSizeQuestion& question) {
    SampleSizeAnswer answer;
    std::optional<SizedEstimate> last;
    for (std::int64_t n = 4; n <= question.max_n; ++n) {
        const std::optional<GroupSizes> groups = split_total(question.share1, n);
        if (!groups) continue;
        const SizedEstimate here{n, *groups,
                                 estimate_checked_power(with_groups(question.inputs, *groups))};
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
            return answer;
        }
        last = here;
    }
    return answer;
}

}  // namespace tarnek::planner
