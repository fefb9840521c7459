// tarnek-plan simulate: the model's estimate beside a Monte Carlo simulation
// of the design it stands for, for one set of inputs, every combination of
// lists and ranges of them, or each row of a --from file.
#include <cstdio>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "design/design_power.h"
#include "design/simulation.h"
#include "planner/cli/input_options.h"
#include "planner/cli/large_run.h"
#include "planner/cli/verbs.h"
#include "planner/inputs/csv_input.h"
#include "planner/inputs/file_columns.h"
#include "planner/inputs/input_grid.h"
#include "planner/inputs/simulation_settings.h"
#include "planner/output/methods_report.h"
#include "planner/output/program_output.h"
#include "planner/output/row_layout.h"
#include "planner/output/simulation_result.h"
#include "planner/run/estimate_rows.h"
#include "planner/run/exit_status.h"
#include "planner/run/file_rows.h"
#include "planner/run/ordered_run.h"
#include "planner/run/point_evaluation.h"
#include "planner/run/simulation_watch.h"

namespace tarnek::planner {
namespace {

// The limit counts grid rows, not drawn cases, and travels with the message for a grid that
// exceeds it. The cases are judged separately in run_simulate.
constexpr RowLimit simulate_limit{1'000'000, "more than 1000000 designs to simulate"};

// Numbers stay as typed text here and are converted in read_settings, so a bad value is refused
// with its option's name.
struct SimulateOptions {
    InputOptions inputs;
    std::string reps_text = "10000";
    // Stays empty when --seed is absent, which is how read_seed can tell a missing seed from a
    // typed one.
    std::optional<std::string> seed_text;
    GroupAxisTexts groups;
    bool yes = false;
};

// Stops at the first value that cannot be read. The seed is settled once here, so every row of the
// run shares it and a chosen seed can be printed with the results.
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

// One row's inputs, or why it has none, where it came from for messages, and
// the file's row for its carried columns.
struct SimulationRow {
    // Holds a refusal instead of a point when a file row cannot be read, so the row still reaches
    // the output with its reason.
    Checked<PlanPoint> inputs;
    std::string where;
    std::optional<CsvRow> file_row;
};

// Where the rows come from: the command line's grid, every design checked
// before any is simulated, or a --from file read a row at a time, whose bad
// rows are written with their reason while the rest go on.
class SimulationRows {
public:
    // Leaves file_ empty, which is what next() and from_file() use to tell a grid from a file.
    SimulationRows(std::vector<PlanPoint> rows, ColumnSet set)
        : layout_(simulation_columns(set)), grid_(std::move(rows)) {}
    SimulationRows(FileSource file, ColumnSet set)
        : layout_(simulation_columns(set), file.columns.header(), file.columns.carried()),
          file_(std::move(file)) {}

    const RowLayout& layout() const { return layout_; }
    bool from_file() const { return file_.has_value(); }
    // Zero also keeps the total out of the message in interrupted_status, since a file is read as
    // it goes and its length is not known beforehand.
    std::size_t known_count() const { return grid_.size(); }  // 0 for a file

    // The cases drawn for the command line's rows: replications times N.
    double cases(std::uint64_t reps) const {
        // Summed as double so that huge products cannot wrap around as integers would. With 10000
        // replications and groups of 328 and 328, one row adds 10000 * 656 = 6560000 cases. A file
        // gives 0, as its rows are not in the grid.
        double total = 0.0;
        for (const PlanPoint& row : grid_)
            total += static_cast<double>(reps) *
                     (static_cast<double>(row.n_group1) + static_cast<double>(row.n_group2));
        return total;
    }

    // Hands out each row once, in order, with no way back. An empty result means the rows have
    // ended, but for a file it can also mean that reading failed, so the caller has to ask
    // read_error() afterwards.
    std::optional<SimulationRow> next() {
        if (!file_) {
            if (next_ == grid_.size()) return std::nullopt;
            return SimulationRow{grid_[next_++], "", std::nullopt};
        }
        std::optional<CsvRow> row = file_->reader.next();
        if (!row) return std::nullopt;
        // The row is moved in last. Members in braces are initialized from left to right, so the
        // inputs and the location are taken from the row while it is still whole.
        return SimulationRow{file_->columns.inputs(*row), file_->columns.where(*row),
                             std::move(row)};
    }

