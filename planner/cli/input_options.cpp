#include "planner/cli/input_options.h"

#include <algorithm>
#include <cstdio>

#include "platform/standard_streams.h"

namespace tarnek::planner {
namespace {

// Columns that our own outputs write and that a --from file may therefore
// carry without their being inputs.
constexpr auto output_columns =
    std::to_array<std::string_view>({"power", "lower", "upper", "target", "by", "share1", "n",
                                     "max_n", "monotone", "power_before", "lower_before"});

bool contains(std::span<const std::size_t> list, std::size_t value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace

void add_input_options(CLI::App& verb, InputOptions& options, std::span<const std::size_t> skip) {
    for (std::size_t i = 0; i < plan_inputs.size(); ++i) {
        if (contains(skip, i)) continue;
        const PlanInput& info = plan_inputs[i];
        std::string help(info.help);
        if (!info.default_text.empty()) help += " (default " + std::string(info.default_text) + ")";
        options.given[i] = verb.add_option(std::string(info.option), options.texts[i], help);
        options.given[i]->type_name("TEXT");
    }
}

void add_from_option(CLI::App& verb, InputOptions& options) {
    options.from_given =
        verb.add_option("--from", options.from_file,
                        "CSV file of inputs, one output row per line; its header names the "
                        "columns (r1,r2,rxz,n1,n2,sd_sample,sd_population)");
    options.from_given->type_name("FILE.csv");
}

void add_format_option(CLI::App& verb, InputOptions& options) {
    verb.add_option("--format", options.format, "output: text, csv, json or markdown")
        ->type_name("FORMAT")
        ->capture_default_str();
}

void add_threads_option(CLI::App& verb, InputOptions& options) {
    verb.add_option("--threads", options.threads,
                    "worker threads (default: every processor this process may use)")
        ->type_name("T");
}

void add_group_axis_options(CLI::App& verb, GroupAxisOptions& options) {
    options.n_given =
        verb.add_option("--n", options.n_text, "total sample sizes, split by --share1")
            ->type_name("N");
    options.share_given =
        verb.add_option("--share1", options.share_text,
                        "share S of group 1 with --n: n1 = floor(S*N + 1/2), n2 = N - n1")
            ->type_name("S")
            ->capture_default_str();
}

std::optional<Refusal> group_axis_refusal(const GroupAxisOptions& groups,
                                          const InputOptions& inputs) {
    const bool by_total = groups.by_total();
    if (!by_total && groups.share_given && groups.share_given->count() > 0)
        return Refusal{"--share1 goes with --n"};
    if (by_total && (inputs.has(n1_input) || inputs.has(n2_input)))
        return Refusal{"--n stands for --n1 and --n2; give either --n or both sizes"};
    return std::nullopt;
}

unsigned worker_count(const InputOptions& options) {
    // More threads than this only add switching; a typo must not start thousands.
    constexpr unsigned most_threads = 256;
    const unsigned wanted = options.threads > 0 ? options.threads : platform::usable_processors();
    return std::min(wanted, most_threads);
}

Checked<TypedValue> single_input(const InputOptions& options, std::size_t input) {
    const PlanInput& info = plan_inputs[input];
    if (options.has(input)) return read_input(info, info.option, options.texts[input]);
    if (info.default_text.empty())
        return Refusal{std::string(info.option) + " is needed (or a column " +
                       std::string(info.column) + " in the --from file)"};
    return read_input(info, info.option, info.default_text);
}

Checked<PowerInputs> single_inputs(const InputOptions& options) {
    PowerInputs inputs;
    for (std::size_t i = 0; i < plan_inputs.size(); ++i) {
        const Checked<TypedValue> value = single_input(options, i);
        if (!value.ok()) return value.refusal();
        inputs.*plan_inputs[i].field = value.value().value;
    }
    return inputs;
}

Checked<FileColumns> FileColumns::make(const CsvTable& table, const InputOptions& options,
                                       std::span<const std::string_view> extra,
                                       std::span<const std::size_t> skip) {
    FileColumns columns;
    columns.file_ = options.from_file;
    columns.header_ = table.header;
    for (std::size_t c = 0; c < table.header.size(); ++c) {
        const std::string& name = table.header[c];
        if (std::count(table.header.begin(), table.header.end(), name) > 1)
            return Refusal{options.from_file + ": the column " + quote_text(name) +
                           " appears twice"};
        const PlanInput* info = find_input(name);
        const bool known =
            info != nullptr || std::find(extra.begin(), extra.end(), name) != extra.end() ||
            std::find(output_columns.begin(), output_columns.end(), name) != output_columns.end();
        if (!known)
            return Refusal{options.from_file + ": unknown column " + quote_text(name) +
                           " (the inputs are r1,r2,rxz,n1,n2,sd_sample,sd_population)"};
        if (info == nullptr) continue;
        const auto input = static_cast<std::size_t>(info - plan_inputs.data());
        if (contains(skip, input)) continue;
        if (options.has(input))
            return Refusal{std::string(info->option) + " and the column " + quote_text(name) +
                           " of " + options.from_file + " give the same input twice"};
        columns.input_columns_[input] = c;
    }
    for (std::size_t i = 0; i < plan_inputs.size(); ++i) {
        if (columns.input_columns_[i] || contains(skip, i)) continue;
        Checked<TypedValue> value = single_input(options, i);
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
    if (!c || *c >= row.fields.size()) return std::nullopt;
    return row.fields[*c];
}

std::string FileColumns::where(const CsvRow& row) const {
    return file_ + ":" + std::to_string(row.line) + ": ";
}

Checked<PowerInputs> FileColumns::inputs(const CsvRow& row) const {
    if (row.fields.size() != header_.size())
        return Refusal{where(row) + std::to_string(row.fields.size()) +
                       " fields where the header has " + std::to_string(header_.size())};
    PowerInputs inputs;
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

std::vector<std::string_view> estimate_columns() {
    std::vector<std::string_view> columns;
    for (const PlanInput& info : plan_inputs) columns.push_back(info.column);
    columns.insert(columns.end(), {"power", "lower", "upper"});
    return columns;
}

void append_estimate_cells(std::vector<Cell>& cells, const PowerInputs& inputs,
                           const PowerEstimate& estimate) {
    for (const PlanInput& info : plan_inputs) cells.emplace_back(inputs.*info.field);
    cells.emplace_back(estimate.power);
    cells.emplace_back(estimate.lower);
    cells.emplace_back(estimate.upper);
}

Checked<OutputFormat> chosen_format(const InputOptions& options) {
    const std::optional<OutputFormat> format = parse_output_format(options.format);
    if (!format)
        return Refusal{"--format " + quote_text(options.format) +
                       ": the formats are text, csv, json and markdown"};
    return *format;
}

void write_out(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stdout); }
void write_err(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stderr); }

}  // namespace tarnek::planner
