/*
 * Opens a --from file and runs its rows through the workers batch by batch. The calling thread
 * alone reads; run_in_order spreads each batch over the threads and returns before the batch is
 * refilled, so workers can read its rows without a lock.
 */
#include "planner/run/file_rows.h"

#include <algorithm>
#include <vector>

#include "planner/output/program_output.h"

namespace tarnek::planner {

Checked<FileSource> open_file_source(const InputTexts& texts,
                                     std::span<const std::string_view> extra,
                                     std::span<const std::size_t> skip) {
    Checked<CsvReader> reader = CsvReader::open(texts.from_file.value_or(""));
    if (!reader.ok()) return reader.refusal();
    Checked<FileColumns> columns = FileColumns::make(reader.value(), texts, extra, skip);
    if (!columns.ok()) return columns.refusal();
    return FileSource{std::move(reader.value()), std::move(columns.value())};
}

Checked<std::size_t> stream_file_rows(CsvReader& reader, unsigned threads, std::size_t chunk_rows,
                                      const FileRowProducer& produce,
                                      const ChunkConsumer& consume) {
    constexpr std::size_t chunks_per_worker = 4;
    // With chunks of 100 rows and 8 threads a batch is 3200 rows. Both factors are at least 1,
    // since an empty batch would pass for the end of the file.
    const std::size_t batch_rows = std::max<std::size_t>(chunk_rows, 1) *
                                   std::max<std::size_t>(threads, 1) * chunks_per_worker;
    std::vector<CsvRow> batch;
    batch.reserve(batch_rows);
    std::size_t done = 0;
    for (;;) {
        batch.clear();
        while (batch.size() < batch_rows) {
            std::optional<CsvRow> row = reader.next();
            if (!row) break;
            batch.push_back(std::move(*row));
        }
        if (batch.empty()) break;
        run_in_order(
            batch.size(), chunk_rows, threads,
            [&](std::size_t first, std::size_t last, ChunkText& out) {
                for (std::size_t i = first; i < last; ++i) produce(batch[i], out);
            },
            [&](const ChunkText& chunk, std::size_t rows_done) {
                // run_in_order counts from 0 in each batch, so the rows of earlier batches are
                // added.
                consume(chunk, done + rows_done);
            });
        done += batch.size();
        if (output_failed()) break;
    }
    // Tested only after the loop, so rows read before the error have already been consumed.
    if (reader.read_error()) return Refusal{*reader.read_error()};
    return done;
}

std::string_view row_reason(std::string_view message, std::string_view where) {
    // With `where` "plan.csv:7: ", "plan.csv:7: bad alpha" becomes "bad alpha"; a message without
    // that prefix stays whole. The result points into the caller's text, which must outlive it.
    if (message.substr(0, where.size()) == where) message.remove_prefix(where.size());
    return message;
}

}  // namespace tarnek::planner
