#include "planner/run/ordered_run.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "planner/output/program_output.h"

namespace tarnek::planner {
namespace {

constexpr std::size_t chunks_waiting_per_worker = 4;

// The chunks between the workers and the writer. All fields are guarded by
// `lock`. Workers claim next_chunk and fill slots; the writer empties the slot
// of chunk `written` and advances it. Chunk c lives in slot c % slots.size()
// and may be claimed only while c < written + slots.size(), so a slot is
// never filled twice before it is written.
struct ChunkQueue {
    std::mutex lock;
    std::condition_variable filled;  // the writer waits for its next chunk
    std::condition_variable room;    // workers wait for a free slot
    std::vector<std::optional<ChunkText>> slots;
    std::size_t next_chunk = 0;
    std::size_t written = 0;
    bool stopped = false;  // the output failed: no more chunks are claimed
};

}  // namespace

void run_in_order(std::size_t row_count, std::size_t chunk_rows, unsigned threads,
                  const ChunkProducer& produce, const ChunkConsumer& consume) {
    chunk_rows = std::max<std::size_t>(chunk_rows, 1);
    const std::size_t chunk_count = (row_count + chunk_rows - 1) / chunk_rows;
    const auto rows_of = [&](std::size_t chunk) {
        const std::size_t first = chunk * chunk_rows;
        return std::pair{first, std::min(first + chunk_rows, row_count)};
    };

    if (threads <= 1 || chunk_count <= 1) {
        for (std::size_t c = 0; c < chunk_count; ++c) {
            ChunkText text;
            const auto [first, last] = rows_of(c);
            produce(first, last, text);
            consume(text, last);
            if (output_failed()) return;
        }
        return;
    }

    const auto workers = static_cast<unsigned>(std::min<std::size_t>(threads, chunk_count));
    ChunkQueue queue;
    queue.slots.resize(workers * chunks_waiting_per_worker);

    const auto work = [&] {
        for (;;) {
            std::size_t chunk = 0;
            {
                std::unique_lock guard(queue.lock);
                queue.room.wait(guard, [&] {
                    return queue.stopped || queue.next_chunk >= chunk_count ||
                           queue.next_chunk < queue.written + queue.slots.size();
                });
                if (queue.stopped || queue.next_chunk >= chunk_count) return;
                chunk = queue.next_chunk++;
            }
            ChunkText text;
            const auto [first, last] = rows_of(chunk);
            produce(first, last, text);
            {
                std::lock_guard guard(queue.lock);
                queue.slots[chunk % queue.slots.size()] = std::move(text);
            }
            queue.filled.notify_one();
        }
    };

    std::vector<std::jthread> pool;
    pool.reserve(workers);
    for (unsigned i = 0; i < workers; ++i) pool.emplace_back(work);

    for (std::size_t c = 0; c < chunk_count; ++c) {
        ChunkText text;
        {
            std::unique_lock guard(queue.lock);
            std::optional<ChunkText>& slot = queue.slots[c % queue.slots.size()];
            queue.filled.wait(guard, [&] { return slot.has_value(); });
            text = std::move(*slot);
            slot.reset();
            ++queue.written;
        }
        queue.room.notify_all();
        consume(text, rows_of(c).second);
        if (output_failed()) {
            // The rows claimed already are finished and dropped.
            std::lock_guard guard(queue.lock);
            queue.stopped = true;
            queue.room.notify_all();
            return;
        }
    }
}

}  // namespace tarnek::planner
