/*
 * Turns a point's flags, powers and test size into the words and lines of the text report.
 * design_power_line returns a line in both of its cases, while size_warning_line and
 * model_note_line return an empty string when there is nothing to say. Powers and the real size go
 * through four_decimals, levels and their limits through number_text.
 */
#include "planner/output/point_result.h"

#include <charconv>
#include <cmath>

#include "planner/output/row_format.h"

namespace tarnek::planner {

std::string model_note_text(const ModelFlags& flags) {
    std::string note;
    const auto add = [&note](bool holds, const char* words) {
        if (!holds) return;
        if (!note.empty()) note += "; ";
        note += words;
    };
    add(flags.no_estimate, "no estimate: the model gives NaN at these inputs");
    add(flags.falls, "the estimate falls as N grows");
    add(flags.inverted, "its interval is inverted");
    add(flags.leaves_out, "its interval leaves out the estimate");
    add(flags.far_from_design, "it differs from the design's power by more than .1");
    return note;
}

std::string four_decimals(double power) {
    // NaN has to go first: it fails each comparison below and would reach to_chars.
    if (std::isnan(power)) return "NA";
    if (power == 0.0) return "0";
    if (power == 1.0) return "1";
    if (power < 0.00005) return "<.0001";
    if (power >= 0.99995) return ">.9999";
    char text[16];
    // Only powers from .00005 up to just under .99995 get here, so the text begins with a single 0
    // before the point: 0.80123 is written "0.8012" and returned as ".8012".
    const auto written =
        std::to_chars(text, text + sizeof text, power, std::chars_format::fixed, 4);
    return std::string(text + 1, written.ptr);  // without the leading 0
}

namespace {

std::string test_words(const PlanPoint& point) {
    return point.test == 1.0f ? "Welch test" : "t test";
}

}  // namespace

std::string design_power_line(const PlanPoint& point, float design_power,
                              std::string_view design_note) {
    if (!design_note.empty())
        return "Design power: none, the design is undefined: " + std::string(design_note) + "\n";
    return "Design power (" + test_words(point) + ", " +
           (point.sided == 1.0f ? "one-sided" : "two-sided") + ", alpha " +
           number_text(point.alpha) + "): " + four_decimals(design_power) + "\n";
}

// With alpha .05 nothing is said for sizes from about .025 to .075; an undefined size (NaN) gives
// no warning either.
std::string size_warning_line(const PlanPoint& point, float size) {
    // In single, as the level was read.
    if (std::isnan(size) || (size >= point.alpha / 2.0f && size <= 1.5f * point.alpha)) return {};
    std::string line = "Warning: the " + test_words(point) + "'s real size here is " +
                       four_decimals(size) + ", outside [" + number_text(point.alpha / 2.0f) +
                       ", " + number_text(1.5f * point.alpha) + "]";
    if (point.test != 1.0f) line += "; --test welch allows for unequal error variances";
    return line + ".\n";
}

std::string model_note_line(std::string_view model_note) {
    if (model_note.empty()) return {};
    return "Model note: " + std::string(model_note) + ".\n";
}

}  // namespace tarnek::planner
