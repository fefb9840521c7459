/*
 * Writes an estimate row as lines of text, finding its cells by column name through NamedColumns.
 * A row takes one of three courses: a failed row is its error line alone, a model-only row stops
 * after the result lines, and a full row goes on to the design and note lines.
 */
#include "planner/output/window_lines.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "console/number_text.h"
#include "estimator/results/result_lines.h"
#include "planner/inputs/plan_inputs.h"
#include "planner/output/named_columns.h"
#include "planner/output/point_result.h"

namespace tarnek::planner {
namespace {

class WindowLinesFormat final : public RowFormat {
public:
    WindowLinesFormat(std::span<const std::string_view> columns, bool name_inputs, ColumnSet set)
        : name_inputs_(name_inputs), set_(set), columns_(columns) {}

    void append_row(std::string& out, std::span<const Cell> row) const override {
        if (columns_.failed(row)) {
            out += "Error: ";
            out += columns_.word(row, "error");
            out += '\n';
            return;
        }
        if (name_inputs_) {
            // The inputs only: columns carried from a file are not shown here.
            const std::vector<std::string_view> inputs = estimate_columns(set_);
            // The loop has no other bound: estimate_columns must list the inputs first and then
            // "power" for either set.
            for (std::size_t i = 0; inputs[i] != "power"; ++i) {
                out += i == 0 ? "" : ", ";
                out += inputs[i];
                const Cell& cell = row[columns_.at(inputs[i])];
                // A cell that isn't a single must be a word here; std::get throws on a whole
                // number.
                if (const float* value = std::get_if<float>(&cell))
                    out += format_single(*value);
                else {
                    // A word needs its own space after the column name; a number's text is
                    // appended as format_single gives it.
                    out += ' ';
                    out += std::get<std::string_view>(cell);
                }
            }
            out += '\n';
        }
        out += result_lines_text({columns_.number(row, "power"), columns_.number(row, "lower"),
                                  columns_.number(row, "upper")});
        // This set's rows end here, before the design and note columns are looked up.
        if (set_ == ColumnSet::model_only) return;
        const PlanPoint point = point_of_cells(row, set_);
        out += design_power_line(point, columns_.number(row, "design_power"),
                                 columns_.word(row, "design_note"));
        out += size_warning_line(point, columns_.number(row, "size"));
        out += model_note_line(columns_.word(row, "model_note"));
    }

private:
    bool name_inputs_;
    ColumnSet set_;
    NamedColumns columns_;
};

}  // namespace

std::unique_ptr<RowFormat> make_window_lines_format(std::span<const std::string_view> columns,
                                                    bool name_inputs, ColumnSet set) {
    return std::make_unique<WindowLinesFormat>(columns, name_inputs, set);
}

}  // namespace tarnek::planner
