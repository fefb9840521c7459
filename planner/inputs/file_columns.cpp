/*
 * Settles once, from a file's header and the command line, where each plan input comes from, then
 * builds a PlanPoint from each row. make sorts the header's columns into inputs, columns known but
 * not mapped, and columns carried through, and reads one fixed value for each input that has no
 * column. inputs then takes each value from the row or from the fixed ones. The header is copied,
 * so later calls do not need the reader.
 */
#include "planner/inputs/file_columns.h"

#include <algorithm>

namespace tarnek::planner {
namespace {

// Columns that our own outputs write and that a --from file may therefore
// carry without their being inputs.
constexpr auto output_columns = std::to_array<std::string_view>(
    {"power", "lower", "upper", "design_power", "model_note", "design_note", "target", "by",
     "share1", "n", "max_n", "monotone", "power_before", "lower_before", "design_power_before",
     "error"});

bool contains(std::span<const std::size_t> list, std::size_t value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace

Checked<FileColumns> FileColumns::make(const CsvReader& file, const InputTexts& texts,
                                       std::span<const std::string_view> extra,
                                       std::span<const std::size_t> skip) {
    FileColumns columns;
    columns.file_ = file.name();
    columns.header_ = file.header();
    const std::vector<std::string>& header = columns.header_;
    for (std::size_t c = 0; c < header.size(); ++c) {
        const std::string& name = header[c];
        // Applies to carried columns too, since column() finds a name by its first match and could
        // never reach a second one.
        if (std::count(header.begin(), header.end(), name) > 1)
            return Refusal{columns.file_ + ": the column " + quote_text(name) + " appears twice"};
        const PlanInput* info = find_input(name);
        const bool read =
            info != nullptr || std::find(extra.begin(), extra.end(), name) != extra.end() ||
            std::find(output_columns.begin(), output_columns.end(), name) != output_columns.end();
        if (!read) {
            columns.carried_.push_back(c);
            continue;
        }
        // An extra or output column is neither mapped nor carried; a caller that wants its text
        // asks text() for it.
        if (info == nullptr) continue;
        // The pointer's offset in plan_inputs is the input's index, so find_input has to return an
        // element of that array.
        const auto input = static_cast<std::size_t>(info - plan_inputs.data());
        // Comes before the clash test, so a skipped input may have both an option and a column.
        if (contains(skip, input)) continue;
        if (texts.has(input))
            return Refusal{std::string(info->option) + " and the column " + quote_text(name) +
                           " of " + columns.file_ + " give the same input twice"};
        columns.input_columns_[input] = c;
    }
    // Inputs without a column are read here, so a missing or malformed option is refused before
    // inputs() handles a row.
    for (std::size_t i = 0; i < plan_inputs.size(); ++i) {
        if (columns.input_columns_[i] || contains(skip, i)) continue;
        Checked<TypedValue> value = single_input(texts, i);
        if (!value.ok()) return value.refusal();
        columns.fixed_[i] = std::move(value.value());
    }
    return columns;
}

std::optional<std::size_t> FileColumns::column(std::string_view name) const {
    for (std::size_t c = 0; c < header_.size(); ++c)
        if (header_[c] == name) return c;
    return std::nullopt;
}

std::optional<std::string_view> FileColumns::text(const CsvRow& row, std::string_view name) const {
    const std::optional<std::size_t> c = column(name);
    // A row can have fewer fields than the header, and this may be called on a row that inputs()
    // would refuse.
    if (!c || *c >= row.fields.size()) return std::nullopt;
    return row.fields[*c];
}

std::string FileColumns::where(const CsvRow& row) const {
    return file_ + ":" + std::to_string(row.line) + ": ";
}

Checked<PlanPoint> FileColumns::inputs(const CsvRow& row) const {
    if (row.error) return Refusal{where(row) + *row.error};
    // Compares field_count, not fields.size(), because fields stops at one more than the header
    // has. Past this test every mapped column index is within the row.
    if (row.field_count != header_.size())
        return Refusal{where(row) + std::to_string(row.field_count) +
                       " fields where the header has " + std::to_string(header_.size())};
    PlanPoint inputs;
    for (std::size_t i = 0; i < plan_inputs.size(); ++i) {
        const PlanInput& info = plan_inputs[i];
        if (!input_columns_[i]) {
            inputs.*info.field = fixed_[i].value;
            continue;
        }
        const Checked<TypedValue> value =
            read_input(info, info.column, row.fields[*input_columns_[i]]);
        if (!value.ok()) return Refusal{where(row) + value.message()};
        inputs.*info.field = value.value().value;
    }
    return inputs;
}

}  // namespace tarnek::planner
