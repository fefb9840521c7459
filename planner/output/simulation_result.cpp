/*
 * Turns a simulated design's rejection counts into an estimate with its Wilson interval and puts
 * it after the model's and the design's results, as row cells or as text. Names and cells are
 * built by separate functions, so simulation_columns and append_simulation_cells must add the same
 * things in the same order for the same ColumnSet.
 */
#include "planner/output/simulation_result.h"

#include <algorithm>
#include <array>

#include "design/proportion_interval.h"
#include "planner/output/estimate_cells.h"

namespace tarnek::planner {
namespace {

constexpr auto result_columns =
    std::to_array<std::string_view>({"sim_power", "sim_lower", "sim_upper", "reps", "seed"});

}  // namespace

std::vector<std::string_view> simulation_columns(ColumnSet set) {
    std::vector<std::string_view> columns = estimate_columns(set);
    columns.insert(columns.end(), result_columns.begin(), result_columns.end());
    // Goes last, where append_simulation_cells puts the alpha cell for this set.
    if (set == ColumnSet::model_only) columns.push_back("alpha");
    return columns;
}

std::vector<std::string_view> simulation_result_columns() {
    std::vector<std::string_view> columns(result_columns.begin(), result_columns.end());
    // Listed whatever the column set, so the names cover the model-only output as well.
    columns.push_back("alpha");
    return columns;
}

void append_simulation_cells(std::vector<Cell>& cells, const SimulationResult& result,
                             const SimulationSettings& settings, ColumnSet set) {
    append_estimate_cells(cells, result.inputs, result.point, set);
    const design::ProportionInterval simulated =
        design::wilson_interval(result.counts.rejections, result.counts.replications);
    cells.emplace_back(static_cast<float>(simulated.estimate));
    cells.emplace_back(static_cast<float>(simulated.lower));
    cells.emplace_back(static_cast<float>(simulated.upper));
    // The count the interval was computed from, not settings.reps.
    cells.emplace_back(static_cast<std::int64_t>(result.counts.replications));
    cells.emplace_back(static_cast<std::int64_t>(settings.seed));
    if (set == ColumnSet::model_only) cells.emplace_back(result.inputs.alpha);
}

std::string simulation_text(const SimulationResult& result, const SimulationSettings& settings) {
    const design::ProportionInterval simulated =
        design::wilson_interval(result.counts.rejections, result.counts.replications);
    const auto line = [](std::string_view name, float power, float lower, float upper) {
        std::string text(name);
        text += number_text(power);
        // At least two spaces follow the power, and the interval starts at offset 28 if it can:
        // after an 18-character name a four-character power is padded from 22 to 28, while a
        // nine-character one ends at 29.
        text.resize(std::max<std::size_t>(text.size() + 2, 28), ' ');
        return text + number_text(lower) + " to " + number_text(upper) + "\n";
    };
    std::string text = "                  power       95% interval\n";
    const PowerEstimate& model = result.point.model;
    text += line("Model             ", model.power, model.lower, model.upper);
    text += "Design            " + four_decimals(result.point.design_power) + "\n";
    text += line("Simulated         ", static_cast<float>(simulated.estimate),
                 static_cast<float>(simulated.lower), static_cast<float>(simulated.upper));
    // A sided value other than exactly 1 reads as two-sided.
    text += "                  " + std::to_string(result.counts.replications) +
            " replications, seed " + std::to_string(settings.seed) + ", alpha " +
            number_text(result.inputs.alpha) +
            (result.inputs.sided == 1.0f ? ", one-sided" : ", two-sided") + "\n";
    return text + model_note_line(result.point.model_note);
}

}  // namespace tarnek::planner
