// tarnek-plan simulate: the model's estimate beside a Monte Carlo simulation
// of the design it stands for, for one set of inputs, every combination of
// lists and ranges of them, or each row of a --from file.
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "design/design_power.h"
#include "design/simulation.h"
#include "planner/cli/input_options.h"
#include "planner/cli/verbs.h"
#include "planner/inputs/csv_input.h"
#include "planner/inputs/file_columns.h"
#include "planner/inputs/input_grid.h"
#include "planner/inputs/simulation_settings.h"
#include "planner/output/program_output.h"
#include "planner/output/simulation_result.h"
#include "planner/run/estimate_rows.h"
#include "planner/run/exit_status.h"
#include "planner/run/ordered_run.h"
#include "planner/run/point_evaluation.h"
#include "planner/run/simulation_watch.h"

namespace tarnek::planner {
namespace {

constexpr RowLimit simulate_limit{1'000'000, "more than 1000000 designs to simulate"};

struct SimulateOptions {
    InputOptions inputs;
    std::string reps_text = "10000";
    std::optional<std::string> seed_text;
    GroupAxisTexts groups;
};

// One row's inputs, or why it has none, and where it came from for messages.
struct SimulationRow {
    Checked<PlanPoint> inputs;
    std::string where;
};

Checked<SimulationSettings> read_settings(const SimulateOptions& options) {
    SimulationSettings settings;
    const Checked<std::uint64_t> reps = read_replications("--reps", options.reps_text);
    if (!reps.ok()) return reps.refusal();
    settings.reps = reps.value();
    const Checked<std::uint64_t> seed = read_seed("--seed", options.seed_text);
    if (!seed.ok()) return seed.refusal();
    settings.seed = seed.value();
    settings.threads = worker_count(options.inputs.threads);
    return settings;
}

// On the command line every design must be one that can be simulated
// before any is; a bad row of a file is reported and the rest go on.
Checked<std::vector<SimulationRow>> command_line_rows(const SimulateOptions& options) {
    const Checked<InputGrid> grid =
        InputGrid::make(options.inputs.texts, options.groups, simulate_limit);
    if (!grid.ok()) return grid.refusal();
    std::vector<SimulationRow> rows;
    for (std::size_t r = 0; r < grid.value().row_count(); ++r) {
        const PlanPoint inputs = grid.value().row(r);
        const design::DesignSolution solution = design::solve_design(design_of(inputs));
        if (!solution.solved) return Refusal{solution.error};
        rows.push_back({inputs, ""});
    }
    return rows;
}

Checked<std::vector<SimulationRow>> file_rows(const InputTexts& texts) {
    const Checked<CsvTable> table = read_csv_file(texts.from_file.value_or(""));
    if (!table.ok()) return table.refusal();
    const std::vector<std::string_view> extra = simulation_result_columns();
    const Checked<FileColumns> columns = FileColumns::make(table.value(), texts, extra);
    if (!columns.ok()) return columns.refusal();
    std::vector<SimulationRow> rows;
    for (const CsvRow& row : table.value().rows)
        rows.push_back({columns.value().inputs(row), columns.value().where(row)});
    return rows;
}

// How far a run came: rows written, rows refused, and the replications of
// the last row written (fewer than asked when Ctrl+C cut it short).
struct SimulationTally {
    std::size_t written = 0;
    std::size_t failed = 0;
    std::uint64_t last_replications = 0;
};

// Simulates each row in turn, writing it as soon as it is done, until the
// rows end or Ctrl+C stops the run.
SimulationTally simulate_rows(const std::vector<SimulationRow>& rows,
                              const SimulationSettings& settings, const RowFormat* row_format,
                              ColumnSet set) {
    SimulationWatch watch(rows.size(), settings.reps);
    SimulationTally tally;
    bool first_written = false;
    std::vector<Cell> cells;
    for (std::size_t r = 0; r < rows.size() && !interrupt_requested(); ++r) {
        const SimulationRow& row = rows[r];
        if (!row.inputs.ok()) {
            write_err("tarnek-plan: " + row.inputs.message() + "\n");
            ++tally.failed;
            continue;
        }
        const design::DesignSolution solution = design::solve_design(design_of(row.inputs.value()));
        if (!solution.solved) {
            write_err("tarnek-plan: " + row.where + solution.error + "\n");
            ++tally.failed;
            continue;
        }
        const design::SimulationPlan plan = design::make_simulation_plan(*solution.solved);
        const PowerEstimate model = estimate_checked_power(row.inputs.value());
        const SimulationResult result{
            row.inputs.value(),
            point_result(row.inputs.value(), model,
                         static_cast<float>(design::design_power(*solution.solved))),
            watch.run(plan, settings.seed, settings.threads, r)};
        if (result.counts.replications == 0) break;
        if (row_format == nullptr) {
            write_out(simulation_text(result, settings));
        } else {
            std::string text;
            cells.clear();
            append_simulation_cells(cells, result, settings, set);
            row_format->append_row(text, cells);
            write_rows(text, *row_format, first_written);
        }
        ++tally.written;
        tally.last_replications = result.counts.replications;
        std::fflush(stdout);
    }
    return tally;
}

int interrupted_status(const SimulationTally& tally, std::size_t rows, std::uint64_t reps) {
    std::string message = "tarnek-plan: stopped by Ctrl+C; " + std::to_string(tally.written) +
                          " of " + std::to_string(rows) + " rows written";
    if (tally.last_replications < reps && tally.written > 0)
        message += ", the last with the " + std::to_string(tally.last_replications) +
                   " replications done by then";
    write_err(message + "\n");
    return status_code(ExitStatus::interrupted);
}

// The help's account of what is simulated.
std::string simulated_design_text() {
    return R"(The simulated design (README.md, "The design"; u = sd-sample / sd-population):
  Groups of fixed sizes n1, n2; Z = 0 in group 1 and 1 in group 2;
  p_g = n_g / N. Before selection X in group g is normal with SD s_w and
  mean -p2 * d (group 1) or p1 * d (group 2), s_w^2 + p1 p2 d^2 =
  sd-population^2. With u < 1 only cases with |X| <= c are kept (range
  restriction on the complete sample), d and c solved so that the selected
  sample has SD(X) = sd-sample and corr(X, Z) = rxz; cases are drawn until
  each group is full. u = 1: no restriction; u > 1 (range enhancement) and
  u <= 0 are errors.
  Y = r_g * (X - mu_g) / s_w + sqrt(1 - r_g^2) * e, e standard normal.
  Each replication fits Y ~ X + Z + X*Z by least squares and tests the X*Z
  coefficient with N - 4 degrees of freedom (--test welch: b2 - b1 with each
  group's error variance) at --alpha, --sided 2 or 1. Simulated
  power = share of replications that reject, with its 95% Wilson interval.

The random numbers are xoshiro256++ streams, one per replication, derived
from the seed and the replication's number, turned into normals by a ziggurat
of our own: the same inputs and seed give the same counts on every platform
and for any --threads. Inputs may be lists and ranges as in 'table' (--n
with --share1 too); every row uses the same seed. CSV columns: the inputs,
power,lower,upper (the model), design_power,size,slope_difference,f2 (the
design's exact results), model_note,design_note, then
sim_power,sim_lower,sim_upper,reps,seed; --model-only gives the old columns.
Ctrl+C stops and writes what was done (exit status 130).

Example:
  tarnek-plan simulate --r1 .3 --r2 .5 --rxz 0 --n1 328 --n2 328 --seed 1
                  power       95% interval
Model             .7957121  .6325289 to .9200273
Design            .7982
Simulated         .8003     .7923499 to .8080195
                  10000 replications, seed 1, alpha .05, two-sided
)";
}

int run_simulate(const SimulateOptions& options) {
    const Checked<OutputFormat> format = read_output_format(options.inputs.format);
    if (!format.ok()) return refuse(format.refusal());
    const Checked<SimulationSettings> settings_read = read_settings(options);
    if (!settings_read.ok()) return refuse(settings_read.refusal());
    const SimulationSettings settings = settings_read.value();

    const bool from_file = options.inputs.texts.has_from();
    const Checked<std::vector<SimulationRow>> rows =
        from_file ? file_rows(options.inputs.texts) : command_line_rows(options);
    if (!rows.ok()) return refuse(rows.refusal());

    // A single design in text form is the two lines; anything else is rows.
    const bool single =
        !from_file && rows.value().size() == 1 && format.value() == OutputFormat::text;
    const std::unique_ptr<RowFormat> row_format =
        single ? nullptr
               : make_row_format(format.value(), simulation_columns(options.inputs.columns()));
    // From here on Ctrl+C writes what was done; the header is out before the
    // first row takes its time.
    catch_interrupt();
    if (row_format) write_out(row_format->begin());
    std::fflush(stdout);
    const SimulationTally tally =
        simulate_rows(rows.value(), settings, row_format.get(), options.inputs.columns());
    if (row_format) write_out(row_format->end(tally.written));
    if (interrupt_requested()) return interrupted_status(tally, rows.value().size(), settings.reps);
    return status_code(tally.failed > 0 ? ExitStatus::rows_failed : ExitStatus::done);
}

}  // namespace

void add_simulate_verb(CLI::App& program, VerbRun& run) {
    CLI::App* verb = program.add_subcommand(
        "simulate",
        "The model's estimate beside a Monte Carlo simulation of the design it stands for.");
    auto options = std::make_shared<SimulateOptions>();
    add_input_options(*verb, options->inputs.texts);
    add_group_axis_options(*verb, options->groups);
    verb->add_option("--reps", options->reps_text, "replications per design")
        ->type_name("R")
        ->capture_default_str();
    verb->add_option("--seed", options->seed_text,
                     "seed of the random numbers (default: one is chosen and printed)")
        ->type_name("S");
    add_from_option(*verb, options->inputs.texts);
    add_format_option(*verb, options->inputs);
    add_threads_option(*verb, options->inputs);
    add_model_only_option(*verb, options->inputs);
    verb->footer(simulated_design_text());
    verb->callback([options, &run] { run = [options] { return run_simulate(*options); }; });
}

}  // namespace tarnek::planner
