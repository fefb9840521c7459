/*
 * Makes the names and cells of an output row from two tables, the inputs and the results, and
 * reads a point back from the input cells. Names and cells are produced by walking the tables in
 * the same order with the same column set, so they match by position; a caller must pass the same
 * set to each function.
 */
#include "planner/output/estimate_cells.h"

#include <array>

namespace tarnek::planner {
namespace {

// One row defines both a column's name and its value, so the two cannot fall out of step when a
// column is added or moved.
struct ResultColumn {
    std::string_view name;
    bool design;  // left out with --model-only
    Cell (*cell)(const PointResult& result);
};

// clang-format off
const auto result_columns = std::to_array<ResultColumn>({
    {"power",        false, [](const PointResult& r) { return Cell(r.model.power); }},
    {"lower",        false, [](const PointResult& r) { return Cell(r.model.lower); }},
    {"upper",        false, [](const PointResult& r) { return Cell(r.model.upper); }},
    {"design_power", true,  [](const PointResult& r) { return Cell(r.design_power); }},
    {"size",         true,  [](const PointResult& r) { return Cell(r.size); }},
    {"slope_difference", true, [](const PointResult& r) { return Cell(r.slope_difference); }},
    {"f2",           true,  [](const PointResult& r) { return Cell(r.f2); }},
    {"model_note",   true,  [](const PointResult& r) { return Cell(std::string_view(r.model_note)); }},
    {"design_note",  true,  [](const PointResult& r) { return Cell(std::string_view(r.design_note)); }},
});
// clang-format on

bool shown(std::size_t input, ColumnSet set) {
    // Tests the position alone, so the model's inputs must stay first in plan_inputs.
    return set == ColumnSet::all || input < model_input_count;
}

}  // namespace

std::vector<std::string_view> estimate_columns(ColumnSet set) {
    std::vector<std::string_view> columns;
    for (std::size_t i = 0; i < plan_inputs.size(); ++i)
        if (shown(i, set)) columns.push_back(plan_inputs[i].column);
    for (const ResultColumn& column : result_columns)
        if (set == ColumnSet::all || !column.design) columns.push_back(column.name);
    return columns;
}

// The result columns alone, design ones included, without the inputs.
std::vector<std::string_view> all_result_columns() {
    std::vector<std::string_view> columns;
    for (const ResultColumn& column : result_columns) columns.push_back(column.name);
    return columns;
}

void append_estimate_cells(std::vector<Cell>& cells, const PlanPoint& point,
                           const PointResult& result, ColumnSet set) {
    // The test is held as a number that indexes test_names, and is written as its word; it must be
    // a valid index here. Cells already in the vector are kept.
    for (std::size_t i = 0; i < plan_inputs.size(); ++i)
        if (!shown(i, set))
            continue;
        else if (plan_inputs[i].kind == InputKind::test)
            cells.emplace_back(test_names[static_cast<std::size_t>(point.test)]);
        else
            cells.emplace_back(point.*plan_inputs[i].field);
    for (const ResultColumn& column : result_columns)
        if (set == ColumnSet::all || !column.design) cells.push_back(column.cell(result));
}

// Reads only the leading input cells, so result cells may follow them, but there must be at least
// one cell for each input of the set.
PlanPoint point_of_cells(std::span<const Cell> cells, ColumnSet set) {
    PlanPoint point;
    std::size_t at = 0;
    for (std::size_t i = 0; i < plan_inputs.size(); ++i) {
        if (!shown(i, set)) continue;
        // `at` moves on only for columns in the set; an input left out keeps its default in
        // PlanPoint.
        const Cell& cell = cells[at++];
        if (const float* value = std::get_if<float>(&cell)) {
            point.*plan_inputs[i].field = *value;
        } else if (const auto* word = std::get_if<std::string_view>(&cell)) {
            // Undoes the naming of the test: the word at test_names[1] is stored as 1. A word that
            // matches no name leaves the default.
            for (std::size_t t = 0; t < test_names.size(); ++t)
                if (*word == test_names[t]) point.*plan_inputs[i].field = static_cast<float>(t);
        }
    }
    return point;
}

}  // namespace tarnek::planner
