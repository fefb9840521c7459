// The options every computing verb shares: the seven inputs (--r1 ... and
// --sd-population), --from FILE.csv, --format and --threads, and the rows of
// inputs they describe. A verb adds the ones it takes to its subcommand and,
// after parsing, reads them here.
#pragma once

#include <CLI/CLI.hpp>

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "estimator/power_model.h"
#include "planner/inputs/checked.h"
#include "planner/inputs/csv_input.h"
#include "planner/inputs/plan_inputs.h"
#include "planner/inputs/typed_value.h"
#include "planner/output/row_format.h"

namespace tarnek::planner {

struct InputOptions {
    std::array<std::string, plan_inputs.size()> texts;
    std::array<CLI::Option*, plan_inputs.size()> given{};
    std::string from_file;
    CLI::Option* from_given = nullptr;
    std::string format = "text";
    unsigned threads = 0;  // 0: every processor the process may use

    bool has(std::size_t input) const { return given[input] && given[input]->count() > 0; }
    bool has_from() const { return from_given && from_given->count() > 0; }
};

// `skip` leaves out inputs the verb computes itself (n leaves out n1 and n2).
void add_input_options(CLI::App& verb, InputOptions& options,
                       std::span<const std::size_t> skip = {});
void add_from_option(CLI::App& verb, InputOptions& options);
void add_format_option(CLI::App& verb, InputOptions& options);
void add_threads_option(CLI::App& verb, InputOptions& options);

unsigned worker_count(const InputOptions& options);

// --n with --share1, which stand for --n1 and --n2 in table and simulate.
struct GroupAxisOptions {
    std::string n_text;
    CLI::Option* n_given = nullptr;
    std::string share_text = ".5";
    CLI::Option* share_given = nullptr;

    bool by_total() const { return n_given && n_given->count() > 0; }
};

void add_group_axis_options(CLI::App& verb, GroupAxisOptions& options);

// Refuses --share1 without --n, and --n beside --n1 or --n2.
std::optional<Refusal> group_axis_refusal(const GroupAxisOptions& groups,
                                          const InputOptions& inputs);

// One value of an input given on the command line, or its default; refused
// when the input is missing and has no default.
Checked<TypedValue> single_input(const InputOptions& options, std::size_t input);

// The seven inputs from the command line, each a single value.
Checked<PowerInputs> single_inputs(const InputOptions& options);

// Where each input of a --from row comes from: its column, or one value for
// every row (from its option, or its default).
class FileColumns {
public:
    // `extra` are further columns the verb reads; `ignored` are columns that
    // may stand in the file without being read (our own output columns), so
    // an output file can be read back in. Any other column is refused.
    static Checked<FileColumns> make(const CsvTable& table, const InputOptions& options,
                                     std::span<const std::string_view> extra,
                                     std::span<const std::size_t> skip = {});

    std::optional<std::size_t> column(std::string_view name) const;

    // The row's text of a column, or nothing when the file lacks it.
    std::optional<std::string_view> text(const CsvRow& row, std::string_view name) const;

    // The seven inputs of a row; a refusal names the line and the column.
    Checked<PowerInputs> inputs(const CsvRow& row) const;

    // Prefix for a row's messages: "FILE:LINE: ".
    std::string where(const CsvRow& row) const;

private:
    std::string file_;
    std::vector<std::string> header_;
    std::array<std::optional<std::size_t>, plan_inputs.size()> input_columns_{};
    std::array<TypedValue, plan_inputs.size()> fixed_{};
};

// The output columns of the seven inputs and the three results.
std::vector<std::string_view> estimate_columns();

// The cells of one row: the seven inputs, then power, lower and upper.
void append_estimate_cells(std::vector<Cell>& cells, const PowerInputs& inputs,
                           const PowerEstimate& estimate);

Checked<OutputFormat> chosen_format(const InputOptions& options);

// Writes to stdout as it is: no locale, no translation.
void write_out(std::string_view text);
void write_err(std::string_view text);

}  // namespace tarnek::planner
