// The seven inputs of the model as the planner names them: the option, the
// column of a --from file and of the output, the field of PowerInputs, and
// the default. One row per input, in the order the window asks for them.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string_view>

#include "estimator/model/power_model.h"
#include "planner/inputs/typed_value.h"

namespace tarnek::planner {

enum class InputKind { correlation, number };

struct PlanInput {
    std::string_view column;  // "r1": the file column and the output key
    std::string_view option;  // "--r1"
    float PowerInputs::*field;
    InputKind kind;
    std::string_view default_text;  // empty: the input has no default
    std::string_view help;
};

// clang-format off
inline constexpr auto plan_inputs = std::to_array<PlanInput>({
    {"r1",            "--r1",            &PowerInputs::r_xy_group1,     InputKind::correlation, "",  "X-Y correlation in group 1"},
    {"r2",            "--r2",            &PowerInputs::r_xy_group2,     InputKind::correlation, "",  "X-Y correlation in group 2"},
    {"rxz",           "--rxz",           &PowerInputs::r_xz,            InputKind::correlation, "",  "X-Z correlation in the complete sample"},
    {"n1",            "--n1",            &PowerInputs::n_group1,        InputKind::number,      "",  "size of group 1"},
    {"n2",            "--n2",            &PowerInputs::n_group2,        InputKind::number,      "",  "size of group 2"},
    {"sd_sample",     "--sd-sample",     &PowerInputs::sd_x_sample,     InputKind::number,      "1", "SD of X in the sample"},
    {"sd_population", "--sd-population", &PowerInputs::sd_x_population, InputKind::number,      "1", "SD of X in the population"},
});
// clang-format on
static_assert(plan_inputs.size() == 7, "one row per field of PowerInputs");

inline constexpr std::size_t n1_input = 3;  // index of n1 in plan_inputs
inline constexpr std::size_t n2_input = 4;

// The info with this column name, or nothing.
const PlanInput* find_input(std::string_view column);

// Reads one input's text as the window would, with the correlation test for
// the three correlations; `label` names it in a refusal.
Checked<TypedValue> read_input(const PlanInput& info, std::string_view label,
                               std::string_view text);

}  // namespace tarnek::planner
