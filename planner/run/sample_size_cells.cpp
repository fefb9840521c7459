/*
 * Lays out the answer of a sample size search as one output row: the usual estimate columns at the
 * N found, then the search's own columns. answer_result makes the point's result, which
 * append_answer_cells takes along with the answer. An unreached target still gives a full row,
 * with NaN where there is no answer.
 */
#include "planner/run/sample_size_cells.h"

#include <limits>

#include "planner/output/estimate_cells.h"
#include "planner/run/point_evaluation.h"

namespace tarnek::planner {

std::vector<std::string_view> sample_size_columns(ColumnSet set) {
    std::vector<std::string_view> columns = estimate_columns(set);
    // These names and the cells pushed in append_answer_cells must keep the same order and the
    // same ColumnSet conditions, or values land under the wrong heading.
    columns.insert(columns.end(), {"target", "by", "n", "power_before", "lower_before"});
    if (set == ColumnSet::all) columns.push_back("design_power_before");
    columns.push_back("monotone");
    return columns;
}

PointResult result_at(const SampleSizeQuestion& question, const SizedEstimate& sized) {
    // A search by the design has its power in hand already, so it gets the full result even when
    // with_design is false.
    if (!question.with_design && question.by != TargetBound::design) {
        PointResult model;
        model.model = sized.estimate;
        return model;
    }
    return point_result(with_groups(question.inputs, sized.groups), sized.estimate,
                        sized.design_power);
}

PointResult answer_result(const SampleSizeQuestion& question, const SampleSizeAnswer& answer) {
    if (answer.reached) return result_at(question, *answer.reached);
    constexpr float na = std::numeric_limits<float>::quiet_NaN();
    PointResult result;
    // Set explicitly so that an unreached target has no estimate.
    result.model = {na, na, na};
    return result;
}

void append_answer_cells(std::vector<Cell>& cells, const SampleSizeQuestion& question,
                         const SampleSizeAnswer& answer, const PointResult& reached,
                         ColumnSet set) {
    constexpr float na = std::numeric_limits<float>::quiet_NaN();
    if (answer.reached) {
        append_estimate_cells(cells, with_groups(question.inputs, answer.reached->groups), reached,
                              set);
    } else {
        // The question's own group sizes are no answer, so they are blanked in a copy; the other
        // inputs are still shown.
        PlanPoint inputs = question.inputs;
        inputs.n_group1 = na;
        inputs.n_group2 = na;
        append_estimate_cells(cells, inputs, reached, set);
    }
    cells.emplace_back(question.target);
    cells.emplace_back(bound_name(question.by));
    if (answer.reached)
        cells.emplace_back(answer.reached->n);
    else
        cells.emplace_back(na);
    // `previous` can be missing beside an answer: a model search that succeeds at its first total,
    // 4, has tried nothing before it.
    cells.emplace_back(answer.previous ? answer.previous->estimate.power : na);
    cells.emplace_back(answer.previous ? answer.previous->estimate.lower : na);
    if (set == ColumnSet::all)
        cells.emplace_back(answer.previous ? answer.previous->design_power : na);
    // Only a search by the model tries every N on the way.
    if (answer.reached && question.by != TargetBound::design)
        cells.emplace_back(std::string_view(answer.first_fall ? "no" : "yes"));
    else
        cells.emplace_back(na);
}

}  // namespace tarnek::planner
