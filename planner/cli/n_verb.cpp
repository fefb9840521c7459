// tarnek-plan n: the smallest total N that reaches a target power, for one
// set of inputs or for each row of a --from file.
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "console/number_text.h"
#include "estimator/results/result_lines.h"
#include "planner/cli/input_options.h"
#include "planner/cli/verbs.h"
#include "planner/inputs/csv_input.h"
#include "planner/inputs/file_columns.h"
#include "planner/inputs/plan_settings.h"
#include "planner/output/estimate_cells.h"
#include "planner/output/methods_report.h"
#include "planner/output/point_result.h"
#include "planner/output/program_output.h"
#include "planner/output/progress.h"
#include "planner/output/row_layout.h"
#include "planner/run/estimate_rows.h"
#include "planner/run/exit_status.h"
#include "planner/run/file_rows.h"
#include "planner/run/ordered_run.h"
#include "planner/run/point_evaluation.h"
#include "planner/run/sample_size.h"
#include "planner/run/sample_size_cells.h"

namespace tarnek::planner {
namespace {

// The group sizes follow from the N being searched for, so they are left out of the verb's options
// and passed as the exception wherever the inputs are read.
constexpr auto group_inputs = std::to_array<std::size_t>({n1_input, n2_input});
// The position in this list is the key that ties a setting together: setting_options,
// NOptions::texts, NOptions::given and the fixed indices 0 to 3 in make_question and add_n_verb
// all follow it. A new or moved setting has to change in all of them.
constexpr auto setting_columns =
    std::to_array<std::string_view>({"target", "by", "share1", "max_n"});

struct NOptions {
    InputOptions inputs;
    // The settings as texts, in the order of setting_columns, with their defaults.
    std::array<std::string, setting_columns.size()> texts{"", "design", ".5", "100000"};
    // Null until add_n_verb has registered the four options; setting_given_twice dereferences
    // every entry without a check.
    std::array<CLI::Option*, setting_columns.size()> given{};
};

constexpr auto setting_options =
    std::to_array<std::string_view>({"--target", "--by", "--share1", "--max-n"});
static_assert(setting_options.size() == setting_columns.size(), "one option per setting");

// One question: the inputs, then each setting from its column, its option or
// its default. `column_text` gives a setting's column text, or nothing.
template <class ColumnText>
Checked<SampleSizeQuestion> make_question(const NOptions& options, const PlanPoint& inputs,
                                          const ColumnText& column_text) {
    // These are views into the options or the file's row, so both must outlive the reads below.
    // The labels are owned strings.
    std::array<std::string_view, 4> texts;
    std::array<std::string, 4> labels;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const std::optional<std::string_view> from_column = column_text(setting_columns[i]);
        // A column's text wins over the option's. The label follows the same choice, so a refusal
        // names the column or the option the bad text came from.
        texts[i] = from_column ? *from_column : std::string_view(options.texts[i]);
        labels[i] = from_column ? std::string(setting_columns[i]) : std::string(setting_options[i]);
    }
    // Only a target with neither an option nor a column is refused here. An empty text that a
    // column did supply goes on to read_target, under the column's name.
    if (texts[0].empty() && !column_text(setting_columns[0]))
        return Refusal{"--target is needed (or a column target in the --from file)"};
    SampleSizeQuestion question;
    question.inputs = inputs;
    // The settings are read in order and the first bad one ends the reading, so a row with several
    // bad settings reports just one.
    const Checked<float> target = read_target(labels[0], texts[0]);
    if (!target.ok()) return target.refusal();
    const Checked<TargetBound> by = read_bound(labels[1], texts[1]);
    if (!by.ok()) return by.refusal();
    const Checked<ExactDecimal> share = read_share(labels[2], texts[2]);
    if (!share.ok()) return share.refusal();
    const Checked<std::int64_t> max_n = read_max_n(labels[3], texts[3]);
    if (!max_n.ok()) return max_n.refusal();
    question.target = target.value();
    question.by = by.value();
    question.share1 = share.value();
    question.max_n = max_n.value();
    // With --model-only the design's power is not asked for as an extra; by may still make it the
    // measure of the target.
    question.with_design = !options.inputs.model_only;
    return question;
}

// Describes one N, and serves both the answer and the N before it, so the two blocks can be
// compared line by line.
std::string sized_line(const SampleSizeQuestion& question, const SizedEstimate& sized) {
    std::string text =
        "At N = " + std::to_string(sized.n) + " (n1 = " + std::to_string(sized.groups.n1) +
        ", n2 = " + std::to_string(sized.groups.n2) + "):\n" + result_lines_text(sized.estimate);
    // The model's lines are enough for --model-only, unless the target is judged by the design:
    // then its power is the figure that decided the answer and has to be shown.
    if (!question.with_design && question.by != TargetBound::design) return text;
    const PointResult result = result_at(question, sized);
    return text + design_power_line(question.inputs, result.design_power, result.design_note) +
           size_warning_line(question.inputs, result.size) + model_note_line(result.model_note);
}

std::string bound_words(TargetBound by) {
    // There is no default case, so a compiler can warn when a new bound lacks its words. The lower
    // bound leaves the switch and takes the final return, which gives the function a value on
    // every path.
    switch (by) {
        case TargetBound::design:
            return "by the design's power";
        case TargetBound::estimate:
            return "by the estimate";
        case TargetBound::lower:
            break;
    }
    return "by the lower bound";
}

std::string unreached_message(const SampleSizeQuestion& question) {
    std::string message = "the target " + number_text(question.target) + " " +
                          bound_words(question.by) +
                          " is not reached up to N = " + std::to_string(question.max_n);
    const PlanPoint& p = question.inputs;
    // Equal slopes r_g sdy_g (the reliabilities attenuate both alike).
    const bool equal_slopes =
        static_cast<double>(p.r_xy_group1) * p.sdy1 == static_cast<double>(p.r_xy_group2) * p.sdy2;
    // The explanation concerns the design's power, so a target judged by the model gets only the
    // plain sentence.
    if (question.by == TargetBound::design && equal_slopes) {
        // The message names alpha as the power only when both correlations and both standard
        // deviations match and test is 0. Other equal slopes get the wording about the test's
        // size, which need not be alpha.
        if (p.r_xy_group1 == p.r_xy_group2 && p.sdy1 == p.sdy2 && p.test == 0.0f)
            message += ": with r1 = r2 there is no moderation, and the design's power is alpha (" +
                       number_text(p.alpha) + ") at every N";
        else
            message +=
                ": with equal slopes (r1 * sdy1 = r2 * sdy2) there is no moderation, and "
                "the design's power is the test's size at every N";
    }
    return message + "\n";
}

// The stderr warning when the model is flagged at the answer.
std::string flagged_warning(const SizedEstimate& sized, const PointResult& result) {
    // An empty result means there is nothing to warn about, and append tests for just that.
    if (result.model_note.empty()) return {};
    return "warning: at N = " + std::to_string(sized.n) +
           " the model is not to be trusted: " + result.model_note + "\n";
}

// Builds the block for stdout: the headline, the details at the answer, the details at the N
// before it if there is one, then a note if the search recorded a fall.
std::string answer_text(const SampleSizeQuestion& question, const SampleSizeAnswer& answer) {
    if (!answer.reached) return "Not reached up to N = " + std::to_string(question.max_n) + ".\n";
    std::string text = "Smallest total N reaching the target " + number_text(question.target) +
                       " " + bound_words(question.by) + ": " + std::to_string(answer.reached->n) +
                       "\n" + sized_line(question, *answer.reached);
    if (answer.previous) text += sized_line(question, *answer.previous);
    // first_fall is set only when the search saw a fall, and it guards the count and the largest
    // fall that the note quotes.
    if (answer.first_fall)
        text += "Note: the " +
                std::string(question.by == TargetBound::estimate ? "power" : "lower bound") +
                " is not monotone in N: it falls " + std::to_string(answer.fall_count) +
                " times on the way, first at N = " + std::to_string(*answer.first_fall) +
                ", by at most" + format_single(answer.largest_fall) + ".\n";
    return text;
}

std::string inputs_line(const PlanPoint& inputs) {
    std::string line;
    for (std::size_t i = 0; i < plan_inputs.size(); ++i) {
        // The group sizes are no inputs of this verb; sized_line reports them for each N instead.
        if (i == n1_input || i == n2_input) continue;
        line += line.empty() ? "" : ", ";
        line += plan_inputs[i].column;
        // The test is stored as a number in the inputs and serves as the index into test_names, so
        // it must lie within that table.
        if (plan_inputs[i].kind == InputKind::test)
            line += " " + std::string(test_names[static_cast<std::size_t>(inputs.test)]);
        else
            line += format_single(inputs.*plan_inputs[i].field);
    }
    return line + "\n";
}

struct NRowResult {
    SampleSizeQuestion question;
    SampleSizeAnswer answer;
};

// The rows of answers in the chosen form: in text the sentences (after a line
// of the inputs for rows of a file), else the layout's cells.
class NOutput {
public:
    // A report arrives with the text format, so text_ is true for it as well and report_ has to be
    // tested first wherever the two differ. rows_ is built from layout_, which works because
    // layout_ is declared before it; members are initialised in the order of declaration, not of
    // this list.
    NOutput(OutputFormat format, ColumnSet set, RowLayout layout, bool report)
        : text_(format == OutputFormat::text),
          report_(report),
          set_(set),
          layout_(std::move(layout)),
          rows_(make_row_format(format, layout_.columns())) {}

