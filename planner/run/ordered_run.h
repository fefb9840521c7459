// Rows computed on several threads and written in their order. The rows are
// cut into chunks; workers take the next chunk and format it into its own
// text; the calling thread writes the chunks strictly in order. At most a few
// chunks per worker wait to be written, so memory stays small however many
// rows there are. Once a write to standard output has failed no further
// chunk is made or taken.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "planner/run/worker_count.h"

namespace tarnek::planner {

// One chunk's results: the data for stdout, the messages for stderr, and the
// counts of rows that failed, had no estimate (the model's NaN) or missed
// their target.
struct ChunkText {
    std::string data;
    std::string messages;
    std::size_t failed_rows = 0;
    std::size_t rows_without_estimate = 0;
    std::size_t unreached_rows = 0;
};

// Formats rows [first, last) into `out`; called on worker threads, so it
// must touch nothing shared but what it only reads.
using ChunkProducer = std::function<void(std::size_t first, std::size_t last, ChunkText& out)>;

// Takes each chunk on the calling thread, in order; `rows_done` counts the
// rows written so far, this chunk included.
using ChunkConsumer = std::function<void(const ChunkText& chunk, std::size_t rows_done)>;

void run_in_order(std::size_t row_count, std::size_t chunk_rows, unsigned threads,
                  const ChunkProducer& produce, const ChunkConsumer& consume);

}  // namespace tarnek::planner
