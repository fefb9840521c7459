// tarnek-plan simulate: the model's estimate beside a Monte Carlo simulation
// of the design it stands for, for one set of inputs, every combination of
// lists and ranges of them, or each row of a --from file.
#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "design/proportion_interval.h"
#include "design/simulation.h"
#include "planner/estimate_rows.h"
#include "planner/exit_status.h"
#include "planner/group_axis.h"
#include "planner/input_options.h"
#include "planner/simulation_settings.h"
#include "planner/simulation_watch.h"
#include "planner/value_grid.h"
#include "planner/value_set.h"
#include "planner/verbs.h"

namespace tarnek::planner {
namespace {

// Reads the simulate verb's options, turns them into rows of inputs, and writes the model's power
// beside the share of simulated replications that reject. add_simulate_verb only binds the options
// and stores the run; run_simulate does the work after parsing. It first settles whatever can
// refuse the whole run, then installs the interrupt handler, writes the header and takes the rows
// one after another through solve_design, make_simulation_plan and the watch.
constexpr auto result_columns = std::to_array<std::string_view>(
    {"power", "lower", "upper", "sim_power", "sim_lower", "sim_upper", "reps", "seed", "alpha"});
// Columns of our own output that a --from file may carry unread.
constexpr auto simulation_columns = std::to_array<std::string_view>(
    {"sim_power", "sim_lower", "sim_upper", "reps", "seed", "alpha"});

// Numbers stay as typed and are parsed in read_settings. CLI11 writes into these members while
// parsing, so the object has to stay at one address until then.
struct SimulateOptions {
    InputOptions inputs;
    std::string reps_text = "10000";
    std::string seed_text;
    // Tells an omitted --seed from one given as empty text. It is set when the verb is added, and
    // read_settings uses it without a null check.
    CLI::Option* seed_given = nullptr;
    std::string alpha_text = ".05";
    GroupAxisOptions groups;
};

// What every row shares.
struct RunSettings {
    std::uint64_t reps = 0;
    std::uint64_t seed = 0;
    double alpha = 0.0;
    unsigned threads = 1;
};

// One row's inputs, or why it has none, and where it came from for messages.
struct SimulationRow {
    Checked<PowerInputs> inputs;
    std::string where;
};

Checked<RunSettings> read_settings(const SimulateOptions& options) {
    RunSettings settings;
    const Checked<std::uint64_t> reps = read_replications("--reps", options.reps_text);
    if (!reps.ok()) return reps.refusal();
    settings.reps = reps.value();
    // An omitted --seed is passed as nullopt rather than as empty text, and the seed that comes
    // back is kept in the settings, so every row is simulated and labelled with the same one.
    const Checked<std::uint64_t> seed = read_seed(
        "--seed", options.seed_given->count() > 0 ? std::optional<std::string>(options.seed_text)
                                                  : std::nullopt);
    if (!seed.ok()) return seed.refusal();
    settings.seed = seed.value();
    const Checked<double> alpha = read_alpha("--alpha", options.alpha_text);
    if (!alpha.ok()) return alpha.refusal();
    settings.alpha = alpha.value();
    settings.threads = worker_count(options.inputs);
    return settings;
}

// The values are matched by position alone: two of them swapped here would still compile and would
// simulate another design.
design::Design design_of(const PowerInputs& inputs, double alpha) {
    return {inputs.r_xy_group1,
            inputs.r_xy_group2,
            inputs.r_xz,
            inputs.n_group1,
            inputs.n_group2,
            inputs.sd_x_sample,
            inputs.sd_x_population,
            alpha,
            2};
}

// Every combination of the inputs' values in option order, the last varying
// fastest, as the table verb has them; with --n the pairs of total and share
// stand in the place of n1 and n2.
Checked<std::vector<SimulationRow>> command_line_rows(const SimulateOptions& options) {
    const InputOptions& inputs = options.inputs;
    const bool by_total = options.groups.by_total();
    if (const std::optional<Refusal> refusal = group_axis_refusal(options.groups, inputs))
        return *refusal;
    std::vector<GroupSizes> groups;
    std::vector<std::vector<float>> axes(plan_inputs.size());
    for (std::size_t i = 0; i < plan_inputs.size(); ++i) {
        const PlanInput& input = plan_inputs[i];
        std::vector<float>& values = axes[i];
        // A pair of group sizes is one choice, not two, so the pairs take n1's axis and n2 gets a
        // single value. Three pairs with two values of r1, all else single, give 2 x 3 x 1 = 6
        // rows; separate axes would also cross sizes that belong to different pairs.
        if (by_total && (i == n1_input || i == n2_input)) {
            if (i == n2_input) {
                values.push_back(0.0f);  // one value: the pair stands on n1's axis
                continue;
            }
            Checked<std::vector<GroupSizes>> sizes =
                group_axis(options.groups.n_text, options.groups.share_text);
            if (!sizes.ok()) return sizes.refusal();
            groups = std::move(sizes.value());
            values.resize(groups.size());
        } else if (inputs.has(i)) {
            const Checked<std::vector<TypedValue>> set =
                read_value_set(input.option, inputs.texts[i],
                               [&input](std::string_view label, std::string_view text) {
                                   return read_input(input, label, text);
                               });
            if (!set.ok()) return set.refusal();
            for (const TypedValue& value : set.value()) values.push_back(value.value);
        } else {
            const Checked<TypedValue> one = single_input(inputs, i);
            if (!one.ok()) return one.refusal();
            values.push_back(one.value().value);
        }
    }
    std::vector<std::size_t> sizes;
    for (const std::vector<float>& axis : axes) sizes.push_back(axis.size());
    // No grid at all is refused in the same words as one that is too large; exactly 1000000 rows
    // still pass.
    const std::optional<ValueGrid> grid = ValueGrid::make(sizes);
    if (!grid || grid->row_count() > 1'000'000)
        return Refusal{"more than 1000000 designs to simulate"};
    std::vector<SimulationRow> rows;
    std::array<std::size_t, plan_inputs.size()> at{};
    for (std::size_t r = 0; r < grid->row_count(); ++r) {
        grid->locate(r, at);
        PowerInputs row;
        for (std::size_t i = 0; i < plan_inputs.size(); ++i)
            row.*plan_inputs[i].field = axes[i][at[i]];
        // at[n1_input] is the number of the pair here, not a group size. This has to follow the
        // loop above, which has just put placeholder zeros into the row's group sizes.
        if (by_total) row = with_groups(row, groups[at[n1_input]]);
        rows.push_back({row, ""});
    }
    return rows;
}

// An unreadable file or unusable columns refuse the whole run, but a refusal for one row is stored
// in that row, so that run_simulate can report it in its turn and go on.
Checked<std::vector<SimulationRow>> file_rows(const InputOptions& options) {
    const Checked<CsvTable> table = read_csv_file(options.from_file);
    if (!table.ok()) return table.refusal();
    const Checked<FileColumns> columns =
        FileColumns::make(table.value(), options, simulation_columns);
    if (!columns.ok()) return columns.refusal();
    std::vector<SimulationRow> rows;
    for (const CsvRow& row : table.value().rows)
        rows.push_back({columns.value().inputs(row), columns.value().where(row)});
    return rows;
}

// The names have to match append_cells cell for cell. It adds the last six itself, so the inputs
// and power, lower and upper must come from append_estimate_cells.
std::vector<std::string_view> output_columns() {
    std::vector<std::string_view> columns;
    for (const PlanInput& input : plan_inputs) columns.push_back(input.column);
    columns.insert(columns.end(), result_columns.begin(), result_columns.end());
    return columns;
}

struct RowResult {
    PowerInputs inputs;
    PowerEstimate model;
    design::SimulationCounts counts;
};

void append_cells(std::vector<Cell>& cells, const RowResult& result, const RunSettings& settings) {
    append_estimate_cells(cells, result.inputs, result.model);
    // The interval rests on the replications done, not those asked for, so a row cut short gets
    // one that fits the count it reports. run_simulate drops a row with none done.
    const design::ProportionInterval simulated =
        design::wilson_interval(result.counts.rejections, result.counts.replications);
    cells.emplace_back(static_cast<float>(simulated.estimate));
    cells.emplace_back(static_cast<float>(simulated.lower));
    cells.emplace_back(static_cast<float>(simulated.upper));
    cells.emplace_back(static_cast<std::int64_t>(result.counts.replications));
    cells.emplace_back(static_cast<std::int64_t>(settings.seed));
    cells.emplace_back(static_cast<float>(settings.alpha));
}

// The text form of a single design: the model's line and the simulation's.
std::string single_text(const RowResult& result, const RunSettings& settings) {
    const design::ProportionInterval simulated =
        design::wilson_interval(result.counts.rejections, result.counts.replications);
    const auto line = [](std::string_view name, float power, float lower, float upper) {
        std::string text(name);
        text += number_text(power);
        // Pads to column 28, or by two spaces after a longer number. The name takes 18 characters,
        // so .8003 ends at 23 and gets five spaces, while .7957121 ends at 26 and gets two; both
        // intervals start at 28.
        text.resize(std::max<std::size_t>(text.size() + 2, 28), ' ');
        return text + number_text(lower) + " to " + number_text(upper) + "\n";
    };
    std::string text = "                  power       95% interval\n";
    text += line("Model             ", result.model.power, result.model.lower, result.model.upper);
    text += line("Simulated         ", static_cast<float>(simulated.estimate),
                 static_cast<float>(simulated.lower), static_cast<float>(simulated.upper));
    text += "                  " + std::to_string(result.counts.replications) +
            " replications, seed " + std::to_string(settings.seed) + ", alpha " +
            number_text(static_cast<float>(settings.alpha)) + "\n";
    return text;
}

// The help's account of what is simulated.
std::string simulated_design_text() {
    // The example gives neither --reps nor --alpha, so its last line shows their defaults, and its
    // layout is that of single_text. A change to either has to be made here as well.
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
  coefficient two-sided with N - 4 degrees of freedom at --alpha. Simulated
  power = share of replications that reject, with its 95% Wilson interval.

The random numbers are xoshiro256++ streams, one per replication, derived
from the seed and the replication's number, turned into normals by a ziggurat
of our own: the same inputs and seed give the same counts on every platform
and for any --threads. Inputs may be lists and ranges as in 'table' (--n
with --share1 too); every row uses the same seed. CSV columns: the inputs,
power,lower,upper (the model), sim_power,sim_lower,sim_upper,reps,seed,alpha.
Ctrl+C stops and writes what was done (exit status 130).

Example:
  tarnek-plan simulate --r1 .3 --r2 .5 --rxz 0 --n1 328 --n2 328 --seed 1
                  power       95% interval
Model             .7957121  .6325289 to .9200273
Simulated         .8003     .7923499 to .8080195
                  10000 replications, seed 1, alpha .05
)";
}

int run_simulate(const SimulateOptions& options) {
    const Checked<OutputFormat> format = chosen_format(options.inputs);
    if (!format.ok()) return refuse(format.refusal());
    const Checked<RunSettings> settings_read = read_settings(options);
    if (!settings_read.ok()) return refuse(settings_read.refusal());
    const RunSettings settings = settings_read.value();

    const bool from_file = options.inputs.has_from();
    if (from_file && options.groups.by_total())
        return refuse(Refusal{"--n goes with the inputs, not with --from"});
    const Checked<std::vector<SimulationRow>> rows_read =
        from_file ? file_rows(options.inputs) : command_line_rows(options);
    if (!rows_read.ok()) return refuse(rows_read.refusal());
    const std::vector<SimulationRow>& rows = rows_read.value();
    // On the command line every design must be one that can be simulated
    // before any is; a bad row of a file is reported and the rest go on.
    if (!from_file) {
        // value() needs no ok() test here, because command_line_rows stores inputs and never a
        // refusal. The solutions are dropped and worked out again in the main loop.
        for (const SimulationRow& row : rows) {
            const design::DesignSolution solution =
                design::solve_design(design_of(row.inputs.value(), settings.alpha));
            if (!solution.solved) return refuse(Refusal{solution.error});
        }
    }

    // The short text is for one design typed on the command line; a file with one row still gets
    // the header and columns, like a longer file.
    const bool single = !from_file && rows.size() == 1 && format.value() == OutputFormat::text;
    const std::unique_ptr<RowFormat> row_format = make_row_format(format.value(), output_columns());
    // From here on Ctrl+C writes what was done; the header is out before the
    // first row takes its time.
    catch_interrupt();
    if (!single) write_out(row_format->begin());
    std::fflush(stdout);
    SimulationWatch watch(rows.size(), settings.reps);
    bool first_written = false;
    std::size_t written = 0;
    std::uint64_t last_replications = 0;  // of the last row written
    std::size_t failed = 0;
    std::vector<Cell> cells;
    // The request is looked at between rows; one that comes during a row makes run return early,
    // that partial row is written, and this test then ends the loop.
    for (std::size_t r = 0; r < rows.size() && !interrupt_requested(); ++r) {
        const SimulationRow& row = rows[r];
        if (!row.inputs.ok()) {
            write_err("tarnek-plan: " + row.inputs.message() + "\n");
            ++failed;
            continue;
        }
        const design::DesignSolution solution =
            design::solve_design(design_of(row.inputs.value(), settings.alpha));
        if (!solution.solved) {
            write_err("tarnek-plan: " + row.where + solution.error + "\n");
            ++failed;
            continue;
        }
        const design::SimulationPlan plan = design::make_simulation_plan(*solution.solved);
        RowResult result{row.inputs.value(), estimate_power_unguarded(row.inputs.value()),
                         watch.run(plan, settings.seed, settings.threads, r)};
        // A stop before any replication was done leaves no share to report, so the row is neither
        // written nor counted.
        if (result.counts.replications == 0) break;
        if (single) {
            write_out(single_text(result, settings));
        } else {
            std::string text;
            cells.clear();
            append_cells(cells, result, settings);
            row_format->append_row(text, cells);
            write_rows(text, *row_format, first_written);
        }
        ++written;
        last_replications = result.counts.replications;
        // Puts the finished row out at once. A second signal has its default action and ends the
        // process without flushing, which would lose rows still in the buffer.
        std::fflush(stdout);
    }
    // Runs after a stop too, so that the output gets its ending with the number of rows written,
    // which can be less than rows.size().
    if (!single) write_out(row_format->end(written));
    if (interrupt_requested()) {
        std::string message = "tarnek-plan: stopped by Ctrl+C; " + std::to_string(written) +
                              " of " + std::to_string(rows.size()) + " rows written";
        // With --reps 10000, a stop after 4000 replications of the third of five rows gives 3 of 5
        // rows written and names the 4000. A stop between rows leaves last_replications at 10000
        // and this part out; written > 0 keeps the initial zero from being reported.
        if (last_replications < settings.reps && written > 0)
            message += ", the last with the " + std::to_string(last_replications) +
                       " replications done by then";
        write_err(message + "\n");
        return status_code(ExitStatus::interrupted);
    }
    // Rows fail only when they come from a file, since command line designs were refused earlier.
    // An interrupted run has returned above, so its status takes the place of rows_failed.
    return status_code(failed > 0 ? ExitStatus::rows_failed : ExitStatus::done);
}

}  // namespace

