// The rows of a --from file streamed through the worker threads: read a
// batch at a time (a few chunks per worker), each chunk formatted on a worker
// and written in order, so a file of any size runs in bounded memory.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "planner/inputs/checked.h"
#include "planner/inputs/csv_input.h"
#include "planner/inputs/file_columns.h"
#include "planner/inputs/input_texts.h"
#include "planner/run/ordered_run.h"

namespace tarnek::planner {

// The open file and where its columns go.
struct FileSource {
    CsvReader reader;
    FileColumns columns;
};

// Refused when the file cannot be opened, its header is wrong, or its
// columns clash with the options (see FileColumns::make).
Checked<FileSource> open_file_source(const InputTexts& texts,
                                     std::span<const std::string_view> extra = {},
                                     std::span<const std::size_t> skip = {});

// Formats one row into `out`; called on worker threads.
using FileRowProducer = std::function<void(const CsvRow& row, ChunkText& out)>;

// Every row in order, until the file ends or standard output fails;
// `consume` sees each chunk with the rows done so far. Returns the number of
// rows, or the file's read error.
Checked<std::size_t> stream_file_rows(CsvReader& reader, unsigned threads, std::size_t chunk_rows,
                                      const FileRowProducer& produce, const ChunkConsumer& consume);

// The reason for a row's error column: its message without the "FILE:LINE: "
// the message on stderr starts with.
std::string_view row_reason(std::string_view message, std::string_view where);

}  // namespace tarnek::planner