    std::optional<std::string> read_error() const {
        return file_ ? file_->reader.read_error() : std::nullopt;
    }

private:
    // Must stay declared before file_: members are initialized in this order, and the layout reads
    // the header and carried columns from the file source before that source is moved away.
    RowLayout layout_;
    std::vector<PlanPoint> grid_;
    std::size_t next_ = 0;
    std::optional<FileSource> file_;
};

// Expands the lists and ranges into points and solves each design once as a check. The first
// unsolvable combination refuses the whole command, so no long run fails halfway through. The
// solutions are dropped, and simulate_rows solves each design again when its turn comes.
Checked<std::vector<PlanPoint>> command_line_rows(const SimulateOptions& options) {
    const Checked<InputGrid> grid =
        InputGrid::make(options.inputs.texts, options.groups, simulate_limit);
    if (!grid.ok()) return grid.refusal();
    std::vector<PlanPoint> rows;
    for (std::size_t r = 0; r < grid.value().row_count(); ++r) {
        const PlanPoint inputs = grid.value().row(r);
        const design::DesignSolution solution = design::solve_design(design_of(inputs));
        if (!solution.solved) return Refusal{solution.error};
        rows.push_back(inputs);
    }
    return rows;
}

Checked<SimulationRows> simulation_rows(const SimulateOptions& options) {
    const ColumnSet set = options.inputs.columns();
    if (options.inputs.texts.has_from()) {
        // Not const, so that the open source can be moved out below. The simulation's own column
        // names are passed along when the file is opened.
        Checked<FileSource> file =
            open_file_source(options.inputs.texts, simulation_result_columns());
        if (!file.ok()) return file.refusal();
        return SimulationRows(std::move(file.value()), set);
    }
    Checked<std::vector<PlanPoint>> rows = command_line_rows(options);
    if (!rows.ok()) return rows.refusal();
    return SimulationRows(std::move(rows.value()), set);
}

// How far a run came: rows written, rows refused, and the replications of
// the last row written (fewer than asked when Ctrl+C cut it short).
struct SimulationTally {
    // Counts refused rows too, since each of them takes a place in the output with its reason.
    std::size_t written = 0;
    std::size_t failed = 0;
    std::uint64_t last_replications = 0;
};

// Writes one row of the layout's cells.
void write_simulation_row(const RowFormat& row_format, const RowLayout& layout,
                          std::span<const Cell> verb_cells, const SimulationRow& row,
                          std::string_view error, bool& first_written) {
    // A command-line row has no file row, so the layout gets a null pointer and has no carried
    // cells to copy. The caller keeps first_written across all rows and passes it by reference,
    // because write_rows needs it from one call to the next.
    std::vector<Cell> cells;
    layout.assemble(cells, verb_cells, row.file_row ? &*row.file_row : nullptr, error);
    std::string text;
    row_format.append_row(text, cells);
    write_rows(text, row_format, first_written);
}

// Simulates each row in turn, writing it as soon as it is done, until the
// rows end or Ctrl+C stops the run. Without a row format (a single design
// in text form or the report) a failed row is only a message.
SimulationTally simulate_rows(SimulationRows& rows, const SimulationSettings& settings,
                              const RowFormat* row_format, ColumnSet set, bool report) {
    // One watch serves the whole run, with a row count of 0 when the rows come from a file.
    SimulationWatch watch(rows.known_count(), settings.reps);
    SimulationTally tally;
    bool first_written = false;
    std::vector<Cell> cells;
    // The interrupt is tested before the next row is taken, so a stop between rows reads and
    // simulates nothing more. The index also advances past refused rows, so it stays the row's
    // position in the input.
    for (std::size_t r = 0; !interrupt_requested(); ++r) {
        const std::optional<SimulationRow> row = rows.next();
        if (!row) break;
        // Remains empty when the inputs were refused. The test below looks at the inputs first, so
        // the empty solution is never dereferenced.
        std::optional<design::DesignSolution> solution;
        if (row->inputs.ok()) solution = design::solve_design(design_of(row->inputs.value()));
        if (!row->inputs.ok() || !solution->solved) {
            // A solver error knows nothing of the row, so its location is put in front; it is
            // empty for command-line rows. A refusal of the inputs is used as it stands.
            const std::string message =
                row->inputs.ok() ? row->where + solution->error : row->inputs.message();
            // Clears the watch's display before the message, so the two do not share a line.
            watch.wipe();
            write_err("tarnek-plan: " + message + "\n");
            ++tally.failed;
            if (row_format != nullptr)
                write_simulation_row(*row_format, rows.layout(), rows.layout().failed_cells(), *row,
                                     row_reason(message, row->where), first_written);
            ++tally.written;
            continue;
        }
        // Past the refusal branch both the inputs and the solution are known to hold values, which
        // this call and the model's estimate below depend on.
        const design::SimulationPlan plan = design::make_simulation_plan(*solution->solved);
        const PowerEstimate model = estimate_checked_power(row->inputs.value());
        const SimulationResult result{
            row->inputs.value(),
            point_result(row->inputs.value(), model,
                         static_cast<float>(design::design_power(*solution->solved))),
            watch.run(plan, settings.seed, settings.threads, r)};
        // A run stopped before its first replication has no share of rejections to show, so no row
        // is written and the loop ends. A run cut short later is kept with the replications it
        // has.
        if (result.counts.replications == 0) break;
        watch.wipe();
        if (report) {
            write_out((tally.written > 0 ? "\n" : "") + methods_report(result.inputs, result.point,
                                                                       std::nullopt, result.counts,
                                                                       settings.seed));
        } else if (row_format == nullptr) {
            // Reached for a single design in text form, which has no row format and no header.
            write_out(simulation_text(result, settings));
        } else {
            // The vector is reused from row to row, so the previous row's cells have to go first.
            cells.clear();
            append_simulation_cells(cells, result, settings, set);
            write_simulation_row(*row_format, rows.layout(), cells, *row, "", first_written);
        }
        ++tally.written;
        // Kept for interrupted_status, which compares it with the replications asked for.
        tally.last_replications = result.counts.replications;
        // Flushing after each row shows a finished design while the next one is still running. A
        // false result ends the loop, so no more time goes into further designs.
        if (!flush_out()) break;
    }
    return tally;
}

// Reports how far the run came and returns the status for the signal. With 3 of 8 grid rows
// written, the message reads "3 of 8 rows written"; for a file it reads "3 rows written".
int interrupted_status(const SimulationTally& tally, std::size_t rows, std::uint64_t reps) {
    std::string message =
        "tarnek-plan: " + std::string(stop_reason()) + "; " + std::to_string(tally.written) +
        (rows > 0 ? " of " + std::to_string(rows) : std::string()) + " rows written";
    // Applies when the last row was cut short, for example at 4200 of 10000 replications. With no
    // row written there is no last row to describe.
    if (tally.last_replications < reps && tally.written > 0)
        message += ", the last with the " + std::to_string(tally.last_replications) +
                   " replications done by then";
    write_err(message + "\n");
    return stop_status();
}

// The help's account of what is simulated.
std::string simulated_design_text() {
    // Printed as it stands, so line breaks and columns count. Keep it in step with the simulation
    // and the output columns. In the example N is 656, the test has 652 degrees of freedom, and
    // .8003 means 8003 rejections in 10000 replications.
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
Ctrl+C (or SIGTERM) stops and writes what was done (exit status 130, 143).

Example:
  tarnek-plan simulate --r1 .3 --r2 .5 --rxz 0 --n1 328 --n2 328 --seed 1
                  power       95% interval
Model             .7957121  .6325289 to .9200273
Design            .7982
Simulated         .8003     .7923499 to .8080195
                  10000 replications, seed 1, alpha .05, two-sided
)";
}

// Everything that can be refused up front is refused before the first output, so a usage error
// never leaves a header behind. After that the order is header, rows, closing text, and then the
// exit status.
int run_simulate(const SimulateOptions& options) {
    // The report is a paragraph per row, written in the text form's place.
    const bool report = options.inputs.format == "report";
    const Checked<OutputFormat> format =
        report ? OutputFormat::text : read_output_format(options.inputs.format);
    if (!format.ok()) return refuse(format.refusal());
    const Checked<SimulationSettings> settings_read = read_settings(options);
    if (!settings_read.ok()) return refuse(settings_read.refusal());
    const SimulationSettings settings = settings_read.value();

    // Opens the file or builds and checks the whole grid. It is not const because taking rows
    // advances it.
    Checked<SimulationRows> rows = simulation_rows(options);
    if (!rows.ok()) return refuse(rows.refusal());
    // Weighs the total number of cases against the thread count, with --yes passed along as the
    // user's consent. A file contributes 0 cases here, so its size is not judged.
    if (const std::optional<Refusal> large = simulation_size_refusal(
            rows.value().cases(settings.reps), settings.threads, options.yes))
        return refuse(*large);

    // A single design in text form is the two lines; anything else is rows.
    const bool single = report || (!rows.value().from_file() && rows.value().known_count() == 1 &&
                                   format.value() == OutputFormat::text);
    // Stays null for the report and for one command-line design in text form. One design in
    // another format still gets a header and a row, so programs reading it see the same shape for
    // any count.
    const std::unique_ptr<RowFormat> row_format =
        single ? nullptr : make_row_format(format.value(), rows.value().layout().columns());
    // From here on Ctrl+C writes what was done; the header is out before the
    // first row takes its time.
    catch_interrupt();
    if (row_format) write_out(row_format->begin());
    flush_out();
    const SimulationTally tally =
        simulate_rows(rows.value(), settings, row_format.get(), options.inputs.columns(), report);
    // Also runs after an interrupt, so the output is closed properly around the rows that were
    // written.
    if (row_format) write_out(row_format->end(tally.written));
    // Comes before the other outcomes, so a stopped run returns the stop status even if some rows
    // had failed.
    if (interrupt_requested())
        return interrupted_status(tally, rows.value().known_count(), settings.reps);
    // Tells a failed read from the normal end of the file, since both end the loop in the same
    // way. The rows written before the failure stay in the output.
    if (const std::optional<std::string> error = rows.value().read_error()) {
        write_err("tarnek-plan: " + *error + "\n");
        return status_code(ExitStatus::rows_failed);
    }
    return status_code(tally.failed > 0 ? ExitStatus::rows_failed : ExitStatus::done);
}

}  // namespace

