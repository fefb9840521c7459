// A binding's argument as the language hands it over, a number it holds as a
// double, read the way the window reads a typed answer: the double is written
// as the shortest decimal that reads back to it, in the plain form a person
// types ("0.3", "60", "100000", "0.00001": no exponent, whose "e-05" the prompt
// would refuse for its leading zero), and that text goes through the numeric
// prompt's entry check and the planner's range test for the input. So power(.3, .1, .2, 60, 60) in
// R or Python computes on the very singles that typing .3, .1, .2, 60, 60 into the window gives.
//
// Each argument is read element by element before the language recycles or
// broadcasts it, so that a refusal names the element the caller wrote.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "planner/inputs/checked.h"
#include "planner/inputs/exact_decimal.h"

namespace tarnek::bindings {

// The shortest decimal text that reads back to the same double, without an
// exponent. A double the prompt cannot take (0.1 + 0.2 needs 17 digits) is
// then refused as the window would refuse its text.
std::string typed_text(double value);

// How an argument's elements are named in a refusal: "r1" when it has one
// element, "r1[3]" (R counts from 1) or "r1[0, 2]" (NumPy's shape, from 0).
struct ArgumentShape {
    std::vector<std::size_t> dimensions;  // empty or one entry for a plain vector
    std::size_t first_index = 1;
};

std::string element_label(std::string_view name, const ArgumentShape& shape, std::size_t element);

// What an argument stands for, and so which entry check and range test it gets.
enum class ArgumentKind {
    input,   // one of the planner's inputs, named by its column ("r1"), read as it reads it
    target,  // a power above 0 and at most 1
    share,   // a decimal above 0 and below 1, kept exactly
    max_n,   // a whole number from 4 to 2^24
};

// The planner's inputs in its order, each with its default as the number a
// person types (NaN: none) or, for an input that is a word (the test), as
// its text, so that R and Python offer exactly these.
struct InputDefault {
    std::string_view name;
    bool word = false;
    double default_value = 0.0;     // a number input's; NaN: no default
    std::string_view default_text;  // a word input's
};
std::vector<InputDefault> input_defaults();

// Whether the named input is a word rather than a number.
bool is_word_input(std::string_view name);

// A word input's elements ("pooled", "welch"), each read as the planner reads
// its text; they come back as the values the planner holds for them.
planner::Checked<std::vector<double>> read_word_argument(std::string_view name,
                                                         std::span<const std::string> values,
                                                         const ArgumentShape& shape);

// Every element read; the singles as doubles (exactly), except for a share,
// whose elements come back unchanged once they are known to be good.
planner::Checked<std::vector<double>> read_argument(std::string_view name, ArgumentKind kind,
                                                    std::span<const double> values,
                                                    const ArgumentShape& shape);

// A value that read_argument has let through, read again for the row that
// uses it: the single, or for a share its exact decimal.
float typed_single(double value);
planner::Checked<planner::ExactDecimal> typed_share(double value);

// The bounds a target is judged by ("estimate", "lower"), each element read
// as the planner's --by reads its text; they come back unchanged.
planner::Checked<std::vector<std::string>> read_bound_argument(std::string_view name,
                                                               std::span<const std::string> values,
                                                               const ArgumentShape& shape);

}  // namespace tarnek::bindings
