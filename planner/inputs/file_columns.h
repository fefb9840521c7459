// Where each input of a --from row comes from: its column, or one value for
// every row (from its option, or its default); and which of the file's
// columns are carried through to the output unread.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "estimator/model/power_model.h"
#include "planner/inputs/checked.h"
#include "planner/inputs/csv_input.h"
#include "planner/inputs/input_texts.h"
#include "planner/inputs/plan_inputs.h"
#include "planner/inputs/typed_value.h"

namespace tarnek::planner {

class FileColumns {
public:
    // `extra` are further columns the verb reads; columns that our own
    // outputs write may stand in the file without being read, so an output
    // file can be read back in. Any other column (an id, a label) is carried
    // through to the output. `skip` leaves out inputs the verb computes itself.
    static Checked<FileColumns> make(const CsvReader& file, const InputTexts& texts,
                                     std::span<const std::string_view> extra,
                                     std::span<const std::size_t> skip = {});

    std::optional<std::size_t> column(std::string_view name) const;

    // The row's text of a column, or nothing when the file lacks it.
    std::optional<std::string_view> text(const CsvRow& row, std::string_view name) const;

    // The seven inputs of a row; a refusal names the line and the column.
    Checked<PlanPoint> inputs(const CsvRow& row) const;

    // Prefix for a row's messages: "FILE:LINE: ".
    std::string where(const CsvRow& row) const;

    const std::vector<std::string>& header() const { return header_; }

    // The file's columns carried through, by their numbers in the file.
    const std::vector<std::size_t>& carried() const { return carried_; }

private:
    std::string file_;
    std::vector<std::string> header_;
    std::vector<std::size_t> carried_;
    std::array<std::optional<std::size_t>, plan_inputs.size()> input_columns_{};
    std::array<TypedValue, plan_inputs.size()> fixed_{};
};

}  // namespace tarnek::planner
