/*
 * Writes the power analysis as a paragraph of prose, from a point and its results. methods_report
 * joins the sentences in a fixed order: design, test, planning, exact power, simulation, fitted
 * model; the planning and simulation sentences appear only when their data are given. ReportFormat
 * feeds it from table rows, rebuilding the point and result by column name. The number helpers
 * share one style, plain decimals without a zero before the point.
 */
#include "planner/output/methods_report.h"

#include <charconv>
#include <cmath>

#include <algorithm>
#include <vector>

#include "design/proportion_interval.h"
#include "planner/output/estimate_cells.h"
#include "planner/output/named_columns.h"

#ifndef TARNEK_VERSION
#error "TARNEK_VERSION comes from the CMake project version"
#endif

namespace tarnek::planner {
namespace {

// Drops the zero before the decimal point but keeps a minus sign: "0.8012" becomes ".8012" and
// "-0.2041" becomes "-.2041". Texts such as "0", "12.5" or "nan" pass unchanged.
std::string with_sign_kept(std::string text) {
    if (text.rfind("0.", 0) == 0) return text.substr(1);
    if (text.rfind("-0.", 0) == 0) {
        text.erase(1, 1);
        return text;
    }
    return text;
}

// Four decimals for a probability, in plain text (".8012").
std::string probability(double value) { return four_decimals(value); }

// Does not round: 64 gives "64", but a value with a fraction would keep it.
std::string whole(float value) { return plain_decimal(value); }

// Four significant digits in plain decimals (an effect size: "-.2041", ".01053").
std::string significant(double value) {
    // Zero has no finite logarithm, and an infinite or NaN one cannot be converted to an int, so
    // these values leave before the digits are counted.
    if (value == 0.0 || !std::isfinite(value)) return plain_decimal(static_cast<float>(value));
    // For .01053 the logarithm's floor is -2, which gives 3 + 2 = 5 decimals. From 1000 up no
    // decimals are left and the whole part is written in full, so 12345 keeps five digits.
    const int decimals =
        std::max(0, 3 - static_cast<int>(std::floor(std::log10(std::fabs(value)))));
    char text[64];
    const auto written =
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    return with_sign_kept(std::string(text, written.ptr));
}

// Gives a fragment that follows "The moderator test is" and has no final period. The choices are
// stored as floats: `sided` 1 is one-sided and `test` 1 is Welch, while other values take the
// second wording.
std::string test_sentence(const PlanPoint& p) {
    const std::string sides = p.sided == 1.0f
                                  ? "one-sided in the direction of the expected slope difference"
                                  : "two-sided";
    if (p.test == 1.0f)
        return "the Welch test of the difference of the two within-group slopes (each group's own "
               "error variance, Welch-Satterthwaite degrees of freedom), " +
               sides + ", at alpha = " + plain_decimal(p.alpha);
    return "the t test of the X-by-Z interaction coefficient in the least-squares regression of "
           "Y on X, Z and X-by-Z (N - 4 degrees of freedom), " +
           sides + ", at alpha = " + plain_decimal(p.alpha);
}

std::string design_sentences(const PlanPoint& p) {
    const float n = p.n_group1 + p.n_group2;
    std::string text =
        "The planned study compares two groups (Z = 0, 1) of n1 = " + whole(p.n_group1) +
        " and n2 = " + whole(p.n_group2) + " cases (N = " + whole(n) +
        "). Within group 1 the correlation of X and Y is " + plain_decimal(p.r_xy_group1) +
        ", within group 2 " + plain_decimal(p.r_xy_group2) + "; X correlates " +
        plain_decimal(p.r_xz) + " with group membership in the sample. X has SD " +
        plain_decimal(p.sd_x_sample) + " in the sample and " + plain_decimal(p.sd_x_population) +
        " in the population";
    // Only a sample SD strictly below the population's counts as restriction: .7 against 1 does, 1
    // against 1 does not.
    text += p.sd_x_sample < p.sd_x_population
                ? " (direct range restriction on X in the complete sample)"
                : " (no range restriction)";
    text += "; Y has SD " + plain_decimal(p.sdy1) + " within group 1 and " + plain_decimal(p.sdy2) +
            " within group 2";
    // A reliability of 1 means no measurement error, so the clause is left out when both are 1;
    // when either differs, both are given.
    if (p.rel_x != 1.0f || p.rel_y != 1.0f)
        text += ", and X and Y are measured with reliabilities " + plain_decimal(p.rel_x) +
                " and " + plain_decimal(p.rel_y) +
                " (the correlations are those of the true scores)";
    // The leading period ends the sentence that the clauses above have kept open, whether or not
    // the reliabilities were added.
    text +=
        ". The power analysis assumes that X is normal within each group before "
        "selection, that Y depends linearly on X within each group with normal errors, and "
        "that the group sizes are fixed.";
    return text;
}

// Turns each table row into a paragraph. `columns_` finds cells by name, so the table's columns
// may stand in another order, while `inputs_` holds the order point_of_cells expects. Despite its
// name, `inputs_` holds the result columns too.
class ReportFormat final : public RowFormat {
public:
    explicit ReportFormat(std::span<const std::string_view> columns)
        : columns_(columns), inputs_(estimate_columns()) {}