    // Text and report have no opening or closing part, so begin and end write only for the row
    // formats.
    void begin() const {
        if (!text_) write_out(rows_->begin());
    }
    void end(std::size_t rows) const {
        if (!text_) write_out(rows_->end(rows));
    }
    // Changes first_written_ without a lock, so calls must come one at a time, in the order the
    // rows should appear. Workers fill chunks through the const append functions instead.
    void write(const ChunkText& chunk) {
        std::string_view data = chunk.data;
        // Each paragraph in a report chunk starts with a newline, and the very first one is cut
        // here. A chunk whose rows gave no paragraph is empty, and removing a character from an
        // empty view would be undefined.
        if (report_ && !first_written_ && !data.empty()) data.remove_prefix(1);
        write_rows(data, *rows_, first_written_);
        write_err(chunk.messages);
    }

    // Called on worker threads: touches only `out`. `row` is the file's row,
    // if the question came from one.
    void append(ChunkText& out, const NRowResult& result, const CsvRow* row,
                const std::string& where) const {
        const SampleSizeAnswer& answer = result.answer;
        // Worked out even when the target was not reached, since the cells of such a row are built
        // from it too.
        const PointResult reached = answer_result(result.question, answer);
        if (!answer.reached) {
            // An unreached target goes to the messages in every format, and the count in the chunk
            // is what later sets the exit status.
            out.messages += "tarnek-plan: " + where + unreached_message(result.question);
            ++out.unreached_rows;
        } else if (const std::string warning = flagged_warning(*answer.reached, reached);
                   !warning.empty()) {
            out.messages += "tarnek-plan: " + where + warning;
        }
        if (report_) {
            // Without an N there is nothing to describe, so the message above is the only output.
            if (!answer.reached) return;
            const SampleSizeQuestion& q = result.question;
            out.data += "\n";  // a blank line between paragraphs, dropped before the first
            // The paragraph needs complete inputs, so the groups found are put in first. The share
            // is rebuilt from its decimal parts: coefficient 5 and exponent -1 give .5.
            out.data += methods_report(
                with_groups(q.inputs, answer.reached->groups), reached,
                PlannedN{q.target, bound_name(q.by),
                         plain_decimal(static_cast<float>(q.share1.coefficient) *
                                       std::pow(10.0f, static_cast<float>(q.share1.exponent)))});
            return;
        }
        if (text_) {
            if (row != nullptr) out.data += inputs_line(result.question.inputs);
            // A single run that falls short writes nothing to stdout, its message being enough. A
            // row of a file still gets its line, so that each row keeps its place among the
            // answers.
            if (result.answer.reached || row != nullptr)
                out.data += answer_text(result.question, result.answer);
            return;
        }
        // Unreached answers pass through here as well, so a table keeps one row for each question.
        std::vector<Cell> answer_cells;
        append_answer_cells(answer_cells, result.question, answer, reached, set_);
        std::vector<Cell> cells;
        layout_.assemble(cells, answer_cells, row, "");
        rows_->append_row(out.data, cells);
    }

