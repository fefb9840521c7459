/*
 * Registers command line options on a CLI11 subcommand and binds each one by reference to a field
 * the caller owns, so those fields must stay alive and in place until parsing is over. The input
 * texts are stored as typed; nothing here reads them as numbers. The order of calls matters: the
 * inputs come first, then the group axis, which looks up the options of n1 and n2, then --from,
 * which excludes --n only if it is already there.
 */
#include "planner/cli/input_options.h"

#include <algorithm>

#include "planner/inputs/plan_inputs.h"

namespace tarnek::planner {

void add_input_options(CLI::App& verb, InputTexts& texts, std::span<const std::size_t> skip) {
    for (std::size_t i = 0; i < plan_inputs.size(); ++i) {
        // The index into plan_inputs is also the index into texts, so a skipped input leaves its
        // slot untouched and doesn't shift the later ones.
        if (std::find(skip.begin(), skip.end(), i) != skip.end()) continue;
        const PlanInput& info = plan_inputs[i];
        std::string help(info.help);
        if (!info.default_text.empty()) help += " (default " + std::string(info.default_text) + ")";
        verb.add_option(std::string(info.option), texts.texts[i], help)->type_name("TEXT");
    }
}

void add_group_axis_options(CLI::App& verb, GroupAxisTexts& groups) {
    // get_option throws when the option is missing, so a verb that skipped n1 or n2 can't call
    // this.
    CLI::Option* totals =
        verb.add_option("--n", groups.totals, "total sample sizes, split by --share1")
            ->type_name("N")
            ->excludes(verb.get_option(std::string(plan_inputs[n1_input].option)))
            ->excludes(verb.get_option(std::string(plan_inputs[n2_input].option)));
    verb.add_option("--share1", groups.shares,
                    "share S of group 1 with --n: n1 = floor(S*N + 1/2), n2 = N - n1")
        ->type_name("S")
        ->capture_default_str()
        ->needs(totals);
}

void add_from_option(CLI::App& verb, InputTexts& texts) {
    std::string names;
    for (const PlanInput& info : plan_inputs)
        names += (names.empty() ? "" : ",") + std::string(info.column);
    CLI::Option* from =
        verb.add_option("--from", texts.from_file,
                        "CSV file of inputs, one output row per line; its header names the "
                        "columns (" +
                            names +
                            "), an input without a column takes its option "
                            "or default")
            ->type_name("FILE.csv");
    // The lookup gives null for a verb without --n. An --n added after this call would not be
    // excluded.
    if (CLI::Option* totals = verb.get_option_no_throw("--n")) from->excludes(totals);
}

void add_format_option(CLI::App& verb, InputOptions& options, bool report) {
    verb.add_option("--format", options.format,
                    report ? "output: text, csv, json, markdown or report (a methods paragraph "
                             "for a preregistration or proposal, plain text)"
                           : "output: text, csv, json or markdown")
        ->type_name("FORMAT")
        ->capture_default_str();
}

void add_threads_option(CLI::App& verb, InputOptions& options) {
    verb.add_option("--threads", options.threads,
                    "worker threads (default: every processor this process may use)")
        ->type_name("T");
}

void add_model_only_option(CLI::App& verb, InputOptions& options) {
    verb.add_flag("--model-only", options.model_only,
                  "write the model's columns alone (the seven inputs, power, lower, upper), "
                  "as before the design was reported; fast for large tables");
}

}  // namespace tarnek::planner
