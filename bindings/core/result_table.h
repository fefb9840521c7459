// The rows a planner verb computes, gathered column by column for a data
// frame: each column keeps the kind a data frame should show it as, with
// missing values where the planner writes NA.
//
// The cells come from the planner's own row functions, so a column the
// planner adds reaches R and Python without a change here; only a column of
// yes/no words, which a data frame shows as logical, is named in the .cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "planner/output/row_format.h"

namespace tarnek::bindings {

enum class ColumnKind {
    number,  // a single, widened exactly to double; NaN where missing
    whole,   // a whole number (n, reps, seed)
    text,    // a word (by)
    yes_no,  // a yes/no word (monotone), shown as logical
};

struct ResultColumn {
    std::string name;
    ColumnKind kind = ColumnKind::number;
    std::vector<double> numbers;       // number
    std::vector<std::int64_t> wholes;  // whole
    std::vector<std::string> texts;    // text
    std::vector<signed char> flags;    // yes_no: 1 yes, 0 no
    std::vector<bool> present;         // whole, text, yes_no: false where missing

    std::size_t size() const {
        return kind == ColumnKind::number ? numbers.size() : present.size();
    }
};

class ResultTable {
public:
    explicit ResultTable(std::span<const std::string_view> names);

    // One row of cells, in the order of the names.
    void add_row(std::span<const planner::Cell> cells);

    std::size_t row_count() const { return rows_; }
    const std::vector<ResultColumn>& columns() const { return columns_; }

private:
    std::vector<ResultColumn> columns_;
    std::size_t rows_ = 0;
};

}  // namespace tarnek::bindings
