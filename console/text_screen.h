// The text page: 80 x 25 character cells with colour attributes, the cursor,
// the current colours and the print region.
//
// A TextScreen is a plain value: copying one copies every field and cell;
// assigning one counts as a change of every row of the target (see below).
// The displayed page has one writer, the program thread, and one reader, the
// supervisor thread building display frames. The fields the display reads
// (cells and the cursor fields) are relaxed atomics (SharedCell, SharedValue),
// which makes that read free of data races; every other field belongs to the
// program thread alone.
//
// Row changes: every store into a row's cells is followed by advancing that
// row's RowChangeCount (release), and the display reads the count (acquire)
// before the row's cells. A reader that sees a count therefore sees every cell
// stored before it was advanced; one that read the count just before a store
// sees the count move on its next read. So a reader that rereads a row only
// when its count differs from the one it read before that row's cells never
// misses a change. The page keeps this itself: its cells and counts can be
// read by anyone but written only through the page's own operations.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string_view>

#include "console/shared_value.h"

namespace tarnek {

struct ScreenCell {
    std::uint8_t code = 32;      // the character, drawn with its code page 437 glyph
    std::uint8_t attribute = 7;  // bits 0-3 foreground, 4-6 background, 7 blink
    friend bool operator==(const ScreenCell&, const ScreenCell&) = default;
};
static_assert(sizeof(ScreenCell) == 2);

inline constexpr int screen_columns = 80;
inline constexpr int screen_rows = 25;
inline constexpr int screen_cells = screen_columns * screen_rows;

class TextScreen;

// One cell as the display reads it while the program thread writes it: code
// and attribute packed into one 16-bit relaxed atomic, which every compiler
// turns into a plain move (an atomic of the two-byte struct becomes a library
// call under Clang).
class SharedCell {
public:
    SharedCell() = default;
    SharedCell(const SharedCell& other) : packed_(other.packed_.load(std::memory_order_relaxed)) {}
    SharedCell& operator=(const SharedCell&) = delete;

    ScreenCell load() const {
        const std::uint16_t packed = packed_.load(std::memory_order_relaxed);
        return ScreenCell{static_cast<std::uint8_t>(packed & 0xFFu),
                          static_cast<std::uint8_t>(packed >> 8)};
    }

private:
    friend class TextScreen;
    static constexpr std::uint16_t pack(ScreenCell cell) {
        return static_cast<std::uint16_t>(cell.code | (cell.attribute << 8));
    }
    void store(ScreenCell cell) { packed_.store(pack(cell), std::memory_order_relaxed); }

    std::atomic<std::uint16_t> packed_{pack(ScreenCell{})};
    static_assert(std::atomic<std::uint16_t>::is_always_lock_free);
};

// How often one row's cells were written, as the display tells changed rows.
// Only the page advances it, on its one writer's thread, so a plain load and a
// release store do.
class RowChangeCount {
public:
    RowChangeCount() = default;
    RowChangeCount(const RowChangeCount& other)
        : count_(other.count_.load(std::memory_order_relaxed)) {}
    RowChangeCount& operator=(const RowChangeCount&) = delete;

    std::uint32_t read() const { return count_.load(std::memory_order_acquire); }

private:
    friend class TextScreen;
    void advance() {
        count_.store(count_.load(std::memory_order_relaxed) + 1, std::memory_order_release);
    }

    std::atomic<std::uint32_t> count_{0};
};

// Invariants after every operation: 1 <= region_top <= region_bottom <= 25;
// region_top <= cursor_row <= region_bottom; 1 <= cursor_col <= 80;
// wrap_pending is 1 only with cursor_col at 80. Rows and columns are 1-based.
class TextScreen {
public:
    TextScreen() = default;
    // A copy starts with the source's counts; it is a page of its own.
    TextScreen(const TextScreen& other) = default;
    // Assigning stores into every cell, so every row's count moves on rather
    // than taking the source's.
    TextScreen& operator=(const TextScreen& other);

    // The only ways to store cells; each advances the counts of the rows it
    // stored into.
    void set_cell(int row, int col, ScreenCell cell);
    // Stores `codes` from (row, col) on, one cell each, all in `attribute`;
    // the run stays within the row.
    void store_run(int row, int col, std::string_view codes, std::uint8_t attribute);
    void fill_row(int row, ScreenCell cell);
    // Rows top + 1 .. bottom move up to top .. bottom - 1 as one block; row
    // bottom keeps its cells.
    void move_rows_up(int top, int bottom);
    // Every cell of a page of the same size.
    void copy_cells_from(const TextScreen& source);

    std::uint16_t columns = screen_columns;
    std::uint16_t rows = screen_rows;
    std::uint32_t foreground = 7;  // 0-31; 16-31 are 0-15 blinking
    std::uint32_t background = 0;  // 0-7
    std::int16_t region_top = 1;
    std::int16_t region_bottom = 24;
    SharedValue<std::int16_t> cursor_col{1};
    SharedValue<std::int16_t> cursor_row{1};
    SharedValue<std::uint8_t> cursor_visible{0};
    SharedValue<std::uint8_t> cursor_start_line{4};
    SharedValue<std::uint8_t> cursor_end_line{4};
    // Read-only to everyone but the page: SharedCell and RowChangeCount can
    // be stored and advanced only by the operations above.
    std::array<SharedCell, screen_cells> cells{};           // row-major, row 1 first
    std::array<RowChangeCount, screen_rows> row_changes{};  // after cells: see above
    std::uint8_t wrap_pending = 0;

private:
    void row_changed(int row) { row_changes[static_cast<std::size_t>(row - 1)].advance(); }
};

constexpr std::size_t cell_index(int row, int col) {
    return static_cast<std::size_t>(row - 1) * screen_columns + static_cast<std::size_t>(col - 1);
}

// 1-based access to one cell.
inline ScreenCell cell_at(const TextScreen& page, int row, int col) {
    return page.cells[cell_index(row, col)].load();
}
inline void set_cell(TextScreen& page, int row, int col, ScreenCell cell) {
    page.set_cell(row, col, cell);
}

// (f AND 15) + 16 x b, plus 128 when f >= 16.
constexpr std::uint8_t make_attribute(std::uint32_t foreground, std::uint32_t background) {
    return static_cast<std::uint8_t>((foreground & 15u) + 16u * (background & 7u) +
                                     (foreground >= 16 ? 128u : 0u));
}

// A space in the page's current colours.
inline ScreenCell blank_cell(const TextScreen& page) {
    return ScreenCell{32, make_attribute(page.foreground, page.background)};
}

// The displayed page: one for the process, created with the initial values.
TextScreen& displayed_page();

// A page copy owned by its caller. Discarding a copy that is still selected for
// writing selects the displayed page again.
struct DiscardScreen {
    void operator()(TextScreen* page) const;
};
using ScreenCopy = std::unique_ptr<TextScreen, DiscardScreen>;

// A whole copy of `page`; empty when memory runs out (the caller reports it).
// Does nothing and gives an empty copy while an error is pending.
ScreenCopy copy_screen(const TextScreen& page);

// Copies every cell of `source` onto `target`; the target's other fields stay.
void copy_cells(const TextScreen& source, TextScreen& target);

// The page the printing operations act on from now on.
void select_for_writing(TextScreen& page);
TextScreen& page_for_writing();

}  // namespace tarnek
