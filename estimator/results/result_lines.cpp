/*
 * Formats an estimate as two lines of text, each built first as a list of fields and then joined,
 * so the same fields can also be placed one at a time.
 */
#include "estimator/results/result_lines.h"

#include "console/number_text.h"

namespace tarnek {
namespace {

std::string number_field(float value) { return format_single(value) + " "; }

std::string joined_line(const std::vector<std::string>& fields) {
    // No separator is added between fields, so the space before "to" or "***" is the one
    // number_field appends.
    std::string line;
    for (const std::string& field : fields) line += field;
    return line + "\n";
}

}  // namespace

std::vector<std::string> power_line_fields(const PowerEstimate& estimate) {
    return {"                *** Estimated Power =", number_field(estimate.power), "***"};
}

std::vector<std::string> interval_line_fields(const PowerEstimate& estimate) {
    return {"                *** 95% CI =", number_field(estimate.lower), "to",
            number_field(estimate.upper), "***"};
}

std::string result_lines_text(const PowerEstimate& estimate) {
    return joined_line(power_line_fields(estimate)) + joined_line(interval_line_fields(estimate));
}

}  // namespace tarnek
