#include "planner/output/window_lines.h"

#include "console/number_text.h"
#include "planner/inputs/plan_inputs.h"

namespace tarnek::planner {
namespace {

class WindowLinesFormat final : public RowFormat {
public:
    explicit WindowLinesFormat(bool name_inputs) : name_inputs_(name_inputs) {}

    void append_row(std::string& out, std::span<const Cell> row) const override {
        if (name_inputs_) {
            for (std::size_t i = 0; i < plan_inputs.size(); ++i) {
                out += i == 0 ? "" : ", ";
                out += plan_inputs[i].column;
                out += format_single(std::get<float>(row[i]));
            }
            out += '\n';
        }
        const std::size_t results = plan_inputs.size();
        out +=
            window_result_lines({std::get<float>(row[results]), std::get<float>(row[results + 1]),
                                 std::get<float>(row[results + 2])});
    }

private:
    bool name_inputs_;
};

}  // namespace

std::string window_result_lines(const PowerEstimate& estimate) {
    // Each number item is the number text and one space, as the window prints it.
    return "                *** Estimated Power =" + format_single(estimate.power) + " ***\n" +
           "                *** 95% CI =" + format_single(estimate.lower) + " to" +
           format_single(estimate.upper) + " ***\n";
}

std::unique_ptr<RowFormat> make_window_lines_format(bool name_inputs) {
    return std::make_unique<WindowLinesFormat>(name_inputs);
}

}  // namespace tarnek::planner
