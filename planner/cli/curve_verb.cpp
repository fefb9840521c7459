// tarnek-plan curve: a picture of power against total N (or, with --x,
// another input), one line per value of a varied input: the design's exact
// power, the model's estimate dashed with its 95% band, crosses where the
// model is flagged.
#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "design/proportion_interval.h"
#include "design/simulation.h"
#include "planner/cli/curve_axes.h"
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
#include "planner/output/subscript_text.h"
#include "planner/run/exit_status.h"
#include "planner/run/ordered_run.h"
#include "planner/run/point_evaluation.h"

namespace tarnek::planner {
namespace {

// The inputs that a curve never takes from an option of their own: each point gets them from its
// total N and group 1's share.
constexpr auto group_inputs = std::to_array<std::size_t>({n1_input, n2_input});

// What one picture may hold: more points than a line has pixels or more lines
// than can be told apart is a typo, refused before anything is computed.
constexpr std::size_t most_points = 10'000;
// Limits the values of --vary, while most_points limits those of --n or --x.
constexpr std::size_t most_lines = 100;

// The command line as CLI11 fills it in. Numbers with rules of their own stay texts here and are
// read by read_request and base_setting, which word the refusals.
struct CurveOptions {
    InputOptions inputs;
    std::optional<std::string> n_text;
    std::string share_text = ".5";
    // share_text has a default and so cannot tell whether --share1 was given; the count of this
    // option can.
    CLI::Option* share_given = nullptr;
    // A list, although one --vary is allowed, so that read_vary can see repeated ones and name
    // them all in its refusal.
    std::vector<std::string> vary_texts;
    std::optional<std::string> x_text;
    std::string out_path;
    std::optional<std::string> target_text;
    std::optional<std::string> simulate_text;
    std::optional<std::string> seed_text;
    PictureSize size;
    std::optional<std::string> title;
    bool no_title = false;
    std::optional<std::string> x_label;
    std::optional<std::string> y_label;
};

// curve --simulate: simulated power at up to this many evenly spaced x of
// each line, the first and the last included, at the design's --alpha and
// --sided.
constexpr std::size_t simulated_points_per_line = 20;

// Exists only when --simulate is given; elsewhere an empty optional of it means that no point is
// simulated.
struct CurveSimulation {
    std::uint64_t reps = 0;
    std::uint64_t seed = 0;
    unsigned threads = 1;
};

// Has three outcomes: a refusal for a bad number, an empty optional when no simulation is asked
// for, and the settings otherwise. The explicit optional type keeps the second apart from the
// first.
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
    // With at most 20 points each one is simulated, because the formula below then gives k itself.
    const std::size_t shown = std::min(count, simulated_points_per_line);
    // Returns before the division by shown - 1, which would be a division by zero for a single
    // point.
    if (shown <= 1) return i == 0;
    // Spreads shown indices from 0 to count - 1, each rounded to the nearest. For 50 points the
    // formula is (k * 49 + 9) / 19, which gives 0, 3, 5 and so on up to 49. Above 20 points the
    // step is larger than 1, so no index comes up twice.
    for (std::size_t k = 0; k < shown; ++k)
        if ((k * (count - 1) + (shown - 1) / 2) / (shown - 1) == i) return true;
    return false;
}

Checked<SimulatedPoint> simulated_point(const PlanPoint& inputs, const std::string& where,
                                        const CurveSimulation& simulation) {
    // An unsolved design is a refusal here and ends the whole run, whereas without simulation an
    // undefined design at a point only leaves that point without a power.
    const design::DesignSolution solution = design::solve_design(design_of(inputs));
    if (!solution.solved) return Refusal{"--simulate at " + where + ": " + solution.error};
    // Every simulated point of the picture is run with the same seed and the same number of
    // replications.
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
    // The kind of file, decided by the name given to --out.
    PictureType type = PictureType::svg;
    CurveAxis x;
    // Empty when there is no --vary; the picture then has one line, without a label.
    std::optional<CurveAxis> vary;
    std::optional<float> target;
    std::optional<CurveSimulation> simulation;
};

// An axis's name given once more by its own option.
bool given_by_option(const CurveOptions& options, std::string_view name) {
    // The input's place in plan_inputs is also its index in texts. The subtraction needs
    // find_input to return a pointer into that array.
    if (const PlanInput* info = find_input(name))
        return options.inputs.texts.has(static_cast<std::size_t>(info - plan_inputs.data()));
    if (name == share_axis) return options.share_given->count() > 0;
    // Names come from axis_name, so what is neither an input nor share1 is the total.
    return options.n_text.has_value();
}

// No --vary is a valid answer, an empty optional; two or more are refused with all their texts
// listed.
Checked<std::optional<CurveAxis>> read_vary(const CurveOptions& options) {
    if (options.vary_texts.empty()) return std::optional<CurveAxis>();
    if (options.vary_texts.size() > 1) {
        std::string given;
        for (const std::string& text : options.vary_texts)
            given += (given.empty() ? "" : ", ") + quote_text(text);
        return Refusal{"--vary is given " + std::to_string(options.vary_texts.size()) + " times (" +
                       given +
                       "): a picture varies one input; give the others as their own options"};
    }
    // Not const, so that the values can be moved out of it below.
    Checked<CurveAxis> vary = read_axis("--vary", options.vary_texts.front(), most_lines);
    if (!vary.ok()) return vary.refusal();
    return std::optional<CurveAxis>(std::move(vary.value()));
}

// The x axis: the --n range, or the input --x names.
Checked<CurveAxis> read_x(const CurveOptions& options) {
    // Without --x the values of --n are the x axis, so --n is required here. With --x it is one
    // fixed total, which base_setting reads.
    if (!options.x_text) {
        if (!options.n_text) return Refusal{"--n is needed: the total sizes N as from:to[:step]"};
        const Checked<ValueSet> total_set = ValueSet::parse("--n", *options.n_text, most_points);
        if (!total_set.ok()) return total_set.refusal();
        Checked<std::vector<TypedValue>> totals = total_set.value().read(read_total);
        if (!totals.ok()) return totals.refusal();
        return CurveAxis{std::string(total_axis), std::move(totals.value())};
    }
    // The name is read here ahead of read_axis, which reads it again, so that n and the inputs
    // that are choices get a refusal of their own before any value is looked at.
    const Checked<std::string> name = axis_name("--x", *options.x_text);
    if (!name.ok()) return name.refusal();
    if (name.value() == total_axis)
        return Refusal{"--x " + quote_text(*options.x_text) +
                       ": N is the x axis without --x, its values given as --n from:to[:step]"};
    const PlanInput* info = find_input(name.value());
    // The number of sides and the test are choices, not quantities that run along an axis. For
    // share1, info is null and the check lets it through.
    if (info && (info->kind == InputKind::sides || info->kind == InputKind::test))
        return Refusal{"--x " + name.value() + ": the x axis is a number that runs; give " +
                       name.value() + " with --vary"};
    return read_axis("--x", *options.x_text, most_points);
}

// Checks what the two axes and the options mean together, after each has been read alone. The bool
// carries nothing: a result that is ok means passed, and callers look only at that.
Checked<bool> check_axes(const CurveOptions& options, const CurveRequest& request) {
    const CurveAxis& x = request.x;
    const bool x_given = options.x_text.has_value();
    // A sorted copy, because the axis keeps the order in which its values were given and only its
    // smallest and largest matter here.
    std::vector<TypedValue> sorted = x.values;
    std::sort(sorted.begin(), sorted.end(),
              [](const TypedValue& a, const TypedValue& b) { return a.value < b.value; });
    // Equal ends mean that all values are the same, as with --n 100:100, and such a curve has no
    // width. The test for empty comes first because front and back need an element.
    if (sorted.empty() || sorted.front().value == sorted.back().value)
        return Refusal{(x_given ? "--x " + quote_text(*options.x_text) : "--n " + *options.n_text) +
                       ": nothing to draw, a curve needs two values of " +
                       (x_given ? x.name : "N") + " at least"};
    if (x_given && given_by_option(options, x.name) && x.name != share_axis)
        return Refusal{"--x " + x.name + " and its own option give it twice"};
    if (x_given && x.name == share_axis && options.share_given->count() > 0)
        return Refusal{"--x share1 and its own option give it twice"};
    if (const std::optional<CurveAxis>& vary = request.vary) {
        // Comes before the comparison of the two names, which would catch this case as well but
        // would speak of an --x that was not given.
        if (vary->name == total_axis && !x_given)
            return Refusal{"--vary n needs --x: without it N is the x axis"};
        if (vary->name == x.name)
            return Refusal{"--vary " + vary->name + " and --x " + x.name + " both change " +
                           x.name + ": vary another input"};
        // This covers the total too: --vary n together with --n is refused, so the total has one
        // source.
        if (given_by_option(options, vary->name))
            return Refusal{"--vary " + vary->name + " and its own option give it twice"};
    }
    // With --x the total comes either from --vary n or from --n. base_setting dereferences n_text
    // on the strength of this check.
    const bool total_varied = request.vary && request.vary->name == total_axis;
    if (x_given && !total_varied && !options.n_text)
        return Refusal{"--n is needed: with --x " + x.name +
                       " the curve stands at one total N (or give --vary n=VALUES)"};
    return true;
}

// SVG and PDF pass at once, since only a PNG is limited in pixels.
Checked<bool> check_size(const CurveOptions& options, PictureType type) {
    if (type != PictureType::png) return true;
    for (const auto& [name, inches] :
         {std::pair{"--width", options.size.width}, std::pair{"--height", options.size.height}}) {
        // Inches times dots per inch, rounded to whole pixels: 6.5 inches at 300 dpi are 1950
        // pixels. Width and height are checked separately, and the first one too large is named.
        const double pixels = std::round(inches * options.size.dpi);
        if (pixels > largest_png_side)
            return Refusal{std::string(name) + " " + number_text(static_cast<float>(inches)) +
                           " at --dpi " + number_text(static_cast<float>(options.size.dpi)) +
                           " is " + std::to_string(static_cast<long long>(pixels)) +
                           " pixels, more than a PNG may have here (" +
                           std::to_string(static_cast<long long>(largest_png_side)) + ")"};
    }
    return true;
}

// Reads the options in a fixed order and returns the first refusal, so a command with several
// mistakes reports one at a time. The file type has to come before the size check, and both axes
// before check_axes.
Checked<CurveRequest> read_request(const CurveOptions& options) {
    CurveRequest request;
    const std::optional<PictureType> type = picture_type(options.out_path);
    if (!type)
        return Refusal{"--out " + quote_text(options.out_path) +
                       ": the picture is FILE.svg, FILE.png or FILE.pdf"};
    request.type = *type;
    const Checked<bool> sized = check_size(options, request.type);
    if (!sized.ok()) return sized.refusal();
    Checked<CurveAxis> x = read_x(options);
    if (!x.ok()) return x.refusal();
    request.x = std::move(x.value());
    Checked<std::optional<CurveAxis>> vary = read_vary(options);
    if (!vary.ok()) return vary.refusal();
    request.vary = std::move(vary.value());
    // Needs x and vary already stored in the request, as it compares them with each other.
    const Checked<bool> axes = check_axes(options, request);
    if (!axes.ok()) return axes.refusal();
    if (options.target_text) {
        const Checked<float> target = read_target("--target", *options.target_text);
        if (!target.ok()) return target.refusal();
        request.target = target.value();
    }
    const Checked<std::optional<CurveSimulation>> simulation = read_curve_simulation(options);
    if (!simulation.ok()) return simulation.refusal();
    request.simulation = simulation.value();
    return request;
}

// The inputs, share and total every point starts from; the axes change theirs.
Checked<CurveSetting> base_setting(const CurveOptions& options, const CurveRequest& request) {
    // Indices in plan_inputs that single_inputs is told to leave out: the group sizes, and below
    // them whatever an axis supplies.
    std::vector<std::size_t> skip(group_inputs.begin(), group_inputs.end());
    // The views point into the names held by the request, which outlives them.
    std::vector<std::string_view> changed{request.x.name};
    if (request.vary) changed.push_back(request.vary->name);
    // share1 and n are not looked for among the option texts; the two blocks further down deal
    // with them.
    for (const std::string_view name : changed)
        if (const PlanInput* info = find_input(name))
            skip.push_back(static_cast<std::size_t>(info - plan_inputs.data()));
    const Checked<PlanPoint> inputs = single_inputs(options.inputs.texts, skip);
    if (!inputs.ok()) return inputs.refusal();
    // A share or total that an axis runs over keeps its default, .5 or 0, as a placeholder that
    // apply_axis_value overwrites before a point is computed.
    CurveSetting base{inputs.value()};
    const auto changes = [&](std::string_view name) {
        return std::find(changed.begin(), changed.end(), name) != changed.end();
    };
    if (!changes(share_axis)) {
        const Checked<ExactDecimal> share = read_share("--share1", options.share_text);
        if (!share.ok()) return share.refusal();
        base.share = share.value();
    }
    // Reached with --x when --vary is not n, so exactly one total is wanted.
    if (!changes(total_axis)) {
        const Checked<std::vector<TypedValue>> total =
            read_value_set("--n", *options.n_text, read_total);
        if (!total.ok()) return total.refusal();
        // The text is read as a whole set and then counted, so that a range gets this advice to
        // use --vary n instead of a mere complaint about its form.
        if (total.value().size() != 1)
            return Refusal{"--n " + quote_text(*options.n_text) + ": with --x " + request.x.name +
                           " the curve stands at one total N; give --vary n=" + *options.n_text +
                           " for a line per N"};
        base.total = static_cast<std::int64_t>(total.value().front().value);
    }
    return base;
}

// A line of the picture, with what its points say that the picture does not.
struct ComputedLine {
    // Holds one point for each x value, in the order of the axis.
    CurveLine line;
    std::string undefined_reason;  // the first point's, where the design is undefined
};

// Whether a line has something to draw: two points of the design or the model.
bool drawable(const CurveLine& line) {
    // The two counts are kept apart because the design and the model are separate curves: one
    // point of each makes no line. A power that is not finite counts as missing.
    std::size_t design = 0;
    std::size_t model = 0;
    for (const CurvePoint& p : line.points) {
        design += std::isfinite(p.design_power) ? 1 : 0;
        model += std::isfinite(p.estimate.power) ? 1 : 0;
    }
    return design >= 2 || model >= 2;
}

// "N = 300", "r2 = .35 (N = 200)": where a point stands, in messages.
std::string point_place(const CurveAxis& x, const TypedValue& value, std::int64_t n) {
    // On the N axis the value and the total are the same thing, so N is named once.
    if (x.name == total_axis) return "N = " + std::to_string(n);
    return x.name + " = " + value.text + " (N = " + std::to_string(n) + ")";
}

// One line's points: the design and the model at every x, simulated at some.
Checked<ComputedLine> curve_line(const CurveSetting& line_setting, std::string label,
                                 const CurveRequest& request) {
    ComputedLine computed{CurveLine{std::move(label), {}}, {}};
    CurveLine& line = computed.line;
    for (const TypedValue& x : request.x.values) {
        // Each point starts from a fresh copy, so nothing of one x value stays for the next. The
        // value of --vary is already in line_setting.
        CurveSetting setting = line_setting;
        apply_axis_value(request.x, x, setting);
        const std::optional<GroupSizes> groups = split_total(setting.share, setting.total);
        // One total too small to split refuses the whole picture instead of dropping the point. By
        // the rule of --share1, N = 6 with a share of .1 gives n1 = floor(.6 + .5) = 1, which is
        // below 2.
        if (!groups)
            return Refusal{request.x.name == total_axis
                               ? "--n " + std::to_string(setting.total) +
                                     " leaves a group below 2 with this share of group 1"
                               : point_place(request.x, x, setting.total) +
                                     " leaves a group below 2 with this share of group 1"};
        const PlanPoint inputs = with_groups(setting.inputs, *groups);
        const PointResult result = evaluate_point(inputs);
        // Keeps the first note that is not empty; later ones do not replace it.
        if (computed.undefined_reason.empty()) computed.undefined_reason = result.design_note;
        CurvePoint point{x.value,      setting.total,       result.model,
                         std::nullopt, result.design_power, result.flags};
        // The point is appended only further down, so the present length of the line is this
        // point's index.
        if (request.simulation && simulated_at(line.points.size(), request.x.values.size())) {
            const Checked<SimulatedPoint> simulated = simulated_point(
                inputs, point_place(request.x, x, setting.total), *request.simulation);
            if (!simulated.ok()) return simulated.refusal();
            point.simulated = simulated.value();
        }
        // Each x value either adds one point or ends the function with a refusal, so points[i]
        // belongs to x.values[i]. flagged_points_warning depends on this match.
        line.points.push_back(point);
    }
    return computed;
}

// The stderr warning of the points where the model is flagged, per line.
std::string flagged_points_warning(const CurvePicture& picture, const CurveAxis& x) {
    // Stays empty when no point is flagged; otherwise it gets one message per flagged line, with
    // the count and the place of the first flagged point.
    std::string warning;
    for (const CurveLine& line : picture.lines) {
        std::size_t flagged = 0;
        std::size_t first = 0;
        for (std::size_t i = 0; i < line.points.size(); ++i) {
            if (!line.points[i].flags.any()) continue;
            // The count is tested before it is raised, so first is set once, at the first flagged
            // point.
            if (flagged++ == 0) first = i;
        }
        if (flagged == 0) continue;
        warning +=
            "tarnek-plan: warning: " + (line.label.empty() ? "" : plain_text(line.label) + ": ") +
            "the model is flagged at " + std::to_string(flagged) + " of " +
            std::to_string(line.points.size()) + " points, first at " +
            point_place(x, x.values[first], line.points[first].n) + ": " +
            model_note_text(line.points[first].flags) + "\n";
    }
    return warning;
}

// The picture's words: the options' own, or the defaults.
void label_picture(CurvePicture& picture, const CurveOptions& options, const CurveRequest& request,
                   const CurveSetting& base) {
    // An empty name equals no input and no axis, so without --vary only x counts as changing.
    const std::string varied = request.vary ? request.vary->name : "";
    // The title may state N only when neither axis runs over it; otherwise base.total is just the
    // placeholder.
    const bool fixed_total = request.x.name != total_axis && varied != total_axis;
    if (!options.no_title)
        picture.title =
            options.title.value_or(fixed_inputs_title(base, request.x.name, varied, fixed_total));
    picture.x_label = options.x_label.value_or(axis_title(request.x.name));
    picture.y_label = options.y_label.value_or("Power");
    // Only N is restricted to whole numbers.
    picture.x_whole = request.x.name == total_axis;
    picture.size = options.size;
    picture.target = request.target;
    if (const std::optional<CurveSimulation>& simulation = request.simulation)
        picture.simulated_label = "simulated, 95% CI\n" + std::to_string(simulation->reps) +
                                  " reps, seed " + std::to_string(simulation->seed);
}

// Checks everything that can be known beforehand, then computes line by line, then writes the
// warnings and draws. Bad input and a picture with nothing in it go through refuse; a drawing that
// fails has a status of its own.
int run_curve(const CurveOptions& options) {
    const Checked<CurveRequest> request = read_request(options);
    if (!request.ok()) return refuse(request.refusal());
    // Before the work, which a simulation can make long.
    if (const std::optional<std::string> missing = cairo_missing())
        return refuse(Refusal{*missing});
    const Checked<CurveSetting> base = base_setting(options, request.value());
    if (!base.ok()) return refuse(base.refusal());

    // The words and labels are set before any point exists, so that check_curve_fits can refuse a
    // picture too small for them before the long work.
    CurvePicture picture;
    label_picture(picture, options, request.value(), base.value());
    // One entry per line of the picture. picture.lines is built in the same order, and the loop
    // below uses one index for both.
    std::vector<std::pair<CurveSetting, std::string>> settings;
    if (const std::optional<CurveAxis>& vary = request.value().vary) {
        for (const TypedValue& value : vary->values) {
            CurveSetting setting = base.value();
            apply_axis_value(*vary, value, setting);
            settings.emplace_back(setting, axis_value_label(*vary, value));
        }
    } else {
        // The empty label marks the single line of a picture without --vary; the messages then
        // leave out the line's name.
        settings.emplace_back(base.value(), "");
    }
    for (const auto& [setting, label] : settings) picture.lines.push_back(CurveLine{label, {}});
    const Checked<bool> fits = check_curve_fits(picture);
    if (!fits.ok()) return refuse(Refusal{options.out_path + ": " + fits.message()});

    // The warnings are gathered, not written at once, so that a refusal from a later line or from
    // the check after the loop stands alone on stderr.
    std::string empty_lines;
    std::string reason;
    for (std::size_t i = 0; i < settings.size(); ++i) {
        Checked<ComputedLine> line =
            curve_line(settings[i].first, settings[i].second, request.value());
        if (!line.ok()) return refuse(line.refusal());
        // Only the line is moved out; undefined_reason stays in the result and is still read
        // below.
        picture.lines[i] = std::move(line.value().line);
        if (drawable(picture.lines[i])) continue;
        const std::string why = line.value().undefined_reason.empty()
                                    ? "neither the design nor the model has a power there"
                                    : "the design is undefined: " + line.value().undefined_reason;
        // Keeps the first empty line's reason for the refusal that follows when no line at all can
        // be drawn.
        if (reason.empty()) reason = why;
        empty_lines += "tarnek-plan: warning: " +
                       (settings[i].second.empty() ? "" : plain_text(settings[i].second) + ": ") +
                       "nothing to draw, " + why + "\n";
    }
    // Some empty lines are only warned about; the run is refused when every line is empty.
    if (std::none_of(picture.lines.begin(), picture.lines.end(), drawable))
        return refuse(Refusal{"nothing to draw: " + reason});
    write_err(empty_lines);
    // Names the seed in use, so that a run whose seed was chosen by the program can be repeated
    // with --seed.
    if (const std::optional<CurveSimulation>& simulation = request.value().simulation)
        write_err("tarnek-plan: simulated points with " + std::to_string(simulation->reps) +
                  " replications each, seed " + std::to_string(simulation->seed) + "\n");
    write_err(flagged_points_warning(picture, request.value().x));
    // Comes after all warnings, so they have been written even if drawing fails.
    const Checked<bool> drawn = draw_power_curve(picture, options.out_path, request.value().type);
    if (!drawn.ok()) {
        // The inputs were good; the picture could not be written.
        write_err("tarnek-plan: " + drawn.message() + "\n");
        // Tells a failed write apart from the refusals above, which concern the input.
        return status_code(ExitStatus::rows_failed);
    }
    return status_code(ExitStatus::done);
}

// Binds the options to fields of CurveOptions, which CLI11 fills during the parse, so the object
// has to live until then. The defaults shown in the help are the ones PictureSize starts with.
void add_picture_options(CLI::App& verb, CurveOptions& options) {
    verb.add_option("--width", options.size.width, "width of the picture in inches")
        ->type_name("IN")
        ->capture_default_str()
        ->check(CLI::Range(smallest_side, largest_side));
    verb.add_option("--height", options.size.height, "height of the picture in inches")
        ->type_name("IN")
        ->capture_default_str()
        ->check(CLI::Range(smallest_side, largest_side));
    verb.add_option("--dpi", options.size.dpi, "pixels per inch of a PNG")
        ->type_name("D")
        ->capture_default_str()
        ->check(CLI::Range(smallest_dpi, largest_dpi));
    CLI::Option* title =
        verb.add_option("--title", options.title,
                        "the title (default: the inputs that stay fixed); _{...} sets a subscript")
            ->type_name("TEXT");
    // Giving both --title and --no-title is an error of the command line, so label_picture never
    // has to choose between them.
    verb.add_flag("--no-title", options.no_title, "no title")->excludes(title);
    verb.add_option("--xlabel", options.x_label, "the x axis's label")->type_name("TEXT");
    verb.add_option("--ylabel", options.y_label, "the y axis's label (default: Power)")
        ->type_name("TEXT");
}

}  // namespace

