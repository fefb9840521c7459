// tarnek-plan curve: a picture of power against total N with its 95% band,
// one line per value of a varied input.
#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "design/proportion_interval.h"
#include "design/simulation.h"
#include "planner/cli/input_options.h"
#include "planner/cli/verbs.h"
#include "planner/inputs/group_sizes.h"
#include "planner/inputs/plan_settings.h"
#include "planner/inputs/simulation_settings.h"
#include "planner/inputs/value_set.h"
#include "planner/output/cairo_library.h"
#include "planner/output/power_curve.h"
#include "planner/output/program_output.h"
#include "planner/output/row_format.h"
#include "planner/run/exit_status.h"
#include "planner/run/ordered_run.h"
#include "planner/run/point_evaluation.h"

namespace tarnek::planner {
namespace {

constexpr auto group_inputs = std::to_array<std::size_t>({n1_input, n2_input});

// What one picture may hold: more points than a line has pixels or more lines
// than can be told apart is a typo, refused before anything is computed.
constexpr std::size_t most_points = 10'000;
constexpr std::size_t most_lines = 100;

struct CurveOptions {
    InputOptions inputs;
    std::string n_text;
    std::string share_text = ".5";
    CLI::Option* share_given = nullptr;
    std::optional<std::string> vary_text;
    std::string out_path;
    std::optional<std::string> target_text;
    std::optional<std::string> simulate_text;
    std::optional<std::string> seed_text;
};

// One value of the varied input (or the only line): the inputs and share.
struct LineSetting {
    std::string label;
    PlanPoint inputs;
    ExactDecimal share;
};

struct Vary {
    std::string name;  // a column name, or "share1"
    std::string values;
};

Checked<Vary> split_vary(const std::string& text) {
    const std::size_t equals = text.find('=');
    if (equals == std::string::npos)
        return Refusal{"--vary " + quote_text(text) + ": the form is NAME=values"};
    Vary vary{text.substr(0, equals), text.substr(equals + 1)};
    for (char& c : vary.name)
        if (c == '-') c = '_';
    const PlanInput* info = find_input(vary.name);
    const bool groups =
        info && (info->field == &PowerInputs::n_group1 || info->field == &PowerInputs::n_group2);
    if ((info == nullptr || groups) && vary.name != "share1")
        return Refusal{"--vary " + quote_text(text) +
                       ": the names are the inputs but n1 and n2 (r1, r2, rxz, sd_sample, "
                       "sd_population, alpha, sided, sdy1, sdy2, rel_x, rel_y, test) and share1"};
    return vary;
}

std::string title_of(const PlanPoint& inputs, const std::string& share_text,
                     const std::string& varied) {
    std::string title = "Power by total N:";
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
        add(plan_inputs[i].column,
            plan_inputs[i].kind == InputKind::test
                ? std::string(test_names[static_cast<std::size_t>(inputs.test)])
                : number_text(inputs.*plan_inputs[i].field));
    }
    add("share1", share_text);
    return title;
}

// curve --simulate: simulated power at up to this many evenly spaced N of
// each line, the first and the last included, at the design's --alpha and
// --sided.
constexpr std::size_t simulated_points_per_line = 20;

struct CurveSimulation {
    std::uint64_t reps = 0;
    std::uint64_t seed = 0;
    unsigned threads = 1;
};

Checked<std::optional<CurveSimulation>> read_curve_simulation(const CurveOptions& options) {
    if (!options.simulate_text) return std::optional<CurveSimulation>();
    const Checked<std::uint64_t> reps = read_replications("--simulate", *options.simulate_text);
    if (!reps.ok()) return reps.refusal();
    const Checked<std::uint64_t> seed = read_seed("--seed", options.seed_text);
    if (!seed.ok()) return seed.refusal();
    return std::optional<CurveSimulation>(
        CurveSimulation{reps.value(), seed.value(), worker_count(options.inputs.threads)});
}

// Whether point `i` of `count` is one of the evenly spaced simulated ones.
bool simulated_at(std::size_t i, std::size_t count) {
    const std::size_t shown = std::min(count, simulated_points_per_line);
    if (shown <= 1) return i == 0;
    for (std::size_t k = 0; k < shown; ++k)
        if ((k * (count - 1) + (shown - 1) / 2) / (shown - 1) == i) return true;
    return false;
}

Checked<SimulatedPoint> simulated_point(const PlanPoint& inputs, std::int64_t n,
                                        const CurveSimulation& simulation) {
    const design::DesignSolution solution = design::solve_design(design_of(inputs));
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

// What the picture shows, read from the options before anything is computed.
struct CurveRequest {
    PictureType type = PictureType::svg;
    std::vector<TypedValue> totals;
    std::optional<float> target;
    std::optional<CurveSimulation> simulation;
    std::optional<Vary> vary;
};

Checked<std::optional<Vary>> read_vary(const CurveOptions& options) {
    if (!options.vary_text) return std::optional<Vary>();
    const Checked<Vary> vary = split_vary(*options.vary_text);
    if (!vary.ok()) return vary.refusal();
    const PlanInput* info = find_input(vary.value().name);
    const bool twice =
        info ? options.inputs.texts.has(static_cast<std::size_t>(info - plan_inputs.data()))
             : options.share_given->count() > 0;
    if (twice) return Refusal{"--vary " + vary.value().name + " and its own option give it twice"};
    return std::optional<Vary>(vary.value());
}

Checked<CurveRequest> read_request(const CurveOptions& options) {
    CurveRequest request;
    const std::optional<PictureType> type = picture_type(options.out_path);
    if (!type)
        return Refusal{"--out " + quote_text(options.out_path) +
                       ": the picture is FILE.svg, FILE.png or FILE.pdf"};
    request.type = *type;
    const Checked<ValueSet> total_set = ValueSet::parse("--n", options.n_text, most_points);
    if (!total_set.ok()) return total_set.refusal();
    Checked<std::vector<TypedValue>> totals = total_set.value().read(read_total);
    if (!totals.ok()) return totals.refusal();
    request.totals = std::move(totals.value());
    if (options.target_text) {
        const Checked<float> target = read_target("--target", *options.target_text);
        if (!target.ok()) return target.refusal();
        request.target = target.value();
    }
    const Checked<std::optional<CurveSimulation>> simulation = read_curve_simulation(options);
    if (!simulation.ok()) return simulation.refusal();
    request.simulation = simulation.value();
    const Checked<std::optional<Vary>> vary = read_vary(options);
    if (!vary.ok()) return vary.refusal();
    request.vary = vary.value();
    return request;
}

// The fixed inputs and share of every line; a varied one is filled in per line.
Checked<LineSetting> base_setting(const CurveOptions& options, const std::optional<Vary>& vary) {
    std::vector<std::size_t> skip(group_inputs.begin(), group_inputs.end());
    if (const PlanInput* info = vary ? find_input(vary->name) : nullptr)
        skip.push_back(static_cast<std::size_t>(info - plan_inputs.data()));
    const Checked<PlanPoint> inputs = single_inputs(options.inputs.texts, skip);
    if (!inputs.ok()) return inputs.refusal();
    LineSetting base{"", inputs.value(), ExactDecimal{5, -1}};
    if (!(vary && vary->name == "share1")) {
        const Checked<ExactDecimal> share = read_share("--share1", options.share_text);
        if (!share.ok()) return share.refusal();
        base.share = share.value();
    }
    return base;
}

// One line per value of the varied input, or the base alone.
Checked<std::vector<LineSetting>> line_settings(const LineSetting& base,
                                                const std::optional<Vary>& vary) {
    if (!vary) return std::vector<LineSetting>{base};
    const PlanInput* info = find_input(vary->name);
    const Checked<ValueSet> set = ValueSet::parse("--vary " + vary->name, vary->values, most_lines);
    if (!set.ok()) return set.refusal();
    const Checked<std::vector<TypedValue>> values =
        set.value().read([&](std::string_view l, std::string_view text) {
            if (info) return read_input(*info, l, text);
            const Checked<ExactDecimal> s = read_share(l, text);
            if (!s.ok()) return Checked<TypedValue>(s.refusal());
            return read_typed(l, text);
        });
    if (!values.ok()) return values.refusal();
    std::vector<LineSetting> settings;
    for (const TypedValue& value : values.value()) {
        const bool word = info && info->kind == InputKind::test;
        LineSetting setting{vary->name + " = " + (word ? value.text : number_text(value.value)),
                            base.inputs, base.share};
        if (info)
            setting.inputs.*info->field = value.value;
        else
            setting.share = *parse_exact_decimal(value.text);
        settings.push_back(setting);
    }
    return settings;
}

// One line's points: the estimate at every total, simulated at some.
Checked<CurveLine> curve_line(const LineSetting& setting, const CurveRequest& request) {
    CurveLine line{setting.label, {}};
    for (const TypedValue& total : request.totals) {
        const auto n = static_cast<std::int64_t>(total.value);
        const std::optional<GroupSizes> groups = split_total(setting.share, n);
        if (!groups)
            return Refusal{"--n " + std::to_string(n) +
                           " leaves a group below 2 with this share of group 1"};
        const PlanPoint inputs = with_groups(setting.inputs, *groups);
        const PointResult result = evaluate_point(inputs);
        CurvePoint point{n, result.model, std::nullopt, result.design_power, result.flags};
        if (request.simulation && simulated_at(line.points.size(), request.totals.size())) {
            const Checked<SimulatedPoint> simulated =
                simulated_point(inputs, n, *request.simulation);
            if (!simulated.ok()) return simulated.refusal();
            point.simulated = simulated.value();
        }
        line.points.push_back(point);
    }
    return line;
}

// The stderr warning of the points where the model is flagged, per line.
std::string flagged_points_warning(const CurvePicture& picture) {
    std::string warning;
    for (const CurveLine& line : picture.lines) {
        std::size_t flagged = 0;
        const CurvePoint* first = nullptr;
        for (const CurvePoint& point : line.points) {
            if (!point.flags.any()) continue;
            ++flagged;
            if (first == nullptr) first = &point;
        }
        if (flagged == 0) continue;
        warning += "tarnek-plan: warning: " + (line.label.empty() ? "" : line.label + ": ") +
                   "the model is flagged at " + std::to_string(flagged) + " of " +
                   std::to_string(line.points.size()) +
                   " points, first at N = " + std::to_string(first->n) + ": " +
                   model_note_text(first->flags) + "\n";
    }
    return warning;
}

int run_curve(const CurveOptions& options) {
    const Checked<CurveRequest> request = read_request(options);
    if (!request.ok()) return refuse(request.refusal());
    // Before the work, which a simulation can make long.
    if (const std::optional<std::string> missing = cairo_missing())
        return refuse(Refusal{*missing});
    const std::optional<Vary>& vary = request.value().vary;
    const Checked<LineSetting> base = base_setting(options, vary);
    if (!base.ok()) return refuse(base.refusal());
    const Checked<std::vector<LineSetting>> settings = line_settings(base.value(), vary);
    if (!settings.ok()) return refuse(settings.refusal());

    CurvePicture picture;
    picture.title = title_of(base.value().inputs, options.share_text, vary ? vary->name : "");
    picture.target = request.value().target;
    for (const LineSetting& setting : settings.value()) {
        Checked<CurveLine> line = curve_line(setting, request.value());
        if (!line.ok()) return refuse(line.refusal());
        picture.lines.push_back(std::move(line.value()));
    }
    if (const std::optional<CurveSimulation>& simulation = request.value().simulation) {
        picture.simulated_label = "simulated (95% CI)\n" + std::to_string(simulation->reps) +
                                  " reps, seed " + std::to_string(simulation->seed);
        write_err("tarnek-plan: simulated points with " + std::to_string(simulation->reps) +
                  " replications each, seed " + std::to_string(simulation->seed) + "\n");
    }
    write_err(flagged_points_warning(picture));
    const Checked<bool> drawn = draw_power_curve(picture, options.out_path, request.value().type);
    if (!drawn.ok()) {
        // The inputs were good; the picture could not be written.
        write_err("tarnek-plan: " + drawn.message() + "\n");
        return status_code(ExitStatus::rows_failed);
    }
    return status_code(ExitStatus::done);
}

}  // namespace

void add_curve_verb(CLI::App& program, VerbRun& run) {
    CLI::App* verb = program.add_subcommand(
        "curve", "A picture of power against total N with its 95% band (SVG, PNG or PDF).");
    auto options = std::make_shared<CurveOptions>();
    add_input_options(*verb, options->inputs.texts, group_inputs);
    verb->add_option("--n", options->n_text, "total sizes N as from:to[:step] (step 1 by default)")
        ->type_name("RANGE")
        ->required();
    options->share_given =
        verb->add_option("--share1", options->share_text,
                         "share S of group 1: n1 = floor(S*N + 1/2), n2 = N - n1")
            ->type_name("S")
            ->capture_default_str();
    verb->add_option("--vary", options->vary_text,
                     "one line per value: NAME=list or range, NAME one of r1, r2, rxz, "
                     "sd_sample, sd_population, share1")
        ->type_name("NAME=VALUES");
    verb->add_option("--out", options->out_path, "the picture: FILE.svg, FILE.png or FILE.pdf")
        ->type_name("FILE")
        ->required();
    verb->add_option("--target", options->target_text, "draw the target power P as a line")
        ->type_name("P");
    CLI::Option* simulate =
        verb->add_option("--simulate", options->simulate_text,
                         "add simulated power with its 95% interval at up to 20 N of each line, "
                         "R replications each (see 'simulate --help')")
            ->type_name("R");
    verb->add_option("--seed", options->seed_text,
                     "seed for --simulate (default: one is chosen and printed)")
        ->type_name("S")
        ->needs(simulate);
    verb->footer(
        "Example:\n"
        "  tarnek-plan curve --r1 .3 --rxz 0 --n 20:1000:10 --vary r2=.4:.6:.1 --target .8 "
        "--out curve.png\n");
    verb->callback([options, &run] { run = [options] { return run_curve(*options); }; });
}

}  // namespace tarnek::planner