    // A row of the file that has no answer: NA, with the reason.
    void append_failed(ChunkText& out, const CsvRow& row, const std::string& where,
                       const std::string& message) const {
        // The message must already name the row; answer_row sees to that. It goes to stderr in
        // every format and, except in a report, the row also appears in the output.
        out.messages += "tarnek-plan: " + message + "\n";
        ++out.failed_rows;
        if (report_) return;  // no paragraph; the message says why
        if (text_) {
            out.data += "Error: " + message + "\n";
            return;
        }
        std::vector<Cell> cells;
        // The cells of the answer are replaced by the layout's failed cells, so the row has the
        // same columns as its neighbours.
        layout_.assemble(cells, layout_.failed_cells(), &row, row_reason(message, where));
        rows_->append_row(out.data, cells);
    }

private:
    // These stay fixed after construction, which lets several workers call append at once.
    bool text_;
    bool report_;
    ColumnSet set_;
    RowLayout layout_;
    std::unique_ptr<RowFormat> rows_;
    bool first_written_ = false;
};

struct NTally {
    std::size_t rows = 0;  // rows written
    std::size_t failed = 0;
    std::size_t unreached = 0;
};

// A failed row outweighs an unreached one: with 1 failed and 3 unreached rows the status is
// rows_failed.
int tally_status(const NTally& tally) {
    if (tally.failed > 0) return status_code(ExitStatus::rows_failed);
    if (tally.unreached > 0) return status_code(ExitStatus::not_reachable);
    return status_code(ExitStatus::done);
}

// Answers the single question of the command line. Each refusal returns before output.begin(), so
// a bad input leaves no half-written table behind.
int answer_command_line(const NOptions& options, OutputFormat format, bool report) {
    const Checked<PlanPoint> inputs = single_inputs(options.inputs.texts, group_inputs);
    if (!inputs.ok()) return refuse(inputs.refusal());
    // There is no file, so the lookup finds no column and each setting comes from its option or
    // default.
    const Checked<SampleSizeQuestion> question =
        make_question(options, inputs.value(),
                      [](std::string_view) { return std::optional<std::string_view>(); });
    if (!question.ok()) return refuse(question.refusal());
    const Checked<SampleSizeAnswer> answer = find_sample_size(question.value());
    if (!answer.ok()) return refuse(answer.refusal());
    const ColumnSet set = options.inputs.columns();
    NOutput output(format, set, RowLayout(sample_size_columns(set)), report);
    output.begin();
    ChunkText out;
    output.append(out, {question.value(), answer.value()}, nullptr, "");
    output.write(out);
    output.end(1);
    // One row, none failed: append has set unreached_rows to 0 or 1, which decides between done
    // and not_reachable.
    return tally_status({1, 0, out.unreached_rows});
}

// A setting may come from its option or from a column, not from both.
std::optional<Refusal> setting_given_twice(const NOptions& options, const FileColumns& file,
                                           const std::string& name) {
    for (std::size_t i = 0; i < setting_columns.size(); ++i)
        if (file.column(setting_columns[i]) && options.given[i]->count() > 0)
            return Refusal{std::string(setting_options[i]) + " and the column " +
                           std::string(setting_columns[i]) + " of " + name +
                           " give the same setting twice"};
    return std::nullopt;
}

// One row of the file: its answer, or the row that says why it has none.
void answer_row(const NOptions& options, const FileColumns& file, const CsvRow& row,
                const NOutput& output, ChunkText& out) {
    // Runs on the worker threads, so it writes to nothing but out and shares the rest read-only.
    const Checked<PlanPoint> inputs = file.inputs(row);
    // A refusal is handed on from step to step: bad inputs skip the question, and a bad question
    // skips the search. One check of answer below then covers all three.
    const Checked<SampleSizeQuestion> question =
        inputs.ok() ? make_question(options, inputs.value(),
                                    [&](std::string_view name) { return file.text(row, name); })
                    : Checked<SampleSizeQuestion>(inputs.refusal());
    const Checked<SampleSizeAnswer> answer = question.ok()
                                                 ? find_sample_size(question.value())
                                                 : Checked<SampleSizeAnswer>(question.refusal());
    const std::string where = file.where(row);
    if (!answer.ok()) {
        const std::string& message = answer.message();
        // Some messages already begin with the row's place and others don't. rfind from position 0
        // tests for that prefix, so the place isn't written twice.
        const bool placed = message.rfind(where, 0) == 0;
        output.append_failed(out, row, where, placed ? message : where + message);
        return;
    }
    output.append(out, {question.value(), answer.value()}, &row, where);
}

// Streams the file: workers turn rows into chunks, and the second callback writes them and adds up
// the counts. The checks of the whole file come before output.begin().
int answer_file(const NOptions& options, OutputFormat format, bool report) {
    Checked<FileSource> source =
        open_file_source(options.inputs.texts, setting_columns, group_inputs);
    if (!source.ok()) return refuse(source.refusal());
    const FileColumns& columns = source.value().columns;
    if (const std::optional<Refusal> twice =
            setting_given_twice(options, columns, source.value().reader.name()))
        return refuse(*twice);

    const ColumnSet set = options.inputs.columns();
    // The layout also takes the file's header and carried columns, which answer_command_line has
    // no use for.
    NOutput output(format, set,
                   RowLayout(sample_size_columns(set), columns.header(), columns.carried()),
                   report);
    output.begin();
    NTally tally;
    Progress progress(0);
    const Checked<std::size_t> rows = stream_file_rows(
        source.value().reader, worker_count(options.inputs.threads), 1,
        [&](const CsvRow& row, ChunkText& out) { answer_row(options, columns, row, output, out); },
        [&](const ChunkText& chunk, std::size_t rows_done) {
            // The output, the tally and the progress are updated without locks, so this callback
            // relies on not running twice at once.
            output.write(chunk);
            tally.failed += chunk.failed_rows;
            tally.unreached += chunk.unreached_rows;
            progress.update(rows_done);
        });
    // If the stream itself fails, the rows already written stay, the closing part is left out and
    // the status is rows_failed whatever the tally says.
    if (!rows.ok()) {
        write_err("tarnek-plan: " + rows.message() + "\n");
        return status_code(ExitStatus::rows_failed);
    }
    tally.rows = rows.value();
    output.end(tally.rows);
    return tally_status(tally);
}

int run_n(const NOptions& options) {
    // The report is written in the text form's place.
    const bool report = options.inputs.format == "report";
    // The word report is caught before read_output_format sees it; the flag then travels beside
    // the format down to NOutput.
    const Checked<OutputFormat> format =
        report ? OutputFormat::text : read_output_format(options.inputs.format);
    if (!format.ok()) return refuse(format.refusal());
    return options.inputs.texts.has_from() ? answer_file(options, format.value(), report)
                                           : answer_command_line(options, format.value(), report);
}

}  // namespace

