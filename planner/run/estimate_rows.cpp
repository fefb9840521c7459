#include "planner/run/estimate_rows.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "planner/output/estimate_cells.h"
#include "planner/output/program_output.h"
#include "planner/output/progress.h"
#include "planner/output/row_layout.h"
#include "planner/run/exit_status.h"
#include "planner/run/file_rows.h"
#include "planner/run/ordered_run.h"

namespace tarnek::planner {
namespace {

constexpr std::size_t rows_per_chunk = 2048;
constexpr std::size_t bytes_per_row = 128;  // room for a CSV row of ten singles

}  // namespace

void write_rows(std::string_view rows, const RowFormat& format, bool& first_written) {
    if (rows.empty()) return;
    if (!first_written) rows.remove_prefix(std::min(format.leading_separator(), rows.size()));
    first_written = true;
    write_out(rows);
}

int write_estimates(const InputRows& rows, const RowFormat& format, unsigned threads) {
    write_out(format.begin());
    bool first_written = false;
    Progress progress(rows.count);
    run_in_order(
        rows.count, rows_per_chunk, threads,
        [&](std::size_t first, std::size_t last, ChunkText& out) {
            std::vector<Cell> cells;
            cells.reserve(10);
            out.data.reserve((last - first) * bytes_per_row);
            for (std::size_t i = first; i < last; ++i) {
                const PowerInputs inputs = rows.row(i);
                cells.clear();
                append_estimate_cells(cells, inputs, estimate_checked_power(inputs));
                format.append_row(out.data, cells);
            }
        },
        [&](const ChunkText& chunk, std::size_t rows_done) {
            write_rows(chunk.data, format, first_written);
            progress.update(rows_done);
        });
    write_out(format.end(rows.count));
    return status_code(ExitStatus::done);
}

int write_file_estimates(const InputTexts& texts, const FormatMaker& make_format,
                         unsigned threads) {
    Checked<FileSource> source = open_file_source(texts);
    if (!source.ok()) return refuse(source.refusal());
    const FileColumns& columns = source.value().columns;
    const RowLayout layout(estimate_columns(), columns.header(), columns.carried());
    const std::unique_ptr<RowFormat> format = make_format(layout.columns());

    write_out(format->begin());
    bool first_written = false;
    std::size_t failed = 0;
    Progress progress(0);
    const Checked<std::size_t> rows = stream_file_rows(
        source.value().reader, threads, rows_per_chunk,
        [&](const CsvRow& row, ChunkText& out) {
            std::vector<Cell> verb_cells;
            std::vector<Cell> cells;
            const Checked<PowerInputs> inputs = columns.inputs(row);
            if (!inputs.ok()) {
                out.messages += "tarnek-plan: " + inputs.message() + "\n";
                ++out.failed_rows;
                layout.assemble(cells, layout.failed_cells(), &row,
                                row_reason(inputs.message(), columns.where(row)));
            } else {
                append_estimate_cells(verb_cells, inputs.value(),
                                      estimate_checked_power(inputs.value()));
                layout.assemble(cells, verb_cells, &row, "");
            }
            format->append_row(out.data, cells);
        },
        [&](const ChunkText& chunk, std::size_t rows_done) {
            write_rows(chunk.data, *format, first_written);
            write_err(chunk.messages);
            failed += chunk.failed_rows;
            progress.update(rows_done);
        });
    if (!rows.ok()) {
        write_err("tarnek-plan: " + rows.message() + "\n");
        return status_code(ExitStatus::rows_failed);
    }
    write_out(format->end(rows.value()));
    return status_code(failed > 0 ? ExitStatus::rows_failed : ExitStatus::done);
}

}  // namespace tarnek::planner
