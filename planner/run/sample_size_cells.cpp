#include "planner/run/sample_size_cells.h"

#include <limits>

#include "planner/output/estimate_cells.h"

namespace tarnek::planner {

std::vector<std::string_view> sample_size_columns() {
    std::vector<std::string_view> columns = estimate_columns();
    columns.insert(columns.end(),
                   {"target", "by", "n", "power_before", "lower_before", "monotone"});
    return columns;
}

void append_answer_cells(std::vector<Cell>& cells, const SampleSizeQuestion& question,
                         const SampleSizeAnswer& answer) {
    constexpr float na = std::numeric_limits<float>::quiet_NaN();
    if (answer.reached) {
        append_estimate_cells(cells, with_groups(question.inputs, answer.reached->groups),
                              answer.reached->estimate);
    } else {
        PowerInputs inputs = question.inputs;
        inputs.n_group1 = na;
        inputs.n_group2 = na;
        append_estimate_cells(cells, inputs, {na, na, na});
    }
    cells.emplace_back(question.target);
    cells.emplace_back(bound_name(question.by));
    if (answer.reached)
        cells.emplace_back(answer.reached->n);
    else
        cells.emplace_back(na);
    cells.emplace_back(answer.previous ? answer.previous->estimate.power : na);
    cells.emplace_back(answer.previous ? answer.previous->estimate.lower : na);
    if (answer.reached)
        cells.emplace_back(std::string_view(answer.first_fall ? "no" : "yes"));
    else
        cells.emplace_back(na);
}

}  // namespace tarnek::planner