void add_simulate_verb(CLI::App& program, VerbRun& run) {
    CLI::App* verb = program.add_subcommand(
        "simulate",
        "The model's estimate beside a Monte Carlo simulation of the design it stands for.");
    // CLI11 keeps references to these fields and fills them during the parse, after this function
    // has returned. The shared pointer in the callback keeps them alive until then, and the stored
    // job's own copy keeps them through the run.
    auto options = std::make_shared<SimulateOptions>();
    add_input_options(*verb, options->inputs.texts);
    add_group_axis_options(*verb, options->groups);
    // capture_default_str takes the text the field holds now, so the help shows 10000 as the
    // default.
    verb->add_option("--reps", options->reps_text, "replications per design")
        ->type_name("R")
        ->capture_default_str();
    verb->add_option("--seed", options->seed_text,
                     "seed of the random numbers (default: one is chosen and printed)")
        ->type_name("S");
    add_from_option(*verb, options->inputs.texts);
    add_format_option(*verb, options->inputs, true);
    add_threads_option(*verb, options->inputs);
    add_model_only_option(*verb, options->inputs);
    add_yes_option(*verb, options->yes);
    verb->footer(simulated_design_text());
    // Only stores the job. The simulation starts from main after parsing has succeeded, so errors
    // on the command line are reported before any work begins.
    verb->callback([options, &run] { run = [options] { return run_simulate(*options); }; });
}

}  // namespace tarnek::planner
