// The inputs of a plan as the planner names them: the option, the column of a
// --from file and of the output, the field of PlanPoint, and the default. One
// row per input: the model's seven in the order the window asks for them,
// then those of the design alone (README.md, "The design").
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string_view>

#include "estimator/model/power_model.h"
#include "planner/inputs/typed_value.h"

namespace tarnek::planner {

// One point of a plan: the model's seven inputs and the design's own. The
// model reads only its seven; every value is the single that TARNEK's prompt
// makes of the typed text, so the design sees the same numbers.
struct PlanPoint : PowerInputs {
    float alpha = 0.05f;  // the level of the design's test
    float sided = 2.0f;   // 2: two-sided, 1: one-sided in the direction of the slopes' difference
    float sdy1 = 1.0f;    // SD of Y within group 1, before selection
    float sdy2 = 1.0f;
    float rel_x = 1.0f;  // within-group reliabilities of X and Y
    float rel_y = 1.0f;
    float test = 0.0f;  // 0: the pooled t test, 1: the Welch test (test_names)
};

// The words of the test input, by its value.
inline constexpr auto test_names = std::to_array<std::string_view>({"pooled", "welch"});

// How an input's text is checked after the prompt's entry check.
enum class InputKind {
    correlation,  // above -1 and at most 1
    number,       // anything the prompt takes
    level,        // above 0 and below 1
    sides,        // 1 or 2
    positive,     // above 0
    reliability,  // above 0 and at most 1
    test,         // a word of test_names, its value the word's index
};

struct PlanInput {
    std::string_view column;  // "r1": the file column and the output key
    std::string_view option;  // "--r1"
    float PlanPoint::*field;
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
    {"alpha",         "--alpha",         &PlanPoint::alpha,             InputKind::level,       ".05", "level of the design's test"},
    {"sided",         "--sided",         &PlanPoint::sided,             InputKind::sides,       "2", "2: two-sided test; 1: one-sided in the direction of the slopes' difference"},
    {"sdy1",          "--sdy1",          &PlanPoint::sdy1,              InputKind::positive,    "1", "SD of Y within group 1"},
    {"sdy2",          "--sdy2",          &PlanPoint::sdy2,              InputKind::positive,    "1", "SD of Y within group 2"},
    {"rel_x",         "--rel-x",         &PlanPoint::rel_x,             InputKind::reliability, "1", "within-group reliability of X"},
    {"rel_y",         "--rel-y",         &PlanPoint::rel_y,             InputKind::reliability, "1", "within-group reliability of Y"},
    {"test",          "--test",          &PlanPoint::test,              InputKind::test,        "pooled", "the design's test: pooled (the X*Z coefficient) or welch"},
});
// clang-format on
inline constexpr std::size_t model_input_count = 7;  // the first rows: PowerInputs' fields
static_assert(plan_inputs.size() == model_input_count + 7, "one row per field of PlanPoint");

inline constexpr std::size_t n1_input = 3;  // index of n1 in plan_inputs
inline constexpr std::size_t n2_input = 4;

// The info with this column name, or nothing.
const PlanInput* find_input(std::string_view column);

// Reads one input's text as the window would, then tests it for its kind's
// range; `label` names it in a refusal.
Checked<TypedValue> read_input(const PlanInput& info, std::string_view label,
                               std::string_view text);

}  // namespace tarnek::planner
