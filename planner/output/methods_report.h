// --format report: a methods paragraph a researcher can paste into a
// preregistration or a grant proposal. It states the design and its
// assumptions (README.md, "The design"), the test with its level and sides,
// the planned N and its power by the design, the fitted model's estimate
// beside it, for a simulation its replications, seed and interval, and the
// TARNEK version; plain text, every number in plain decimals.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "design/simulation.h"
#include "planner/inputs/plan_inputs.h"
#include "planner/output/point_result.h"
#include "planner/output/row_format.h"

namespace tarnek::planner {

// How the planned N was found, for the paragraph of tarnek-plan n.
struct PlannedN {
    float target = 0.0f;
    std::string_view by;  // "design", "estimate" or "lower"
    std::string share1;   // group 1's share as given
};

// The paragraph for a point of a plan; `planned` for the answer of n,
// `simulated` (with its seed) for simulate.
std::string methods_report(const PlanPoint& point, const PointResult& result,
                           const std::optional<PlannedN>& planned,
                           const std::optional<design::SimulationCounts>& simulated = {},
                           std::uint64_t seed = 0);

// Rows of these columns (estimate_columns(), with a file's carried columns
// and error) as paragraphs, a blank line between them, for power --format
// report; a failed row gives none.
std::unique_ptr<RowFormat> make_report_format(std::span<const std::string_view> columns);

// A value in plain decimals: the shortest fixed text that reads back to the
// same single, without a leading zero below 1 (".05", "328", "1.5").
std::string plain_decimal(float value);

}  // namespace tarnek::planner
