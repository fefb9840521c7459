// The rows of inputs that table and simulate compute from the command line:
// every combination of the inputs' values, each input a single value, a list
// or a range, in option order with the last varying fastest; with --n the
// (N, share) pairs of the group axis stand in the place of n1 and n2. Row i
// is found without listing the rows before it.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

#include "estimator/model/power_model.h"
#include "planner/inputs/checked.h"
#include "planner/inputs/group_axis.h"
#include "planner/inputs/group_sizes.h"
#include "planner/inputs/input_texts.h"
#include "planner/inputs/value_grid.h"

namespace tarnek::planner {

// The most rows a verb takes, and its refusal for more.
struct RowLimit {
    std::size_t most_rows;
    std::string_view refusal;
};

class InputGrid {
public:
    static Checked<InputGrid> make(const InputTexts& texts, const GroupAxisTexts& groups,
                                   RowLimit limit);

    std::size_t row_count() const { return grid_.row_count(); }

    // Any thread may call it.
    PlanPoint row(std::size_t index) const;

    // Each input's value index on every axis, for rows stepped in order.
    using Place = std::array<std::size_t, plan_inputs.size()>;
    Place place(std::size_t index) const {
        Place at{};
        grid_.locate(index, at);
        return at;
    }
    void advance(Place& at) const { grid_.advance(at); }
    PlanPoint row_at(const Place& at) const;

    // The axis whose index gives `input`'s value (with --n, n1's for n1
    // and n2), its number of values, and its value at index k.
    std::size_t axis_of(std::size_t input) const {
        return by_total_ && input == n2_input ? n1_input : input;
    }
    std::size_t axis_size(std::size_t input) const { return axes_[axis_of(input)].size(); }
    float value_of(std::size_t input, std::size_t k) const;

private:
    InputGrid(std::vector<std::vector<float>> axes, std::vector<GroupSizes> groups, ValueGrid grid,
              bool by_total);

    // One axis per input; with --n, n1's axis numbers the pairs in `groups_`
    // and n2's has a single place.
    std::vector<std::vector<float>> axes_;
    std::vector<GroupSizes> groups_;
    ValueGrid grid_;
    bool by_total_;
};

}  // namespace tarnek::planner
