// The seven inputs as the command line gives them, each text given or not,
// and the --from file; and the single values they stand for.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>

#include "estimator/model/power_model.h"
#include "planner/inputs/checked.h"
#include "planner/inputs/plan_inputs.h"
#include "planner/inputs/typed_value.h"

namespace tarnek::planner {

struct InputTexts {
    std::array<std::optional<std::string>, plan_inputs.size()> texts;
    std::optional<std::string> from_file;

    bool has(std::size_t input) const { return texts[input].has_value(); }
    bool has_from() const { return from_file.has_value(); }
};

// One value of an input given on the command line, or its default; refused
// when the input is missing and has no default.
Checked<TypedValue> single_input(const InputTexts& texts, std::size_t input);

// The inputs from the command line, each a single value; those in `skip` the
// caller fills in itself (the group sizes for each N tried).
Checked<PlanPoint> single_inputs(const InputTexts& texts, std::span<const std::size_t> skip = {});

}  // namespace tarnek::planner
