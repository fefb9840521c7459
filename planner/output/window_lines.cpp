#include "planner/output/window_lines.h"

#include "console/number_text.h"
#include "estimator/results/result_lines.h"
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
        out += result_lines_text({std::get<float>(row[results]), std::get<float>(row[results + 1]),
                                  std::get<float>(row[results + 2])});
    }

private:
    bool name_inputs_;
};

}  // namespace

std::unique_ptr<RowFormat> make_window_lines_format(bool name_inputs) {
    return std::make_unique<WindowLinesFormat>(name_inputs);
}

}  // namespace tarnek::planner
