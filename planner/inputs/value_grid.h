// Every combination of several options' values, numbered in option order with
// the last option varying fastest, so that row i is found without listing the
// rows before it (rows are computed in chunks on several threads).
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

namespace tarnek::planner {

class ValueGrid {
public:
    // One axis per option, with its number of values (at least 1). Nothing
    // when there would be more than 2^40 rows.
    static std::optional<ValueGrid> make(std::vector<std::size_t> axis_sizes);

    std::size_t row_count() const { return row_count_; }

    // Row `index`'s value index on each axis, into `out` (one per axis).
    void locate(std::size_t index, std::span<std::size_t> out) const;

    // The next row's indexes from this row's, as an odometer turns: the last
    // axis first, a carry into the one before when it wraps.
    void advance(std::span<std::size_t> at) const {
        for (std::size_t axis = sizes_.size(); axis-- > 0;) {
            if (++at[axis] < sizes_[axis]) return;
            at[axis] = 0;
        }
    }

private:
    std::vector<std::size_t> sizes_;
    std::size_t row_count_ = 1;
};

}  // namespace tarnek::planner
