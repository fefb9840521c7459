// The columns of a run's rows, in one place: the verb's own columns and, for
// rows of a --from file, the file's carried columns (an id, a label) at the
// column numbers they have in the file, and `error` last: empty when the row
// was computed, else why not (its results are then NA). Every input row gives
// one output row, so results join back to their inputs by position.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "planner/inputs/csv_input.h"
#include "planner/output/row_format.h"

namespace tarnek::planner {

class RowLayout {
public:
    // Rows from the command line: the verb's columns only.
    explicit RowLayout(std::vector<std::string_view> verb_columns);

    // Rows of a file with this header, carrying the columns numbered `carried`.
    RowLayout(std::vector<std::string_view> verb_columns, std::vector<std::string> header,
              std::span<const std::size_t> carried);

    const std::vector<std::string_view>& columns() const { return columns_; }

    // The output row: the verb's cells, the carried fields of `row` in their
    // places and `error` last (for file rows). The cells refer to `row` and
    // `error`, which must outlive their formatting.
    void assemble(std::vector<Cell>& out, std::span<const Cell> verb_cells, const CsvRow* row,
                  std::string_view error) const;

    // The verb's cells of a row that failed: NA in every column.
    std::span<const Cell> failed_cells() const { return failed_; }

private:
    // Where each output column's cell comes from.
    struct Slot {
        enum class From { verb, file, error } from;
        std::size_t index;  // the verb's cell, or the file's column
    };
    std::vector<std::string> header_;
    std::vector<std::string_view> columns_;
    std::vector<Slot> slots_;
    std::vector<Cell> failed_;
};

}  // namespace tarnek::planner
