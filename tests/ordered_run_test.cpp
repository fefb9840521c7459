/*
 * Passes run_in_order a callback that fills a ChunkText for a row range and one that consumes the
 * chunks, then checks what the consumer saw. The consumer changes captured locals without a lock,
 * so its calls must not overlap.
 */
#include "planner/run/ordered_run.h"

#include <gtest/gtest.h>

#include <string>

namespace tarnek::planner {
namespace {

// Chunks of very different cost finish out of order on the workers; the
// writer must still see them in row order, each exactly once.
TEST(OrderedRunTest, ChunksArriveInRowOrderWhateverTheirCost) {
    for (const unsigned threads : {1u, 2u, 8u}) {
        std::string written;
        std::size_t last_done = 0;
        run_in_order(
            1000, 7, threads,
            [](std::size_t first, std::size_t last, ChunkText& out) {
                // Volatile keeps the compiler from dropping the delay loop, whose result is
                // unused.
                volatile unsigned sink = 0;
                // Starts divisible by 3, such as 0 or 21, cost 200000 additions instead of 10, so
                // later chunks can overtake them.
                for (unsigned spin = 0; spin < (first % 3 == 0 ? 200000u : 10u); ++spin)
                    sink = sink + spin;
                for (std::size_t row = first; row < last; ++row)
                    out.data += std::to_string(row) + "\n";
                out.failed_rows = last - first;
            },
            [&](const ChunkText& chunk, std::size_t rows_done) {
                // Strictly greater, so a repeated count fails, as does a first count of 0.
                EXPECT_GT(rows_done, last_done);
                last_done = rows_done;
                written += chunk.data;
            });
        std::string expected;
        for (std::size_t row = 0; row < 1000; ++row) expected += std::to_string(row) + "\n";
        EXPECT_EQ(written, expected) << threads << " threads";
        EXPECT_EQ(last_done, 1000u);
    }
}

TEST(OrderedRunTest, NoRowsMeansNoChunks) {
    int chunks = 0;
    run_in_order(
        0, 10, 4, [](std::size_t, std::size_t, ChunkText&) {},
        [&](const ChunkText&, std::size_t) { ++chunks; });
    EXPECT_EQ(chunks, 0);
}

}  // namespace
}  // namespace tarnek::planner