// Only describes the verb to CLI11 and leaves in run what is to be done. Nothing is computed
// during the parse.
void add_curve_verb(CLI::App& program, VerbRun& run) {
    CLI::App* verb = program.add_subcommand(
        "curve",
        "A picture of power against total N or another input (SVG, PNG or PDF): the design's "
        "exact power, the model's estimate dashed with its 95% band, crosses where the model "
        "is flagged.");
    // Shared, because CLI11 keeps references to the fields after this function has returned. The
    // callback's copy of the pointer keeps the object alive, and the function stored in run holds
    // it until the work is done.
    auto options = std::make_shared<CurveOptions>();
    add_input_options(*verb, options->inputs.texts, group_inputs);
    verb->add_option("--n", options->n_text,
                     "total sizes N as from:to[:step] (step 1 by default); with --x one N")
        ->type_name("RANGE");
    // The returned option is kept so that a --share1 given by the user can be told from the
    // default.
    options->share_given =
        verb->add_option("--share1", options->share_text,
                         "share S of group 1: n1 = floor(S*N + 1/2), n2 = N - n1")
            ->type_name("S")
            ->capture_default_str();
    // Each --vary takes exactly one text, so it cannot swallow the argument after it, while
    // TakeAll lets a repeated --vary through to read_vary, which refuses it in its own words.
    verb->add_option("--vary", options->vary_texts,
                     "one line per value: NAME=list or range, NAME an input but n1 and n2, "
                     "share1, or n with --x; once")
        ->type_name("NAME=VALUES")
        ->expected(1)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->allow_extra_args(false);
    verb->add_option("--x", options->x_text,
                     "power against this input instead of N: NAME=range (r2=.1:.6:.01), N one "
                     "--n")
        ->type_name("NAME=VALUES");
    verb->add_option("--out", options->out_path, "the picture: FILE.svg, FILE.png or FILE.pdf")
        ->type_name("FILE")
        ->required();
    verb->add_option("--target", options->target_text, "draw the target power P as a line")
        ->type_name("P");
    // Kept in a variable because --seed, added next, is accepted only together with it.
    CLI::Option* simulate =
        verb->add_option("--simulate", options->simulate_text,
                         "add simulated power with its 95% interval at up to 20 x of each line, "
                         "R replications each (see 'simulate --help')")
            ->type_name("R");
    verb->add_option("--seed", options->seed_text,
                     "seed for --simulate (default: one is chosen and printed)")
        ->type_name("S")
        ->needs(simulate);
    add_picture_options(*verb, *options);
    verb->footer(
        "Example:\n"
        "  tarnek-plan curve --r1 .3 --rxz 0 --n 20:1000:10 --vary r2=.4:.6:.1 --target .8 "
        "--out curve.png\n"
        "Power against r2 at one N:\n"
        "  tarnek-plan curve --r1 .3 --rxz 0 --x r2=.1:.6:.01 --n 400 --out by-r2.pdf\n");
    // run is captured by reference and has to outlive the parse. The inner function holds the
    // options by shared pointer, so it can be called after the parse is over.
    verb->callback([options, &run] { run = [options] { return run_curve(*options); }; });
}

}  // namespace tarnek::planner
