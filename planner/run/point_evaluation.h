// One point of a plan computed: the model's estimate, and with the design the
// design's exact power and the model's flags at that design.
#pragma once

#include "design/design.h"
#include "planner/inputs/plan_inputs.h"
#include "planner/output/point_result.h"

namespace tarnek::planner {

// The design a point stands for, its values widened from single.
design::Design design_of(const PlanPoint& point);

// The model alone, or the model, the design's power (or why the design is
// undefined) and the flags. Any thread may call it: the correlations must
// have been checked.
PointResult evaluate_point(const PlanPoint& point, bool with_design = true);

// The design's power, size and effect sizes into `result`.
void add_design_results(PointResult& result, const design::SolvedDesign& solved,
                        bool with_power = true);

// The result of a point whose model estimate and design power are known;
// the rest of the design's results (or why it is undefined) are computed.
PointResult point_result(const PlanPoint& point, const PowerEstimate& model, float design_power);

// The flags of a model estimate at the point, against the design's power
// (NaN: that flag cannot hold).
ModelFlags model_flags(const PlanPoint& point, const PowerEstimate& estimate, float design_power);

}  // namespace tarnek::planner
