// tarnek-plan curve: a picture of power against total N with its 95% band,
// one line per value of a varied input.
#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "design/proportion_interval.h"
#include "design/simulation.h"
#include "planner/estimate_rows.h"
#include "planner/exit_status.h"
#include "planner/input_options.h"
#include "planner/plan_settings.h"
#include "planner/power_curve.h"
#include "planner/sample_size.h"
#include "planner/simulation_settings.h"
#include "planner/value_set.h"
#include "planner/verbs.h"

namespace tarnek::planner {
namespace {

// The two group sizes, which curve works out from each total N and the share instead of taking
// them as inputs.
constexpr auto group_inputs = std::to_array<std::size_t>({n1_input, n2_input});

// Holds the option texts as typed; run_curve checks them after parsing. The CLI::Option pointers
// are set in add_curve_verb and answer, through count(), whether an option was given. They belong
// to the CLI11 program, which must therefore still exist when run_curve runs.
struct CurveOptions {
    InputOptions inputs;
    std::string n_text;
    // The default makes this text non-empty even when --share1 is absent, so only share_given can
    // tell the two cases apart.
    std::string share_text = ".5";
    CLI::Option* share_given = nullptr;
    std::string vary_text;
    CLI::Option* vary_given = nullptr;
    std::string out_path;
    std::string target_text;
    CLI::Option* target_given = nullptr;
    std::string simulate_text;
    CLI::Option* simulate_given = nullptr;
    std::string seed_text;
    CLI::Option* seed_given = nullptr;
};

// One value of the varied input (or the only line): the inputs and share.
struct LineSetting {
    std::string label;
    PowerInputs inputs;
    ExactDecimal share;
};

struct Vary {
    std::string name;  // a column name, or "share1"
    std::string values;
};

Checked<Vary> split_vary(const std::string& text) {
    // The split is at the first '=', so r2=.4:.6:.1 gives the name r2 and the values .4:.6:.1. The
    // values are not checked here; run_curve reads them once it knows which input they belong to.
    const std::size_t equals = text.find('=');
    if (equals == std::string::npos)
        return Refusal{"--vary " + quote_text(text) + ": the form is NAME=values"};
    Vary vary{text.substr(0, equals), text.substr(equals + 1)};
    // Dashes are accepted in the name, as in option names: sd-sample becomes sd_sample, the form
    // of the column names that find_input is asked for.
    for (char& c : vary.name)
        if (c == '-') c = '_';
    // There is no input called share1, so info is null for it as well as for an unknown name. The
    // group sizes are real inputs but are refused, because each point sets them from its N.
    const PlanInput* info = find_input(vary.name);
    const bool groups =
        info && (info->field == &PowerInputs::n_group1 || info->field == &PowerInputs::n_group2);
    if ((info == nullptr || groups) && vary.name != "share1")
        return Refusal{"--vary " + quote_text(text) +
                       ": the names are r1, r2, rxz, sd_sample, sd_population and share1"};
    return vary;
}

// Lists the inputs that are the same for all lines. The varied one must be left out, since the
// base inputs hold no chosen value for it; its values appear in the line labels instead.
std::string title_of(const PowerInputs& inputs, const std::string& share_text,
                     const std::string& varied) {
    std::string title = "Power by total N:";
    // Cleared by the first name really added, not by the first one tried, so leaving out a varied
    // r1 does not leave a comma at the front.
    bool first = true;
    const auto add = [&](std::string_view name, const std::string& value) {
        if (name == varied) return;
        title += first ? " " : ", ";
        first = false;
        title += name;
        title += " ";
        title += value;
    };
    for (std::size_t i = 0; i < plan_inputs.size(); ++i) {
        if (i == n1_input || i == n2_input) continue;
        add(plan_inputs[i].column, number_text(inputs.*plan_inputs[i].field));
    }
    add("share1", share_text);
    return title;
}

// curve --simulate: simulated power at up to this many evenly spaced N of
// each line, the first and the last included, at the model's level .05.
constexpr std::size_t simulated_points_per_line = 20;
constexpr double simulated_alpha = 0.05;

struct CurveSimulation {
    std::uint64_t reps = 0;
    std::uint64_t seed = 0;
    unsigned threads = 1;
};

// There are three outcomes: a refusal, an empty optional when --simulate is absent, and the
// settings when it is present. Callers must check ok() first and then the optional.
Checked<std::optional<CurveSimulation>> read_curve_simulation(const CurveOptions& options) {
    if (options.simulate_given->count() == 0) {
        // A seed without a simulation would have no effect, so it is refused instead of being
        // silently ignored.
        if (options.seed_given->count() > 0) return Refusal{"--seed goes with --simulate"};
        return std::optional<CurveSimulation>();
    }
    const Checked<std::uint64_t> reps = read_replications("--simulate", options.simulate_text);
    if (!reps.ok()) return reps.refusal();
    // An absent --seed is passed as nullopt, which leaves the choice to read_seed; the value used
    // is reported by run_curve.
    const Checked<std::uint64_t> seed = read_seed(
        "--seed", options.seed_given->count() > 0 ? std::optional<std::string>(options.seed_text)
                                                  : std::nullopt);
    if (!seed.ok()) return seed.refusal();
    return std::optional<CurveSimulation>(
        CurveSimulation{reps.value(), seed.value(), worker_count(options.inputs)});
}

// Whether point `i` of `count` is one of the evenly spaced simulated ones.
bool simulated_at(std::size_t i, std::size_t count) {
    // Lines with no more than 20 points have all of them simulated. For 100 points the k-th pick
    // is (k * 99 + 9) / 19, which is k * 99 / 19 rounded to the nearest index: 0, 5, 10 and so on
    // up to 99. Adding half the divisor before the division does the rounding, and k = 0 and k =
    // shown - 1 always hit the two ends.
    const std::size_t shown = std::min(count, simulated_points_per_line);
    // With a single point the divisor shown - 1 below would be zero.
    if (shown <= 1) return i == 0;
    for (std::size_t k = 0; k < shown; ++k)
        if ((k * (count - 1) + (shown - 1) / 2) / (shown - 1) == i) return true;
    return false;
}

// Simulates one N of one line: the inputs are solved into a design, the design is run, and the
// share of rejections is returned with its Wilson interval. The group sizes in the inputs must
// already be those for n, which is used here only in the message.
Checked<SimulatedPoint> simulated_point(const PowerInputs& inputs, std::int64_t n,
                                        const CurveSimulation& simulation) {
    // The values are matched to the fields of design::Design by position, so a change in the order
    // of its fields must be repeated here.
    const design::Design design{inputs.r_xy_group1,     inputs.r_xy_group2, inputs.r_xz,
                                inputs.n_group1,        inputs.n_group2,    inputs.sd_x_sample,
                                inputs.sd_x_population, simulated_alpha,    2};
    const design::DesignSolution solution = design::solve_design(design);
    // Inputs for which no design can be solved end the whole command through this refusal; the
    // point is not just left out.
    if (!solution.solved)
        return Refusal{"--simulate at N = " + std::to_string(n) + ": " + solution.error};
    const design::SimulationCounts counts =
        design::run_simulation(design::make_simulation_plan(*solution.solved), simulation.seed,
                               simulation.reps, simulation.threads);
    const design::ProportionInterval interval =
        design::wilson_interval(counts.rejections, counts.replications);
    return SimulatedPoint{static_cast<float>(interval.estimate), static_cast<float>(interval.lower),
                          static_cast<float>(interval.upper)};
}

// Reads and checks all the options first, then turns --vary into one setting per line, computes
// the points of each line and draws the picture last. A refusal at any earlier step returns before
// draw_power_curve is called.
int run_curve(const CurveOptions& options) {
    // Checked first because it needs only the file name, so a wrong ending is refused before any
    // power is computed.
    const std::optional<PictureType> type = picture_type(options.out_path);
    if (!type)
        return refuse(Refusal{"--out " + quote_text(options.out_path) +
                              ": the picture is FILE.svg, FILE.png or FILE.pdf"});
    // The last argument is the step for a range that names none: 20:100 means every N from 20 to
    // 100.
    const Checked<std::vector<TypedValue>> totals =
        read_value_set("--n", options.n_text, read_total, "1");
    if (!totals.ok()) return refuse(totals.refusal());

    // Stays empty without --target, and the picture then has no target to draw.
    std::optional<float> target;
    if (options.target_given->count() > 0) {
        const Checked<float> read = read_target("--target", options.target_text);
        if (!read.ok()) return refuse(read.refusal());
        target = read.value();
    }

    const Checked<std::optional<CurveSimulation>> simulation_read = read_curve_simulation(options);
    if (!simulation_read.ok()) return refuse(simulation_read.refusal());
    const std::optional<CurveSimulation>& simulation = simulation_read.value();

    std::optional<Vary> vary;
    if (options.vary_given->count() > 0) {
        const Checked<Vary> split = split_vary(options.vary_text);
        if (!split.ok()) return refuse(split.refusal());
        vary = split.value();
        const PlanInput* info = find_input(vary->name);
        // The distance of info from the start of plan_inputs is the input's index, as has() wants
        // it. For share1 info is null, and the option's count is used because its text has a
        // default.
        const bool twice =
            info ? options.inputs.has(static_cast<std::size_t>(info - plan_inputs.data()))
                 : options.share_given->count() > 0;
        if (twice)
            return refuse(Refusal{"--vary " + vary->name + " and its own option give it twice"});
    }

    // The fixed inputs; a varied one is filled in per line.
    PowerInputs base;
    // Group sizes are skipped since with_groups sets them for each point. Leaving out the varied
    // input also means single_input is not asked for a value that the user gave through --vary.
    for (std::size_t i = 0; i < plan_inputs.size(); ++i) {
        if (i == n1_input || i == n2_input) continue;
        if (vary && plan_inputs[i].column == vary->name) continue;
        const Checked<TypedValue> value = single_input(options.inputs, i);
        if (!value.ok()) return refuse(value.refusal());
        base.*plan_inputs[i].field = value.value().value;
    }
    // This starting value is kept only when share1 is varied, and each setting then replaces it
    // with its own share.
    ExactDecimal share{5, -1};
    if (!(vary && vary->name == "share1")) {
        const Checked<ExactDecimal> read = read_share("--share1", options.share_text);
        if (!read.ok()) return refuse(read.refusal());
        share = read.value();
    }

    // Without --vary there is one setting with an empty label, so the loop over settings below
    // needs no special case.
    std::vector<LineSetting> settings;
    if (!vary) {
        settings.push_back({"", base, share});
    } else {
        const PlanInput* info = find_input(vary->name);
        const std::string label = "--vary " + vary->name;
        // For share1 the text goes through read_share for its checks and then through read_typed,
        // because the set holds TypedValue. The refusal is wrapped explicitly since the returns of
        // a lambda without a declared type must all agree.
        const Checked<std::vector<TypedValue>> values =
            read_value_set(label, vary->values, [&](std::string_view l, std::string_view text) {
                if (info) return read_input(*info, l, text);
                const Checked<ExactDecimal> s = read_share(l, text);
                if (!s.ok()) return Checked<TypedValue>(s.refusal());
                return read_typed(l, text);
            });
        if (!values.ok()) return refuse(values.refusal());
        // Each setting starts as a copy of the base, so one line's value cannot leak into the
        // next. An input takes the numeric value, while a share is parsed again from its text to
        // keep the exact decimal that split_total works with.
        for (const TypedValue& value : values.value()) {
            LineSetting setting{vary->name + " = " + number_text(value.value), base, share};
            if (info)
                setting.inputs.*info->field = value.value;
            else
                setting.share = *parse_exact_decimal(value.text);
            settings.push_back(setting);
        }
    }

    CurvePicture picture;
    picture.title = title_of(base, options.share_text, vary ? vary->name : "");
    picture.target = target;
    for (const LineSetting& setting : settings) {
        CurveLine line{setting.label, {}};
        for (const TypedValue& total : totals.value()) {
            const auto n = static_cast<std::int64_t>(total.value);
            // The result is empty if a group would be too small. With N = 10 and share .1, n1 =
            // floor(1 + 1/2) = 1, so the command is refused; the point is not dropped, which would
            // leave a line shorter than asked for.
            const std::optional<GroupSizes> groups = split_total(setting.share, n);
            if (!groups)
                return refuse(Refusal{"--n " + std::to_string(n) +
                                      " leaves a group below 2 with this share of group 1"});
            const PowerInputs inputs = with_groups(setting.inputs, *groups);
            CurvePoint point{n, estimate_power_unguarded(inputs), std::nullopt};
            // The point is not yet in the line, so the line's current size is the index of this
            // point. The number of totals is the same for each line, so all lines are simulated at
            // the same N.
            if (simulation && simulated_at(line.points.size(), totals.value().size())) {
                const Checked<SimulatedPoint> simulated = simulated_point(inputs, n, *simulation);
                if (!simulated.ok()) return refuse(simulated.refusal());
                point.simulated = simulated.value();
            }
            line.points.push_back(point);
        }
        picture.lines.push_back(std::move(line));
    }
    // The seed goes into the legend and into the message, so that a run whose seed was chosen for
    // the user can be repeated.
    if (simulation) {
        picture.simulated_label = "simulated (95% CI)\n" + std::to_string(simulation->reps) +
                                  " reps, seed " + std::to_string(simulation->seed);
        write_err("tarnek-plan: simulated points with " + std::to_string(simulation->reps) +
                  " replications each, seed " + std::to_string(simulation->seed) + "\n");
    }
    // Drawing can fail too, for which it returns a refusal; the value inside a successful result
    // is not needed.
    const Checked<bool> drawn = draw_power_curve(picture, options.out_path, *type);
    if (!drawn.ok()) return refuse(drawn.refusal());
    return status_code(ExitStatus::done);
}

}  // namespace

void add_curve_verb(CLI::App& program, VerbRun& run) {
    CLI::App* verb = program.add_subcommand(
        "curve", "A picture of power against total N with its 95% band (SVG, PNG or PDF).");
    // Shared with the callbacks below, because parsing fills the options only after this function
    // has ended.
    auto options = std::make_shared<CurveOptions>();
    add_input_options(*verb, options->inputs, group_inputs);
    verb->add_option("--n", options->n_text, "total sizes N as from:to[:step] (step 1 by default)")
        ->type_name("RANGE")
        ->required();
    options->share_given =
        verb->add_option("--share1", options->share_text,
                         "share S of group 1: n1 = floor(S*N + 1/2), n2 = N - n1")
            ->type_name("S")
            ->capture_default_str();
    options->vary_given =
        verb->add_option("--vary", options->vary_text,
                         "one line per value: NAME=list or range, NAME one of r1, r2, rxz, "
                         "sd_sample, sd_population, share1")
            ->type_name("NAME=VALUES");
    verb->add_option("--out", options->out_path, "the picture: FILE.svg, FILE.png or FILE.pdf")
        ->type_name("FILE")
        ->required();
    options->target_given =
        verb->add_option("--target", options->target_text, "draw the target power P as a line")
            ->type_name("P");
    options->simulate_given =
        verb->add_option("--simulate", options->simulate_text,
                         "add simulated power with its 95% interval at up to 20 N of each line, "
                         "R replications each (see 'simulate --help')")
            ->type_name("R");
    options->seed_given =
        verb->add_option("--seed", options->seed_text,
                         "seed for --simulate (default: one is chosen and printed)")
            ->type_name("S");
    verb->footer(
        "Example:\n"
        "  tarnek-plan curve --r1 .3 --rxz 0 --n 20:1000:10 --vary r2=.4:.6:.1 --target .8 "
        "--out curve.png\n");
    // Parsing only stores the work in run; the caller starts it later. The inner lambda holds its
    // own share of the options, while run is captured by reference and must outlive the parse.
    verb->callback([options, &run] { run = [options] { return run_curve(*options); }; });
}

}  // namespace tarnek::planner
