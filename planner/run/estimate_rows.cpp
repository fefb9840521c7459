#include "planner/run/estimate_rows.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "planner/inputs/file_columns.h"
#include "planner/output/estimate_cells.h"
#include "planner/output/program_output.h"
#include "planner/output/progress.h"
#include "planner/run/exit_status.h"
#include "planner/run/ordered_run.h"
#include "planner/run/point_evaluation.h"

namespace tarnek::planner {
namespace {

// The model takes tens of nanoseconds a row, the design's power about a
// millisecond: chunks of the same time, so a short table still spreads.
constexpr std::size_t model_rows_per_chunk = 2048;
constexpr std::size_t design_rows_per_chunk = 8;
constexpr std::size_t bytes_per_row = 128;  // room for a CSV row of ten singles

}  // namespace

void write_rows(std::string_view rows, const RowFormat& format, bool& first_written) {
    if (rows.empty()) return;
    if (!first_written) rows.remove_prefix(std::min(format.leading_separator(), rows.size()));
    first_written = true;
    write_out(rows);
}

Checked<InputRows> file_input_rows(const InputTexts& texts) {
    Checked<CsvTable> table = read_csv_file(texts.from_file.value_or(""));
    if (!table.ok()) return table.refusal();
    Checked<FileColumns> columns = FileColumns::make(table.value(), texts, {});
    if (!columns.ok()) return columns.refusal();

    struct Source {
        CsvTable table;
        FileColumns columns;
    };
    auto source = std::make_shared<const Source>(
        Source{std::move(table.value()), std::move(columns.value())});
    InputRows rows;
    rows.count = source->table.rows.size();
    rows.row = [source](std::size_t i) { return source->columns.inputs(source->table.rows[i]); };
    return rows;
}

int write_estimates(const InputRows& rows, const RowFormat& format, unsigned threads,
                    ColumnSet set) {
    const bool with_design = set == ColumnSet::all;
    write_out(format.begin());
    bool first_written = false;
    std::size_t failed = 0;
    Progress progress(rows.count);
    run_in_order(
        rows.count, with_design ? design_rows_per_chunk : model_rows_per_chunk, threads,
        [&](std::size_t first, std::size_t last, ChunkText& out) {
            std::vector<Cell> cells;
            cells.reserve(10);
            out.data.reserve((last - first) * bytes_per_row);
            for (std::size_t i = first; i < last; ++i) {
                const Checked<PlanPoint> inputs = rows.row(i);
                if (!inputs.ok()) {
                    out.messages += "tarnek-plan: " + inputs.message() + "\n";
                    ++out.failed_rows;
                    continue;
                }
                cells.clear();
                const PointResult result = evaluate_point(inputs.value(), with_design);
                append_estimate_cells(cells, inputs.value(), result, set);
                format.append_row(out.data, cells);
            }
        },
        [&](const ChunkText& chunk, std::size_t rows_done) {
            write_rows(chunk.data, format, first_written);
            write_err(chunk.messages);
            failed += chunk.failed_rows;
            progress.update(rows_done);
        });
    write_out(format.end(rows.count - failed));
    return status_code(failed > 0 ? ExitStatus::rows_failed : ExitStatus::done);
}

}  // namespace tarnek::planner
