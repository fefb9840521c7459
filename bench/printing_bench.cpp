// Printing a full screen of 80-character lines onto a page whose print region
// is already full, so every line end scrolls rows 1-24; next to plain memory
// moves of the same bytes (memcpy of the text, memmove of the page), as the
// yardstick per character.
#include <benchmark/benchmark.h>

#include <array>
#include <cstring>
#include <string>

#include "console/printing.h"
#include "console/run_control.h"
#include "console/text_screen.h"

namespace tarnek {
namespace {

constexpr int line_count = 24;
constexpr int line_length = 80;
constexpr std::int64_t chars_per_screen = line_count * line_length;

std::array<std::string, line_count> screen_lines() {
    std::array<std::string, line_count> lines;
    for (int i = 0; i < line_count; ++i) {
        for (int j = 0; j < line_length; ++j) {
            lines[static_cast<std::size_t>(i)].push_back(static_cast<char>('!' + (i + j) % 90));
        }
    }
    return lines;
}

void print_screen(const std::array<std::string, line_count>& lines) {
    for (const std::string& line : lines) {
        print_field(line);
        end_line();
    }
}

void BM_PrintScrollingScreen(benchmark::State& state) {
    reset_run_control();
    displayed_page() = TextScreen{};
    select_for_writing(displayed_page());
    const auto lines = screen_lines();
    print_screen(lines);  // from here on every line end scrolls
    for (auto _ : state) {
        print_screen(lines);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * chars_per_screen);
}
BENCHMARK(BM_PrintScrollingScreen);

// The text bytes alone, copied line by line into a page-sized buffer.
void BM_MemcpyTextBytes(benchmark::State& state) {
    const auto lines = screen_lines();
    std::array<char, screen_cells> target{};
    for (auto _ : state) {
        for (std::size_t i = 0; i < lines.size(); ++i) {
            std::memcpy(target.data() + i * line_length, lines[i].data(), line_length);
        }
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * chars_per_screen);
}
BENCHMARK(BM_MemcpyTextBytes);

// The memory traffic of the scrolling screen and nothing else: per line one
// memmove of rows 2-24 onto rows 1-23 and one copy of the line's 80 finished
// cells into row 24.
void BM_MemmovePageScroll(benchmark::State& state) {
    const auto lines = screen_lines();
    std::array<std::array<ScreenCell, line_length>, line_count> line_cells{};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        for (std::size_t j = 0; j < line_length; ++j) {
            line_cells[i][j] = ScreenCell{static_cast<std::uint8_t>(lines[i][j]), 15};
        }
    }
    std::array<ScreenCell, screen_cells> cells{};
    constexpr std::size_t row_bytes = line_length * sizeof(ScreenCell);
    ScreenCell* const row_24 = cells.data() + 23 * line_length;
    for (auto _ : state) {
        for (const auto& line : line_cells) {
            std::memmove(cells.data(), cells.data() + line_length, 23 * row_bytes);
            std::memcpy(row_24, line.data(), row_bytes);
            benchmark::DoNotOptimize(cells.data());
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * chars_per_screen);
}
BENCHMARK(BM_MemmovePageScroll);

}  // namespace
}  // namespace tarnek

namespace tarnek {
namespace {

// The same lines onto a cleared page, whose last line end is the only scroll:
// the cost of placing characters on their own.
void BM_PrintScreenFromTop(benchmark::State& state) {
    reset_run_control();
    displayed_page() = TextScreen{};
    select_for_writing(displayed_page());
    const auto lines = screen_lines();
    for (auto _ : state) {
        clear_screen();
        print_screen(lines);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * chars_per_screen);
}
BENCHMARK(BM_PrintScreenFromTop);

}  // namespace
}  // namespace tarnek
