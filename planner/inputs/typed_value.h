// One input value as the window reads it: the text, passed through the
// numeric prompt's entry check, and the single-precision value it stands for.
// A plan and a window run given the same text therefore agree to the bit.
#pragma once

#include <string>
#include <string_view>

#include "planner/inputs/checked.h"

namespace tarnek::planner {

struct TypedValue {
    std::string text;
    float value = 0.0f;
};

// `label` names the value in a refusal ("--r1", or a column "r1"). An empty
// text is refused.
Checked<TypedValue> read_typed(std::string_view label, std::string_view text);

// A correlation has a Fisher transform only above -1 and up to 1.
Checked<TypedValue> read_correlation(std::string_view label, std::string_view text);

// A test's level: above 0 and below 1.
Checked<TypedValue> read_level(std::string_view label, std::string_view text);

// The sides of a test: 1 or 2.
Checked<TypedValue> read_sides(std::string_view label, std::string_view text);

// An SD: above 0.
Checked<TypedValue> read_positive(std::string_view label, std::string_view text);

// A reliability: above 0 and at most 1.
Checked<TypedValue> read_reliability(std::string_view label, std::string_view text);

// `typed`, read from `text` where a verb takes only one value; a list or a
// range that was refused is named as such, so that the user is sent where
// lists are taken.
Checked<TypedValue> as_single(std::string_view label, std::string_view text,
                              Checked<TypedValue> typed);

// The text in double quotes, with control bytes, bytes from 0x7f up and
// quotes shown as escapes, so that a refusal shows exactly what was given;
// at most 80 characters between the quotes, a longer text cut short with
// "..." and its length after the quotes.
std::string quote_text(std::string_view text);

}  // namespace tarnek::planner
