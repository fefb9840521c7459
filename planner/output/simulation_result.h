// The output of one simulated design: the model's estimate and the design's
// exact power beside the simulated power and its 95% Wilson interval, as
// cells of a row or, for a single design, as aligned text lines.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "design/simulation.h"
#include "estimator/model/power_model.h"
#include "planner/inputs/plan_inputs.h"
#include "planner/output/estimate_cells.h"
#include "planner/output/point_result.h"
#include "planner/output/row_format.h"

namespace tarnek::planner {

struct SimulationResult {
    PlanPoint inputs;
    PointResult point;  // the model's estimate and the design's power
    design::SimulationCounts counts;
};

// What every row of a run shares.
struct SimulationSettings {
    std::uint64_t reps = 0;
    std::uint64_t seed = 0;
    unsigned threads = 1;
};

// The estimate columns (the inputs, the model's and the design's results),
// then sim_power,sim_lower,sim_upper,reps,seed; the model's alone as before
// the design was reported: the seven inputs, power,lower,upper, then
// sim_power,sim_lower,sim_upper,reps,seed,alpha.
std::vector<std::string_view> simulation_columns(ColumnSet set = ColumnSet::all);

// The columns after the estimate's, which a --from file may carry unread.
std::vector<std::string_view> simulation_result_columns();

void append_simulation_cells(std::vector<Cell>& cells, const SimulationResult& result,
                             const SimulationSettings& settings, ColumnSet set = ColumnSet::all);

// The text form of a single design: the model's line and the simulation's.
std::string simulation_text(const SimulationResult& result, const SimulationSettings& settings);

}  // namespace tarnek::planner
