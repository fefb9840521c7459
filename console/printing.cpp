// Printing onto the page selected for writing. Every character is one cell
// store; nothing here allocates.
#include "console/printing.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>

#include "console/control_codes.h"
#include "console/page_listener.h"
#include "console/run_control.h"
#include "console/text_screen.h"
#include "platform/process.h"

namespace tarnek {
namespace {

// Written only by tests, before the thread that prints runs or while it waits.
PauseFunction bell_pause = nullptr;

void pause_for_bell() {
    if (bell_pause != nullptr) {
        bell_pause(bell_pause_ms);
    } else {
        platform::sleep_ms(bell_pause_ms);
    }
}

// Which bytes act instead of being placed, so the common case costs one lookup.
constexpr std::array<bool, 256> control_codes = [] {
    std::array<bool, 256> codes{};
    for (std::uint8_t code : {bell, tab, line_feed, home, form_feed, carriage_return, cursor_right,
                              cursor_left, cursor_up, cursor_down}) {
        codes[code] = true;
    }
    return codes;
}();

// Rows region_top+1 .. region_bottom move up one row as one block; the
// bottom row becomes blank in the colours current now.
void scroll_region(TextScreen& page) {
    page.move_rows_up(page.region_top, page.region_bottom);
    page.fill_row(page.region_bottom, blank_cell(page));
}

void move_cursor(TextScreen& page, int row, int col) {
    page.cursor_row.store(static_cast<std::int16_t>(row));
    page.cursor_col.store(static_cast<std::int16_t>(col));
}

// A line-by-line host sees each row of the displayed page as a line end
// leaves it; working copies are not shown, so they are not told.
void tell_line_ending(const TextScreen& page) {
    PageListener* const listener = page_listener();
    if (listener != nullptr && &page == &displayed_page()) {
        listener->line_ending(page, page.cursor_row.load());
    }
}

void next_line(TextScreen& page) {
    tell_line_ending(page);
    const int row = page.cursor_row.load() + 1;
    if (row <= page.region_bottom) {
        move_cursor(page, row, 1);
        return;
    }
    scroll_region(page);
    move_cursor(page, page.region_bottom, 1);
}

void store_cell(TextScreen& page, std::uint8_t code) {
    page.set_cell(page.cursor_row.load(), page.cursor_col.load(),
                  ScreenCell{code, make_attribute(page.foreground, page.background)});
}

void blank_page(TextScreen& page) {
    move_cursor(page, page.region_top, 1);
    page.wrap_pending = 0;
    const ScreenCell blank = blank_cell(page);
    for (int row = page.region_top; row <= page.region_bottom; ++row) {
        page.fill_row(row, blank);
    }
    page.fill_row(screen_rows, blank);
}

// Places one character and advances; true when it wrapped to the next line.
// Past column 80 the line ends at once, unless this is the item's last byte
// and no line end follows: then the cursor is held in column 80.
bool place(TextScreen& page, std::uint8_t code, bool hold_at_end) {
    store_cell(page, code);
    const int col = page.cursor_col.load() + 1;
    if (col <= screen_columns) {
        page.cursor_col.store(static_cast<std::int16_t>(col));
        return false;
    }
    if (hold_at_end) {
        page.wrap_pending = 1;
        return false;
    }
    next_line(page);
    return true;
}

void step_right(TextScreen& page) {
    const int row = page.cursor_row.load();
    const int col = page.cursor_col.load();
    if (row >= page.region_bottom && col >= screen_columns) {
        return;
    }
    if (col < screen_columns) {
        move_cursor(page, row, col + 1);
    } else {
        move_cursor(page, row + 1, 1);
    }
}

void step_left(TextScreen& page) {
    const int row = page.cursor_row.load();
    const int col = page.cursor_col.load();
    if (row == page.region_top && col == 1) {
        return;
    }
    if (col > 1) {
        move_cursor(page, row, col - 1);
    } else {
        move_cursor(page, row - 1, screen_columns);
    }
}

// Places the characters from text[first] on that can go without further
// thought: no control code, and a column short of 80, so the cursor simply
// advances. Gives the index of the first byte it left for the full rules.
std::size_t place_run(TextScreen& page, std::string_view text, std::size_t first) {
    const int start_col = page.cursor_col.load();
    const std::size_t room = static_cast<std::size_t>(screen_columns - start_col);
    const std::size_t end = std::min(text.size(), first + room);
    std::size_t i = first;
    while (i < end && !control_codes[static_cast<std::uint8_t>(text[i])]) ++i;
    if (i != first) {
        page.store_run(page.cursor_row.load(), start_col, text.substr(first, i - first),
                       make_attribute(page.foreground, page.background));
    }
    page.cursor_col.store(static_cast<std::int16_t>(start_col + static_cast<int>(i - first)));
    return i;
}

// Acts on a control code; true when the byte wrapped the line (a tab can).
bool handle_control(TextScreen& page, std::uint8_t code, bool hold_at_end) {
    const int row = page.cursor_row.load();
    switch (code) {
        case bell:
            pause_for_bell();
            return false;
        case tab: {
            bool wrapped = false;
            bool again = true;
            while (again) {
                again = page.cursor_col.load() % tab_width != 0;
                wrapped = place(page, ' ', hold_at_end);
            }
            return wrapped;
        }
        case line_feed:
        case carriage_return:
            next_line(page);
            return false;
        case home:
            move_cursor(page, page.region_top, 1);
            return false;
        case form_feed:
            blank_page(page);
            return false;
        case cursor_right:
            step_right(page);
            return false;
        case cursor_left:
            step_left(page);
            return false;
        case cursor_up:
            if (page.region_top < row && row <= page.region_bottom) {
                page.cursor_row.store(static_cast<std::int16_t>(row - 1));
            }
            return false;
        case cursor_down:
            if (page.region_top <= row && row < page.region_bottom) {
                page.cursor_row.store(static_cast<std::int16_t>(row + 1));
            }
            return false;
        default:
            return false;
    }
}

}  // namespace

void print_item(std::string_view text, bool end_line) {
    if (error_is_pending()) {
        return;
    }
    TextScreen& page = page_for_writing();
    if (page.wrap_pending != 0) {
        if (!text.empty()) {
            page.wrap_pending = 0;
            next_line(page);
        } else if (end_line) {
            page.wrap_pending = 0;
        } else {
            return;
        }
    }
    bool last_wrapped = false;
    std::size_t i = 0;
    while (i < text.size()) {
        i = place_run(page, text, i);
        if (i == text.size()) {
            last_wrapped = false;
            break;
        }
        const auto code = static_cast<std::uint8_t>(text[i]);
        const bool hold_at_end = !end_line && i + 1 == text.size();
        last_wrapped = control_codes[code] ? handle_control(page, code, hold_at_end)
                                           : place(page, code, hold_at_end);
        ++i;
    }
    if (end_line && !last_wrapped) {
        next_line(page);
    }
}

void fit_item(std::string_view text) {
    if (error_is_pending()) {
        return;
    }
    TextScreen& page = page_for_writing();
    const int col = page.cursor_col.load();
    if (page.wrap_pending != 0 || col == 1) {
        return;
    }
    if (col + static_cast<int>(text.size()) - 1 > screen_columns) {
        next_line(page);
    }
}

void print_field(std::string_view text) {
    fit_item(text);
    print_item(text, false);
}

void end_line() { print_item({}, true); }

void print_blank_line() { end_line(); }

void clear_screen() {
    if (error_is_pending()) {
        return;
    }
    blank_page(page_for_writing());
}

void set_colour(std::uint32_t foreground) {
    if (error_is_pending()) {
        return;
    }
    if (foreground > 31) {
        raise_error(illegal_function_call);
        return;
    }
    page_for_writing().foreground = foreground;
}

void set_colour(std::uint32_t foreground, std::uint32_t background) {
    if (error_is_pending()) {
        return;
    }
    if (foreground > 31 || background > 15) {
        raise_error(illegal_function_call);
        return;
    }
    TextScreen& page = page_for_writing();
    page.foreground = foreground;
    page.background = background & 7u;
}

void set_print_region(std::int32_t top, std::int32_t bottom) {
    if (error_is_pending()) {
        return;
    }
    if (top < 1 || top > screen_rows || bottom < top || bottom > screen_rows) {
        raise_error(illegal_function_call);
        return;
    }
    TextScreen& page = page_for_writing();
    page.region_top = static_cast<std::int16_t>(top);
    page.region_bottom = static_cast<std::int16_t>(bottom);
    move_cursor(page, top, 1);
    page.wrap_pending = 0;
}

void new_line() {
    if (error_is_pending()) {
        return;
    }
    next_line(page_for_writing());
}

void put_cell(std::uint8_t code) {
    if (error_is_pending()) {
        return;
    }
    store_cell(page_for_writing(), code);
}

PauseFunction set_bell_pause(PauseFunction pause) { return std::exchange(bell_pause, pause); }

}  // namespace tarnek
