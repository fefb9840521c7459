// Frame building costs: a full frame against copying one frame's memory, one
// changed cell, and an unchanged page (which builds nothing).
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "host/frame_builder.h"

namespace tarnek {
namespace {

constexpr std::size_t frame_pixels = static_cast<std::size_t>(frame_width) * frame_height;

// Only the state is written, so whatever else a slot holds stays as the last build left it.
void free_all(FrameSlots& slots) {
    for (FrameSlot& slot : slots) slot.state = static_cast<std::uint32_t>(FrameState::free);
}

// Rows and columns count from 1. The codes run through 64 values and repeat: first_code 32 gives
// 32 to 95, and cell 64 has code 32 again.
void fill_page(TextScreen& page, std::uint8_t first_code) {
    for (int row = 1; row <= screen_rows; ++row) {
        for (int col = 1; col <= screen_columns; ++col) {
            const int i = (row - 1) * screen_columns + (col - 1);
            set_cell(page, row, col, {static_cast<std::uint8_t>(first_code + i % 64), 0x0F});
        }
    }
}

void copy_frame_memory(benchmark::State& state) {
    std::vector<std::uint32_t> from(frame_pixels, 0x00AAAAAA);
    std::vector<std::uint32_t> to(frame_pixels);
    for (auto _ : state) {
        // DoNotOptimize and ClobberMemory keep the copy from being dropped as a result nobody
        // reads.
        std::memcpy(to.data(), from.data(), frame_pixels * sizeof(std::uint32_t));
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(copy_frame_memory);

// Every cell differs from what the slot holds, so every cell is drawn.
void full_frame(benchmark::State& state) {
    auto slots = std::make_unique<FrameSlots>();
    auto page = std::make_unique<TextScreen>();
    FrameBuilder builder;
    std::uint8_t first = 32;
    for (auto _ : state) {
        // The two runs of codes, 32-95 and 96-159, do not overlap, so each cell's code moves by 64
        // from one round to the next. Filling the page and freeing the slots are inside the timed
        // loop.
        first = first == 32 ? 96 : 32;
        fill_page(*page, first);
        free_all(*slots);
        benchmark::DoNotOptimize(builder.build(*page, *slots, 0));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(full_frame);

void one_changed_cell(benchmark::State& state) {
    auto slots = std::make_unique<FrameSlots>();
    auto page = std::make_unique<TextScreen>();
    fill_page(*page, 32);
    FrameBuilder builder;
    // This first build is outside the timing, so the loop starts from a page that has been built
    // once.
    builder.build(*page, *slots, 0);
    std::uint8_t code = 'a';
    for (auto _ : state) {
        // The code flips between two letters, so the page really differs from the previous round's
        // in that one cell.
        code = code == 'a' ? 'b' : 'a';
        set_cell(*page, 12, 40, {code, 0x0F});
        free_all(*slots);
        benchmark::DoNotOptimize(builder.build(*page, *slots, 0));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(one_changed_cell);

void unchanged_page(benchmark::State& state) {
    auto slots = std::make_unique<FrameSlots>();
    auto page = std::make_unique<TextScreen>();
    fill_page(*page, 32);
    FrameBuilder builder;
    builder.build(*page, *slots, 0);
    // Neither the page nor the slots' states are touched between rounds, unlike in the benchmarks
    // above.
    for (auto _ : state) {
        benchmark::DoNotOptimize(builder.build(*page, *slots, 0));
    }
}
BENCHMARK(unchanged_page);

}  // namespace
}  // namespace tarnek
