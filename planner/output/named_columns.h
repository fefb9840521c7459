// A row's cells found by their column's name, for the row formats that read
// a few columns of a layout a file may widen with columns of its own.
#pragma once

#include <algorithm>
#include <span>
#include <string_view>
#include <variant>
#include <vector>

#include "planner/output/row_format.h"

namespace tarnek::planner {

class NamedColumns {
public:
    explicit NamedColumns(std::span<const std::string_view> columns)
        : columns_(columns.begin(), columns.end()) {}

    // The column's place; the number of columns where there is none.
    std::size_t at(std::string_view name) const {
        return static_cast<std::size_t>(std::find(columns_.begin(), columns_.end(), name) -
                                        columns_.begin());
    }
    float number(std::span<const Cell> row, std::string_view name) const {
        return std::get<float>(row[at(name)]);
    }
    std::string_view word(std::span<const Cell> row, std::string_view name) const {
        return std::get<std::string_view>(row[at(name)]);
    }
    // A row of a file that failed: its error column is not empty.
    bool failed(std::span<const Cell> row) const {
        return at("error") < row.size() && !word(row, "error").empty();
    }

private:
    std::vector<std::string_view> columns_;
};

}  // namespace tarnek::planner
