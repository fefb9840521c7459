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
    WindowLinesFormat(bool name_inputs, ColumnSet set)
        : name_inputs_(name_inputs), set_(set), columns_(estimate_columns(set)) {}

    void append_row(std::string& out, std::span<const Cell> row) const override {
        const std::size_t results = at("power");
        if (name_inputs_) {
            for (std::size_t i = 0; i < results; ++i) {
                out += i == 0 ? "" : ", ";
                out += columns_[i];
                if (const float* value = std::get_if<float>(&row[i]))
                    out += format_single(*value);
                else
                    out += " " + std::string(std::get<std::string_view>(row[i]));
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

std::unique_ptr<RowFormat> make_window_lines_format(bool name_inputs, ColumnSet set) {
    return std::make_unique<WindowLinesFormat>(name_inputs, set);
}

}  // namespace tarnek::planner
