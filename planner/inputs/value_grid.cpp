/*
 * Counts the combinations of the axes and decodes a row number into one index per axis, as
 * mixed-radix digits.
 */
#include "planner/inputs/value_grid.h"

#include <cassert>

namespace tarnek::planner {

namespace {
constexpr std::size_t max_rows = std::size_t{1} << 40;
}

std::optional<ValueGrid> ValueGrid::make(std::vector<std::size_t> axis_sizes) {
    ValueGrid grid;
    for (const std::size_t size : axis_sizes) {
        assert(size > 0);
        // Divides before multiplying, so the product cannot overflow.
        if (grid.row_count_ > max_rows / size) return std::nullopt;
        grid.row_count_ *= size;
    }
    grid.sizes_ = std::move(axis_sizes);
    return grid;
}

void ValueGrid::locate(std::size_t index, std::span<std::size_t> out) const {
    assert(out.size() == sizes_.size() && index < row_count_);
    for (std::size_t axis = sizes_.size(); axis-- > 0;) {
        // Sizes 3 and 4, row 7: 7 % 4 = 3, then 7 / 4 = 1, giving (1, 3).
        out[axis] = index % sizes_[axis];
        index /= sizes_[axis];
    }
}

}  // namespace tarnek::planner
