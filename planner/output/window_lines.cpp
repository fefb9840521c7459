#include "planner/output/window_lines.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "console/number_text.h"
#include "estimator/results/result_lines.h"
#include "planner/inputs/plan_inputs.h"
#include "planner/output/point_result.h"

namespace tarnek::planner {
namespace {

class WindowLinesFormat final : public RowFormat {
public:
    WindowLinesFormat(std::span<const std::string_view> columns, bool name_inputs, ColumnSet set)
        : name_inputs_(name_inputs), set_(set), columns_(columns.begin(), columns.end()) {}

    void append_row(std::string& out, std::span<const Cell> row) const override {
        if (at("error") < row.size() && !word(row, "error").empty()) {
            out += "Error: ";
            out += word(row, "error");
            out += '\n';
            return;
        }
        if (name_inputs_) {
            // The inputs only: columns carried from a file are not shown here.
            const std::vector<std::string_view> inputs = estimate_columns(set_);
            for (std::size_t i = 0; inputs[i] != "power"; ++i) {
                out += i == 0 ? "" : ", ";
                out += inputs[i];
                const Cell& cell = row[at(inputs[i])];
                if (const float* value = std::get_if<float>(&cell))
                    out += format_single(*value);
                else {
                    out += ' ';
                    out += std::get<std::string_view>(cell);
                }
            }
            out += '\n';
        }
        out +=
            result_lines_text({number(row, "power"), number(row, "lower"), number(row, "upper")});
        if (set_ == ColumnSet::model_only) return;
        const PlanPoint point = point_of_cells(row, set_);
        out += design_power_line(point, number(row, "design_power"), word(row, "design_note"));
        out += size_warning_line(point, number(row, "size"));
        out += model_note_line(word(row, "model_note"));
    }

private:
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

    bool name_inputs_;
    ColumnSet set_;
    std::vector<std::string_view> columns_;
};

}  // namespace

std::unique_ptr<RowFormat> make_window_lines_format(std::span<const std::string_view> columns,
                                                    bool name_inputs, ColumnSet set) {
    return std::make_unique<WindowLinesFormat>(columns, name_inputs, set);
}

}  // namespace tarnek::planner
