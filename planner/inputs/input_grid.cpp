/*
 * Builds the grid of input combinations and finds the inputs of a row from its index. make first
 * counts every axis from its text and checks the row limit, and only then reads the values. A row
 * index becomes a place, one index per axis, and row_at looks up the value at each. With --n, the
 * n1 axis numbers the pairs in groups_ and the stored n1 and n2 axis values are only placeholders.
 */
#include "planner/inputs/input_grid.h"

#include <array>
#include <optional>
#include <utility>

#include "planner/inputs/plan_inputs.h"
#include "planner/inputs/value_set.h"

namespace tarnek::planner {
namespace {

Checked<std::vector<float>> axis_values(const InputTexts& texts, std::size_t input) {
    // An input not given on the command line becomes an axis of one value, its default, or a
    // refusal when it has none.
    if (!texts.has(input)) {
        const Checked<TypedValue> one = single_input(texts, input);
        if (!one.ok()) return one.refusal();
        return std::vector<float>{one.value().value};
    }
    const PlanInput& info = plan_inputs[input];
    const Checked<ValueSet> set = ValueSet::parse(info.option, *texts.texts[input]);
    if (!set.ok()) return set.refusal();
    std::vector<float> values;
    values.reserve(set.value().count());
    const Checked<bool> read =
        set.value().visit([&info](std::string_view label,
                                  std::string_view text) { return read_input(info, label, text); },
                          [&values](TypedValue&& value) { values.push_back(value.value); });
    if (!read.ok()) return read.refusal();
    return values;
}

// Each axis's number of values, counted from the texts before any is made.
Checked<std::vector<std::size_t>> axis_counts(const InputTexts& texts,
                                              const GroupAxisTexts& groups) {
    // One is already right for an input left out, and for n2 under --n, whose sizes come with the
    // pairs counted on n1's axis.
    std::vector<std::size_t> counts(plan_inputs.size(), 1);
    for (std::size_t i = 0; i < plan_inputs.size(); ++i) {
        if (groups.by_total() && i == n1_input) {
            const Checked<std::size_t> pairs = group_pair_count(*groups.totals, groups.shares);
            if (!pairs.ok()) return pairs.refusal();
            counts[i] = pairs.value();
        } else if (!(groups.by_total() && i == n2_input) && texts.has(i)) {
            const Checked<ValueSet> set = ValueSet::parse(plan_inputs[i].option, *texts.texts[i]);
            if (!set.ok()) return set.refusal();
            counts[i] = set.value().count();
        }
    }
    return counts;
}

}  // namespace

InputGrid::InputGrid(std::vector<std::vector<float>> axes, std::vector<GroupSizes> groups,
                     ValueGrid grid, bool by_total)
    : axes_(std::move(axes)),
      groups_(std::move(groups)),
      grid_(std::move(grid)),
      by_total_(by_total) {}

Checked<InputGrid> InputGrid::make(const InputTexts& texts, const GroupAxisTexts& groups,
                                   RowLimit limit) {
    // These counts must equal the sizes of the axes filled below, since the grid makes its indices
    // from them and row_at uses those without a bounds check. With 2 totals, 2 shares and 3 values
    // of one other input, they multiply to 4 x 3 = 12 rows.
    Checked<std::vector<std::size_t>> counts = axis_counts(texts, groups);
    if (!counts.ok()) return counts.refusal();
    std::optional<ValueGrid> grid = ValueGrid::make(std::move(counts.value()));
    // A grid that cannot be made gets the same refusal as one with too many rows, before any axis
    // is filled.
    if (!grid || grid->row_count() > limit.most_rows) return Refusal{std::string(limit.refusal)};

    std::vector<std::vector<float>> axes(plan_inputs.size());
    std::vector<GroupSizes> sizes;
    for (std::size_t i = 0; i < plan_inputs.size(); ++i) {
        if (groups.by_total() && i == n1_input) {
            Checked<std::vector<GroupSizes>> pairs = group_axis(*groups.totals, groups.shares);
            if (!pairs.ok()) return pairs.refusal();
            sizes = std::move(pairs.value());
            // The zeros are never given out as sizes; the length is what counts, as axis_size
            // reports it as the number of pairs.
            axes[i].resize(sizes.size());
        } else if (groups.by_total() && i == n2_input) {
            axes[i].push_back(0.0f);
        } else {
            Checked<std::vector<float>> values = axis_values(texts, i);
            if (!values.ok()) return values.refusal();
            axes[i] = std::move(values.value());
        }
    }
    return InputGrid(std::move(axes), std::move(sizes), std::move(*grid), groups.by_total());
}

PlanPoint InputGrid::row(std::size_t index) const { return row_at(place(index)); }

float InputGrid::value_of(std::size_t input, std::size_t k) const {
    // Exact: group sizes are below 2^24.
    if (by_total_ && input == n1_input) return static_cast<float>(groups_[k].n1);
    if (by_total_ && input == n2_input) return static_cast<float>(groups_[k].n2);
    return axes_[input][k];
}

PlanPoint InputGrid::row_at(const Place& at) const {
    PlanPoint inputs;
    for (std::size_t i = 0; i < plan_inputs.size(); ++i)
        inputs.*plan_inputs[i].field = axes_[i][at[i]];
    // Runs after the loop because with_groups has to overwrite the placeholder zeros just copied
    // into both group fields.
    return by_total_ ? with_groups(inputs, groups_[at[n1_input]]) : inputs;
}

}  // namespace tarnek::planner
