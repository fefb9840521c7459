#include "planner/output/window_lines.h"

#include <algorithm>
#include <array>

#include "console/number_text.h"
#include "planner/inputs/plan_inputs.h"

namespace tarnek::planner {
namespace {

class WindowLinesFormat final : public RowFormat {
public:
    WindowLinesFormat(std::span<const std::string_view> columns, bool name_inputs)
        : name_inputs_(name_inputs) {
        // Cells are found by their column's name: other columns (carried
        // from a file) are not shown here.
        const auto at = [&](std::string_view name) {
            return static_cast<std::size_t>(std::find(columns.begin(), columns.end(), name) -
                                            columns.begin());
        };
        for (std::size_t i = 0; i < plan_inputs.size(); ++i) inputs_[i] = at(plan_inputs[i].column);
        results_ = {at("power"), at("lower"), at("upper")};
        error_ = at("error");
    }

    void append_row(std::string& out, std::span<const Cell> row) const override {
        if (error_ < row.size() && !std::get<std::string_view>(row[error_]).empty()) {
            out += "Error: ";
            out += std::get<std::string_view>(row[error_]);
            out += '\n';
            return;
        }
        if (name_inputs_) {
            for (std::size_t i = 0; i < plan_inputs.size(); ++i) {
                out += i == 0 ? "" : ", ";
                out += plan_inputs[i].column;
                out += format_single(std::get<float>(row[inputs_[i]]));
            }
            out += '\n';
        }
        out += window_result_lines({std::get<float>(row[results_[0]]),
                                    std::get<float>(row[results_[1]]),
                                    std::get<float>(row[results_[2]])});
    }

private:
    bool name_inputs_;
    std::array<std::size_t, plan_inputs.size()> inputs_{};
    std::array<std::size_t, 3> results_{};
    std::size_t error_ = 0;  // past the end: no error column
};

}  // namespace

std::string window_result_lines(const PowerEstimate& estimate) {
    // Each number item is the number text and one space, as the window prints it.
    return "                *** Estimated Power =" + format_single(estimate.power) + " ***\n" +
           "                *** 95% CI =" + format_single(estimate.lower) + " to" +
           format_single(estimate.upper) + " ***\n";
}

std::unique_ptr<RowFormat> make_window_lines_format(std::span<const std::string_view> columns,
                                                    bool name_inputs) {
    return std::make_unique<WindowLinesFormat>(columns, name_inputs);
}

}  // namespace tarnek::planner
