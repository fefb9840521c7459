// What a curve runs over: its x axis (N by default, or an input with --x)
// and the input that --vary gives one line per value. Both are NAME=VALUES
// with NAME an input but n1 and n2, share1 (group 1's share) or n (the total
// N), and each value is applied to a point's setting the same way. Also the
// words the picture uses for them: symbols ("r₂", "r_{XZ}"), the axis title
// and the default title, a sentence of the inputs that stay fixed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "planner/inputs/checked.h"
#include "planner/inputs/exact_decimal.h"
#include "planner/inputs/plan_inputs.h"
#include "planner/inputs/typed_value.h"

namespace tarnek::planner {

inline constexpr std::string_view total_axis = "n";
inline constexpr std::string_view share_axis = "share1";

struct CurveAxis {
    std::string name;  // an input's column, "share1" or "n"
    std::vector<TypedValue> values;
};

// Everything one point needs: the inputs, group 1's share and the total N.
struct CurveSetting {
    PlanPoint inputs;
    ExactDecimal share{5, -1};
    std::int64_t total = 0;
};

// The name of NAME=VALUES, '-' read as '_' ("sd-sample" is sd_sample);
// refused when the text has no '=' or names nothing a curve can run over.
Checked<std::string> axis_name(std::string_view option, std::string_view text);

// NAME=VALUES read: every value by its input's own rules; refused, before
// any is made, when there are more than `most`.
Checked<CurveAxis> read_axis(std::string_view option, std::string_view text, std::size_t most);

// The value put into the setting: the input, the share or the total.
void apply_axis_value(const CurveAxis& axis, const TypedValue& value, CurveSetting& setting);

// "r₂ = .4", the legend's name of a line.
std::string axis_value_label(const CurveAxis& axis, const TypedValue& value);

// "Total sample size N", "X-Y correlation in group 2, r₂".
std::string axis_title(std::string_view name);

// "r₁ = .3, r_{XZ} = 0, u = 1, n₁ : n₂ = 1 : 1, α = .05": the inputs that
// neither the x axis nor --vary changes; `fixed_total` adds N.
std::string fixed_inputs_title(const CurveSetting& setting, std::string_view x_name,
                               std::string_view varied_name, bool fixed_total);

}  // namespace tarnek::planner