void add_simulate_verb(CLI::App& program, VerbRun& run) {
    CLI::App* verb = program.add_subcommand(
        "simulate",
        "The model's estimate beside a Monte Carlo simulation of the design it stands for.");
    // Shared because CLI11 writes into the members after this function has returned; the callback
    // and the stored run hold copies of the pointer.
    auto options = std::make_shared<SimulateOptions>();
    add_input_options(*verb, options->inputs);
    add_group_axis_options(*verb, options->groups);
    verb->add_option("--reps", options->reps_text, "replications per design")
        ->type_name("R")
        ->capture_default_str();
    options->seed_given =
        verb->add_option("--seed", options->seed_text,
                         "seed of the random numbers (default: one is chosen and printed)")
            ->type_name("S");
    verb->add_option("--alpha", options->alpha_text, "level of the two-sided test")
        ->type_name("A")
        ->capture_default_str();
    add_from_option(*verb, options->inputs);
    add_format_option(*verb, options->inputs);
    add_threads_option(*verb, options->inputs);
    verb->footer(simulated_design_text());
    // Choosing the verb only stores the run, which the caller starts later. run must outlive the
    // parsing, being captured by reference, and program must still exist when it is started,
    // because seed_given points to an option that program owns.
    verb->callback([options, &run] { run = [options] { return run_simulate(*options); }; });
}

}  // namespace tarnek::planner
