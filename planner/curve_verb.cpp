// tarnek-plan curve: a picture of power against total N with its 95% band,
// one line per value of a varied input.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "planner/estimate_rows.h"
#include "planner/exit_status.h"
#include "planner/input_options.h"
#include "planner/plan_settings.h"
#include "planner/power_curve.h"
#include "planner/sample_size.h"
#include "planner/value_set.h"
#include "planner/verbs.h"

namespace tarnek::planner {
namespace {

constexpr std::array<std::size_t, 2> group_inputs{n1_input, n2_input};

struct CurveOptions {
    InputOptions inputs;
    std::string n_text;
    std::string share_text = ".5";
    CLI::Option* share_given = nullptr;
    std::string vary_text;
    CLI::Option* vary_given = nullptr;
    std::string out_path;
    std::string target_text;
    CLI::Option* target_given = nullptr;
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
                       ": the names are r1, r2, rxz, sd_sample, sd_population and share1"};
    return vary;
}

std::string title_of(const PowerInputs& inputs, const std::string& share_text,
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
        add(plan_inputs[i].column, number_text(inputs.*plan_inputs[i].field));
    }
    add("share1", share_text);
    return title;
}

int run_curve(const CurveOptions& options) {
    const std::optional<PictureType> type = picture_type(options.out_path);
    if (!type)
        return refuse(Refusal{"--out " + quote_text(options.out_path) +
                              ": the picture is FILE.svg, FILE.png or FILE.pdf"});
    const Checked<std::vector<TypedValue>> totals =
        read_value_set("--n", options.n_text, read_total, "1");
    if (!totals.ok()) return refuse(totals.refusal());

    std::optional<float> target;
    if (options.target_given->count() > 0) {
        const Checked<float> read = read_target("--target", options.target_text);
        if (!read.ok()) return refuse(read.refusal());
        target = read.value();
    }

    std::optional<Vary> vary;
    if (options.vary_given->count() > 0) {
        const Checked<Vary> split = split_vary(options.vary_text);
        if (!split.ok()) return refuse(split.refusal());
        vary = split.value();
        const PlanInput* info = find_input(vary->name);
        const bool twice =
            info ? options.inputs.has(static_cast<std::size_t>(info - plan_inputs.data()))
                 : options.share_given->count() > 0;
        if (twice)
            return refuse(Refusal{"--vary " + vary->name + " and its own option give it twice"});
    }

    // The fixed inputs; a varied one is filled in per line.
    PowerInputs base;
    for (std::size_t i = 0; i < plan_inputs.size(); ++i) {
        if (i == n1_input || i == n2_input) continue;
        if (vary && plan_inputs[i].column == vary->name) continue;
        const Checked<TypedValue> value = single_input(options.inputs, i);
        if (!value.ok()) return refuse(value.refusal());
        base.*plan_inputs[i].field = value.value().value;
    }
    ExactDecimal share{5, -1};
    if (!(vary && vary->name == "share1")) {
        const Checked<ExactDecimal> read = read_share("--share1", options.share_text);
        if (!read.ok()) return refuse(read.refusal());
        share = read.value();
    }

    std::vector<LineSetting> settings;
    if (!vary) {
        settings.push_back({"", base, share});
    } else {
        const PlanInput* info = find_input(vary->name);
        const std::string label = "--vary " + vary->name;
        const Checked<std::vector<TypedValue>> values =
            read_value_set(label, vary->values, [&](std::string_view l, std::string_view text) {
                if (info) return read_input(*info, l, text);
                const Checked<ExactDecimal> s = read_share(l, text);
                if (!s.ok()) return Checked<TypedValue>(s.refusal());
                return read_typed(l, text);
            });
        if (!values.ok()) return refuse(values.refusal());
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
            const std::optional<GroupSizes> groups = split_total(setting.share, n);
            if (!groups)
                return refuse(Refusal{"--n " + std::to_string(n) +
                                      " leaves a group below 2 with this share of group 1"});
            line.points.push_back(
                {n, estimate_power_unguarded(with_groups(setting.inputs, *groups))});
        }
        picture.lines.push_back(std::move(line));
    }
    const Checked<bool> drawn = draw_power_curve(picture, options.out_path, *type);
    if (!drawn.ok()) return refuse(drawn.refusal());
    return status_code(ExitStatus::done);
}

}  // namespace

void add_curve_verb(CLI::App& program, VerbRun& run) {
    CLI::App* verb = program.add_subcommand(
        "curve", "A picture of power against total N with its 95% band (SVG, PNG or PDF).");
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
    verb->footer(
        "Example:\n"
        "  tarnek-plan curve --r1 .3 --rxz 0 --n 20:1000:10 --vary r2=.4:.6:.1 --target .8 "
        "--out curve.png\n");
    verb->callback([options, &run] { run = [options] { return run_curve(*options); }; });
}

}  // namespace tarnek::planner
