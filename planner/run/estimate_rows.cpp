/*
 * Computes estimates for rows found by index, for a grid of inputs, or for a --from file, and
 * writes them in input order. Rows are handled in chunks: one callback computes and formats rows
 * into a ChunkText, and a second writes the finished chunk and adds its counts to the run's. The
 * first callback may run on several threads, so it must change nothing but its own chunk and
 * locals; output, totals and progress belong to the second. The totals then decide the exit
 * status.
 */
#include "planner/run/estimate_rows.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "planner/output/program_output.h"
#include "planner/output/progress.h"
#include "planner/output/row_layout.h"
#include "planner/run/exit_status.h"
#include "planner/run/file_rows.h"
#include "planner/run/ordered_run.h"
#include "planner/run/point_evaluation.h"

namespace tarnek::planner {
namespace {

// The model takes tens of nanoseconds a row, the design's power about a
// millisecond: chunks of the same time, so a short table still spreads.
constexpr std::size_t model_rows_per_chunk = 2048;
constexpr std::size_t design_rows_per_chunk = 8;
// A reservation and not a limit, since a longer row just makes the string grow. A full model chunk
// reserves 2048 * 128 = 262144 bytes, a design chunk 1024.
constexpr std::size_t bytes_per_row = 128;  // room for a CSV row of ten singles

std::size_t rows_per_chunk(ColumnSet set) {
    return set == ColumnSet::all ? design_rows_per_chunk : model_rows_per_chunk;
}

// A row whose model gives NaN has failed: it is written, and the run ends
// with status 1 and a line that says how many.
int status_after(std::size_t failed, std::size_t without_estimate, std::size_t rows) {
    // Failed rows count towards the status only, as each has had its own message already.
    if (without_estimate > 0)
        write_err("tarnek-plan: " + std::to_string(without_estimate) + " of " +
                  std::to_string(rows) + (rows == 1 ? " row" : " rows") +
                  (without_estimate == 1 ? " has" : " have") +
                  " no estimate (the model gives NaN)\n");
    return status_code(failed + without_estimate > 0 ? ExitStatus::rows_failed : ExitStatus::done);
}

}  // namespace

void write_rows(std::string_view rows, const RowFormat& format, bool& first_written) {
    if (rows.empty()) return;
    // With JSON's one-character separator, a first chunk ",A,B" is written as "A,B" and a later
    // ",C" as it is. An empty chunk returns above, so it doesn't use up the first-row case.
    if (!first_written) rows.remove_prefix(std::min(format.leading_separator(), rows.size()));
    first_written = true;
    write_out(rows);
}

int write_estimates(const InputRows& rows, const RowFormat& format, unsigned threads,
                    ColumnSet set) {
    const bool with_design = set == ColumnSet::all;
    write_out(format.begin());
    bool first_written = false;
    std::size_t without_estimate = 0;
    Progress progress(rows.count);
    run_in_order(
        rows.count, rows_per_chunk(set), threads,
        [&](std::size_t first, std::size_t last, ChunkText& out) {
            std::vector<Cell> cells;
            cells.reserve(16);
            out.data.reserve((last - first) * bytes_per_row);
            for (std::size_t i = first; i < last; ++i) {
                const PlanPoint point = rows.row(i);
                // Cleared for each row, as append_estimate_cells adds to what is there; the memory
                // is kept for the whole chunk.
                cells.clear();
                const PointResult result = evaluate_point(point, with_design);
                if (std::isnan(result.model.power)) ++out.rows_without_estimate;
                append_estimate_cells(cells, point, result, set);
                format.append_row(out.data, cells);
            }
        },
        [&](const ChunkText& chunk, std::size_t rows_done) {
            write_rows(chunk.data, format, first_written);
            without_estimate += chunk.rows_without_estimate;
            progress.update(rows_done);
        });
    write_out(format.end(rows.count));
    return status_after(0, without_estimate, rows.count);
}

namespace {

// Each shown input's CSV texts, one per value of the axis that gives it.
std::vector<std::vector<std::string>> input_texts(const InputGrid& grid) {
    std::vector<std::vector<std::string>> texts(model_input_count);
    for (std::size_t input = 0; input < model_input_count; ++input) {
        // An input value is formatted once here and copied into the rows that use it: an axis of
        // 50 values costs 50 conversions for its input, however many rows the grid has.
        texts[input].resize(grid.axis_size(input));
        for (std::size_t k = 0; k < texts[input].size(); ++k)
            append_csv_number(texts[input][k], grid.value_of(input, k));
    }
    return texts;
}

// Writes CSV straight from prepared texts, without cells or a RowFormat. The rows hold the
// model_input_count inputs, then power, lower and upper, so estimate_columns must give the header
// in that same order.
int write_model_csv(const InputGrid& grid, unsigned threads) {
    const std::vector<std::string_view> columns = estimate_columns(ColumnSet::model_only);
    std::string header;
    for (const std::string_view column : columns) {
        header += header.empty() ? "" : ",";
        header += column;
    }
    header += '\n';
    write_out(header);
    const std::vector<std::vector<std::string>> texts = input_texts(grid);
    std::size_t without_estimate = 0;
    Progress progress(grid.row_count());
    run_in_order(
        grid.row_count(), rows_per_chunk(ColumnSet::model_only), threads,
        [&](std::size_t first, std::size_t last, ChunkText& out) {
            out.data.reserve((last - first) * bytes_per_row);
            // A chunk finds its place in the grid once and then steps from row to row, so chunks
            // don't depend on each other.
            InputGrid::Place at = grid.place(first);
            for (std::size_t i = first; i < last; ++i, grid.advance(at)) {
                for (std::size_t input = 0; input < model_input_count; ++input) {
                    // The place is indexed by axis and the texts by input, so axis_of translates;
                    // inputs on one axis move together.
                    out.data += texts[input][at[grid.axis_of(input)]];
                    out.data += ',';
                }
                const PowerEstimate estimate = estimate_checked_power(grid.row_at(at));
                if (std::isnan(estimate.power)) ++out.rows_without_estimate;
                append_csv_number(out.data, estimate.power);
                out.data += ',';
                append_csv_number(out.data, estimate.lower);
                out.data += ',';
                append_csv_number(out.data, estimate.upper);
                out.data += '\n';
            }
        },
        [&](const ChunkText& chunk, std::size_t rows_done) {
            // These rows end in a newline and start with no separator, so write_rows isn't needed.
            write_out(chunk.data);
            without_estimate += chunk.rows_without_estimate;
            progress.update(rows_done);
        });
    return status_after(0, without_estimate, grid.row_count());
}

}  // namespace

int write_grid_estimates(const InputGrid& grid, OutputFormat format, unsigned threads,
                         ColumnSet set) {
    if (format == OutputFormat::csv && set == ColumnSet::model_only)
        return write_model_csv(grid, threads);
    return write_estimates({grid.row_count(), [&grid](std::size_t i) { return grid.row(i); }},
                           *make_row_format(format, estimate_columns(set)), threads, set);
}

int write_file_estimates(const InputTexts& texts, const FormatMaker& make_format, unsigned threads,
                         ColumnSet set) {
    Checked<FileSource> source = open_file_source(texts);
    if (!source.ok()) return refuse(source.refusal());
    const FileColumns& columns = source.value().columns;
    // Declared before the format and so destroyed after it: the carried column names handed to
    // make_format view strings the layout owns.
    const RowLayout layout(estimate_columns(set), columns.header(), columns.carried());
    const std::unique_ptr<RowFormat> format = make_format(layout.columns());
    const bool with_design = set == ColumnSet::all;

    write_out(format->begin());
    bool first_written = false;
    std::size_t failed = 0;
    std::size_t without_estimate = 0;
    // Given 0 because a streamed file's row count isn't known before its end.
    Progress progress(0);
    const Checked<std::size_t> rows = stream_file_rows(
        source.value().reader, threads, rows_per_chunk(set),
        [&](const CsvRow& row, ChunkText& out) {
            std::vector<Cell> verb_cells;
            std::vector<Cell> cells;
            const Checked<PlanPoint> point = columns.inputs(row);
            if (!point.ok()) {
                out.messages += "tarnek-plan: " + point.message() + "\n";
                // This branch returns before the NaN check, so no row is counted in both totals.
                ++out.failed_rows;
                layout.assemble(cells, layout.failed_cells(), &row,
                                row_reason(point.message(), columns.where(row)));
                format->append_row(out.data, cells);
                return;
            }
            const PointResult result = evaluate_point(point.value(), with_design);
            if (std::isnan(result.model.power)) ++out.rows_without_estimate;
            append_estimate_cells(verb_cells, point.value(), result, set);
            layout.assemble(cells, verb_cells, &row, "");
            format->append_row(out.data, cells);
        },
        [&](const ChunkText& chunk, std::size_t rows_done) {
            write_rows(chunk.data, *format, first_written);
            // Messages travel with their chunk, so they come out in the order of the rows and not
            // of the threads.
            write_err(chunk.messages);
            failed += chunk.failed_rows;
            without_estimate += chunk.rows_without_estimate;
            progress.update(rows_done);
        });
    // When reading stops part way, rows already written stay, the format's closing text is left
    // out, and the summary of rows without an estimate isn't given.
    if (!rows.ok()) {
        write_err("tarnek-plan: " + rows.message() + "\n");
        return status_code(ExitStatus::rows_failed);
    }
    write_out(format->end(rows.value()));
    return status_after(failed, without_estimate, rows.value());
}

}  // namespace tarnek::planner
