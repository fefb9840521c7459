#include "planner/output/estimate_cells.h"

#include "planner/inputs/plan_inputs.h"

namespace tarnek::planner {

std::vector<std::string_view> estimate_columns() {
    std::vector<std::string_view> columns;
    for (const PlanInput& info : plan_inputs) columns.push_back(info.column);
    columns.insert(columns.end(), {"power", "lower", "upper"});
    return columns;
}

void append_estimate_cells(std::vector<Cell>& cells, const PowerInputs& inputs,
                           const PowerEstimate& estimate) {
    for (const PlanInput& info : plan_inputs) cells.emplace_back(inputs.*info.field);
    cells.emplace_back(estimate.power);
    cells.emplace_back(estimate.lower);
    cells.emplace_back(estimate.upper);
}

}  // namespace tarnek::planner
