/*
 * Keeps two parallel lists, the output's column names and the slots that say where each cell comes
 * from. The constructors fill both in step, and assemble then walks the slots to build a row in
 * column order.
 */
#include "planner/output/row_layout.h"

#include <algorithm>
#include <limits>

namespace tarnek::planner {

RowLayout::RowLayout(std::vector<std::string_view> verb_columns)
    : columns_(std::move(verb_columns)) {
    for (std::size_t i = 0; i < columns_.size(); ++i) slots_.push_back({Slot::From::verb, i});
    // Sized before the file's columns and error are added, as assemble indexes it by verb slot.
    failed_.assign(columns_.size(), std::numeric_limits<float>::quiet_NaN());
}

RowLayout::RowLayout(std::vector<std::string_view> verb_columns, std::vector<std::string> header,
                     std::span<const std::size_t> carried)
    : RowLayout(std::move(verb_columns)) {
    // Set before the loop, as the carried names in columns_ view these strings.
    header_ = std::move(header);
    // In the file's order, each at its own column number where the row is
    // that long by then, else at the end.
    for (const std::size_t c : carried) {
        // With two verb columns, carried column 0 goes in front and carried column 5 to position
        // 3, the end.
        const std::size_t at = std::min(c, slots_.size());
        slots_.insert(slots_.begin() + static_cast<std::ptrdiff_t>(at), {Slot::From::file, c});
        columns_.insert(columns_.begin() + static_cast<std::ptrdiff_t>(at), header_[c]);
    }
    slots_.push_back({Slot::From::error, 0});
    columns_.emplace_back("error");
}

void RowLayout::assemble(std::vector<Cell>& out, std::span<const Cell> verb_cells,
                         const CsvRow* row, std::string_view error) const {
    out.clear();
    for (const Slot& slot : slots_) {
        switch (slot.from) {
            case Slot::From::verb:
                out.push_back(verb_cells[slot.index]);
                break;
            case Slot::From::file:
                // A field missing from a short row, or a null row, gives an empty word.
                out.emplace_back(row != nullptr && slot.index < row->fields.size()
                                     ? std::string_view(row->fields[slot.index])
                                     : std::string_view());
                break;
            case Slot::From::error:
                out.emplace_back(error);
                break;
        }
    }
}

}  // namespace tarnek::planner
