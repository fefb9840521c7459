// The output forms every verb shares: CSV with a header, JSON (an array of
// objects with the same keys), a markdown table, and aligned text columns.
// CSV and JSON write each single as the shortest decimal that reads back to
// the same bits (NaN as NA and null); text and markdown write the window's
// number text (markdown in plain decimals). Nothing here depends on the locale.
//
// A format writes one row at a time into a caller's buffer and keeps no
// state between rows, so rows can be formatted on several threads at once.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "planner/inputs/checked.h"

namespace tarnek::planner {

enum class OutputFormat { text, csv, json, markdown };

// The format named by --format; refused for any other name.
Checked<OutputFormat> read_output_format(std::string_view name);

// A cell: a single-precision value, a whole number, or a word. A word's
// characters must outlive the formatting of its row.
using Cell = std::variant<float, std::int64_t, std::string_view>;

class RowFormat {
public:
    virtual ~RowFormat() = default;
    // Text before the first row (a header) and after the last one.
    virtual std::string begin() const { return {}; }
    virtual std::string end(std::size_t row_count) const;
    virtual void append_row(std::string& out, std::span<const Cell> row) const = 0;
    // Rows that start with a separator (JSON's ","): the writer drops it
    // before the first row, which lets rows be formatted apart from each other.
    virtual std::size_t leading_separator() const { return 0; }
};

// The column names are also the CSV header and the JSON keys.
std::unique_ptr<RowFormat> make_row_format(OutputFormat format,
                                           std::vector<std::string_view> columns);

// The shortest decimal that reads back to the same single, in a form
// TARNEK's prompt takes, so that an output can be read in again: "0.3",
// "1e-5" (no leading zero in the exponent), "123456789e-9" (nine significant
// digits without a point, since the prompt takes at most eight with one).
void append_shortest(std::string& out, float value);

// A single as a CSV cell: the shortest decimal, NaN as NA, infinities as Inf
// and -Inf.
void append_csv_number(std::string& out, float value);

// The window's number text written out in plain decimals, for documents:
// ".06465056" for 6.465056E-02; NAN and the like stay as they are.
std::string plain_number_text(float value);

// The window's number text without its sign space, for cells and sentences.
std::string number_text(float value);

}  // namespace tarnek::planner