    void append_row(std::string& out, std::span<const Cell> row) const override {
        // A row of a file that failed is told on stderr; it has no paragraph.
        if (columns_.failed(row)) return;
        PointResult result;
        // The values fill the estimate by position, so power, lower and upper must keep this
        // order.
        result.model = {columns_.number(row, "power"), columns_.number(row, "lower"),
                        columns_.number(row, "upper")};
        result.design_power = columns_.number(row, "design_power");
        result.size = columns_.number(row, "size");
        result.slope_difference = columns_.number(row, "slope_difference");
        result.f2 = columns_.number(row, "f2");
        result.model_note = columns_.word(row, "model_note");
        result.design_note = columns_.word(row, "design_note");
        // The estimate's cells in their own order, whatever a file carried.
        std::vector<Cell> cells;
        // Each of these columns must be present in the row. The result cells at the end are not
        // read by point_of_cells, which stops after the inputs.
        for (const std::string_view name : inputs_) cells.push_back(row[columns_.at(name)]);
        out += "\n";  // dropped before the first paragraph
        // A row carries no planned N, so the paragraph does not say how the sample size was
        // chosen.
        out += methods_report(point_of_cells(cells), result, std::nullopt);
    }
    // The length of the newline that append_row puts before each paragraph; the two must change
    // together.
    std::size_t leading_separator() const override { return 1; }

private:
    NamedColumns columns_;
    std::vector<std::string_view> inputs_;
};

}  // namespace

std::unique_ptr<RowFormat> make_report_format(std::span<const std::string_view> columns) {
    return std::make_unique<ReportFormat>(columns);
}

// Writes the fewest digits that read back as the same float, without an exponent. Keeping the
// argument a float matters: .05 comes out as ".05", whereas the same value widened to double would
// show digits of rounding error. No float needs as many as 64 characters in this form.
std::string plain_decimal(float value) {
    char text[64];
    const auto written = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
    return with_sign_kept(std::string(text, written.ptr));
}

std::string methods_report(const PlanPoint& point, const PointResult& result,
                           const std::optional<PlannedN>& planned,
                           const std::optional<design::SimulationCounts>& simulated,
                           std::uint64_t seed) {
    std::string text = "Power analysis. " + design_sentences(point) + " The moderator test is " +
                       test_sentence(point) + ". ";
    if (planned) {
        const std::string target = plain_decimal(planned->target);
        text += "The sample size was planned ";
        // Any word but "design" and "estimate" is reported as planning by the lower bound.
        if (planned->by == "design")
            text +=
                "as the smallest total N at which the exact power of this test reaches " + target;
        else if (planned->by == "estimate")
            text += "as the smallest total N at which TARNEK's fitted estimate reaches " + target;
        else
            text +=
                "as the smallest total N at which the lower bound of TARNEK's fitted 95% "
                "interval reaches " +
                target;
        // By the printed rule, a share of .5 at N = 101 gives n1 = floor(51) = 51 and leaves 50
        // for group 2.
        text += ", with group 1's share " + planned->share1 + " (n1 = floor(share x N + 1/2)). ";
    }
    // The note decides, not the power: when it is set, the exact power, size and effect sizes are
    // all left out.
    if (!result.design_note.empty()) {
        text += "The exact power of the design is undefined for these inputs (" +
                result.design_note + "). ";
    } else {
        text += "At N = " + whole(point.n_group1 + point.n_group2) +
                " the exact power of the test for this design is " +
                probability(result.design_power);
        // NaN marks a figure that is not available, and its clause is dropped. The slope
        // difference has no test of its own; it appears only together with f-squared.
        if (!std::isnan(result.size))
            text += "; its real rejection rate with equal slopes (its size) is " +
                    probability(result.size);
        if (!std::isnan(result.f2))
            text += "; the slope difference is " + significant(result.slope_difference) +
                    " and Cohen's f-squared of the interaction is " + significant(result.f2);
        text += ". ";
    }
    if (simulated) {
        // The share and its interval are worked out here from the two counts. The seed is used
        // only in this sentence, so its value does not matter without a simulation.
        const design::ProportionInterval interval =
            design::wilson_interval(simulated->rejections, simulated->replications);
        text += "A Monte Carlo simulation of the design with " +
                std::to_string(simulated->replications) + " replications (seed " +
                std::to_string(seed) + ") rejected in a share of " +
                probability(interval.estimate) + " of them (95% Wilson interval " +
                probability(interval.lower) + " to " + probability(interval.upper) + "). ";
    }
    // This sentence is written even when the design's exact power is undefined.
    text +=
        "TARNEK's fitted closed-form model, which has no significance level, estimates the "
        "power at " +
        probability(result.model.power) + " (95% interval " + probability(result.model.lower) +
        " to " + probability(result.model.upper) + ")";
    // The note must read as a clause after "at this design"; an empty one adds no caution.
    if (!result.model_note.empty())
        text += "; at this design " + result.model_note + ", so it is not to be relied on";
    // The version is joined as an adjacent literal, so the macro must expand to a quoted string.
    // The final newline, with the one append_row puts first, leaves a blank line between
    // paragraphs.
    text += ". Computed with TARNEK " TARNEK_VERSION " (tarnek-plan).\n";
    return text;
}

}  // namespace tarnek::planner