void add_n_verb(CLI::App& program, VerbRun& run) {
    CLI::App* verb = program.add_subcommand(
        "n", "The smallest total sample size N that reaches a target power.");
    // CLI11 keeps references into this object, and the callback and the stored run each hold a
    // shared pointer to it, so the texts outlive this function.
    auto options = std::make_shared<NOptions>();
    add_input_options(*verb, options->inputs.texts, group_inputs);
    options->given[0] =
        verb->add_option("--target", options->texts[0], "target power P (0 < P <= 1)")
            ->type_name("P");
    options->given[1] =
        verb->add_option("--by", options->texts[1],
                         "judge the target by the design's exact power, or by the model's "
                         "estimate or its interval's lower bound")
            ->type_name("design|estimate|lower")
            ->capture_default_str();
    // Registered here and not through add_group_axis_options, because that one ties --share1 to an
    // --n option this verb doesn't have.
    options->given[2] = verb->add_option("--share1", options->texts[2],
                                         "share S of group 1: n1 = floor(S*N + 1/2), n2 = N - n1")
                            ->type_name("S")
                            ->capture_default_str();
    options->given[3] = verb->add_option("--max-n", options->texts[3], "largest total N to try")
                            ->type_name("M")
                            ->capture_default_str();
    add_from_option(*verb, options->inputs.texts);
    add_format_option(*verb, options->inputs, true);
    add_threads_option(*verb, options->inputs);
    add_model_only_option(*verb, options->inputs);
    verb->footer(
        "By the design (README.md, \"The design\") the answer is the smallest N whose\n"
        "exact power reaches the target; that power rises with N, so N is found by\n"
        "doubling and halving, then, for the pooled test with unequal error variances\n"
        "(whose power zig-zags), a look below. By the model every N from the smallest\n"
        "with both groups at least 2 is tried in turn, and the design's power is shown\n"
        "beside it. The answer is shown with the N before it, and a warning where the\n"
        "model is flagged there (model_note). A --from file may also have the columns\n"
        "target, by, share1 and max_n. Exit status 3 when the target is not reached up\n"
        "to --max-n.\n\n"
        "Example:\n"
        "  tarnek-plan n --r1 .3 --r2 .5 --rxz 0 --target .8\n");
    // Parsing only stores the work in run; the caller starts it later. run is captured by
    // reference and so must still exist when the callback fires.
    verb->callback([options, &run] { run = [options] { return run_n(*options); }; });
}

}  // namespace tarnek::planner
