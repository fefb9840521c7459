/*
 * Turns the page's attribute bytes and character codes into curses cells and writes those that
 * differ from the last paint. The constructor settles what the terminal can show and defines the
 * colour pairs; setup and drawing both number them through pair_of, so they always agree. paint
 * compares the page with the copy in shown_, draw_cell resolves blink and glyph, and look_of picks
 * pair and attributes. Nothing here calls refresh, so the result waits in curses's own screen.
 */
#include "terminal/screen_painter.h"

#include <curses.h>

#include <cwchar>

#include "host/core/text_palette.h"
#include "platform/terminal_io.h"
#include "terminal/cp437_unicode.h"
#include "terminal/terminfo.h"

namespace tarnek {

namespace {

constexpr int vga_colours = 16;
constexpr int vga_backgrounds = 8;
constexpr int direct_colours = 0x1000000;

bool has_string(const char* name) { return !terminfo_string(name).empty(); }

ColourDepth colour_depth() {
    if (!has_colors() || start_color() != OK) return ColourDepth::none;
    // Strictly greater: pairs 1 to 128 are used and pair 0 stays the terminal's own, so 129 must
    // exist. The eight-colour case below uses 0 to 63 and needs just 64.
    const bool all_pairs = COLOR_PAIRS > vga_colours * vga_backgrounds;
    if (COLORS >= direct_colours && all_pairs) return ColourDepth::direct;
    if (COLORS >= vga_colours && all_pairs) return ColourDepth::sixteen;
    if (COLORS >= 8 && COLOR_PAIRS >= 8 * vga_backgrounds) return ColourDepth::eight;
    return ColourDepth::none;
}

// With 16 colours or more: one pair for each foreground 0-15 on each
// background 0-7. With 8: one for each of the eight on each background, the
// bright foregrounds drawn bold; the pair of black on black is the terminal's
// own pair 0, which nothing on TARNEK's page uses.
int pair_of(ColourDepth depth, int foreground, int background) {
    if (depth == ColourDepth::eight) return (foreground & 7) + 8 * background;
    // White (15) on blue (1) is 1 + 15 + 16 = 32, and the last pair, 15 on 7, is 128. With eight
    // colours the same white on blue is 7 + 8 = 15, shared with foreground 7.
    return 1 + foreground + vga_colours * background;
}

void make_pairs(ColourDepth depth) {
    for (int bg = 0; bg < vga_backgrounds; ++bg) {
        for (int fg = 0; fg < vga_colours; ++fg) {
            const int pair = pair_of(depth, fg, bg);
            switch (depth) {
                case ColourDepth::direct:
                    // Direct colour takes the palette's RGB value as the colour number, which does
                    // not fit the short that init_pair accepts.
                    init_extended_pair(
                        pair, static_cast<int>(text_palette[static_cast<std::size_t>(fg)]),
                        static_cast<int>(text_palette[static_cast<std::size_t>(bg)]));
                    break;
                case ColourDepth::sixteen:
                    init_pair(static_cast<short>(pair), curses_colour(fg), curses_colour(bg));
                    break;
                case ColourDepth::eight:
                    // Foregrounds 8-15 share the pairs of 0-7 here, and their curses numbers would
                    // lie beyond the terminal's eight colours.
                    if (fg < 8 && pair != 0) {
                        init_pair(static_cast<short>(pair), curses_colour(fg), curses_colour(bg));
                    }
                    break;
                case ColourDepth::none:
                    return;
            }
        }
    }
}

}  // namespace

ScreenPainter::ScreenPainter() {
    looks_.depth = colour_depth();
    looks_.blink = has_string("blink");
    looks_.unicode = platform::locale_is_utf8();
    make_pairs(looks_.depth);
}

CursesLook ScreenPainter::look_of(int foreground, int background) const {
    CursesLook look;
    if (looks_.depth == ColourDepth::none) {
        // Without colours each background other than black becomes reverse video, so highlighted
        // text still stands out.
        if (background != 0) look.attributes |= A_REVERSE;
    } else {
        look.pair = pair_of(looks_.depth, foreground, background);
    }
    if (foreground >= 8 &&
        (looks_.depth == ColourDepth::none || looks_.depth == ColourDepth::eight)) {
        look.attributes |= A_BOLD;
    }
    return look;
}

void ScreenPainter::draw_cell(int index, ScreenCell cell, bool phase) const {
    const int foreground = cell.attribute & 15;
    // Bit 7 is blink, not a bright background: 0x9E is foreground 14 on background 1, blinking.
    const int background = (cell.attribute >> 4) & 7;
    const bool blinks = (cell.attribute & 0x80) != 0;
    attr_t attributes = A_NORMAL;
    std::uint8_t code = cell.code;
    if (blinks && looks_.blink) {
        attributes |= A_BLINK;
    } else if (blinks && phase) {
        code = ' ';  // the window hides the glyph in this phase: background only
    }
    const CursesLook look = look_of(foreground, background);
    attributes |= look.attributes;
    const char32_t glyph = cp437_unicode[code];
    // Outside UTF-8 only ASCII is sent as it is; other glyphs become a question mark, which keeps
    // the cell one column wide.
    const wchar_t text[2] = {looks_.unicode || glyph < 0x80 ? static_cast<wchar_t>(glyph) : L'?',
                             L'\0'};
    cchar_t shown;
    setcchar(&shown, text, attributes, static_cast<short>(look.pair), nullptr);
    mvadd_wch(index / screen_columns, index % screen_columns, &shown);
}

void ScreenPainter::paint(const TextScreen& page, bool phase) {
    // Without a blink of its own, a phase change redraws the blinking cells.
    const bool phase_moved = !looks_.blink && phase != phase_;
    for (int row = 0; row < screen_rows; ++row) {
        // Read before the cells: a change counted while they are being read leaves an older count
        // in rows_, so the next paint reads the row again.
        const std::uint32_t count = page.row_changes[static_cast<std::size_t>(row)].read();
        const bool row_moved = !valid_ || count != rows_[static_cast<std::size_t>(row)];
        rows_[static_cast<std::size_t>(row)] = count;
        for (int col = 0; col < screen_columns; ++col) {
            const int index = row * screen_columns + col;
            const ScreenCell before = shown_[static_cast<std::size_t>(index)];
            // A row whose count stood still is taken from shown_, which still lets its blinking
            // cells be redrawn on a phase change.
            const ScreenCell now = row_moved ? cell_at(page, row + 1, col + 1) : before;
            const bool blink_redraw = phase_moved && (now.attribute & 0x80) != 0;
            if (valid_ && now == before && !blink_redraw) continue;
            shown_[static_cast<std::size_t>(index)] = now;
            draw_cell(index, now, phase);
        }
    }
    valid_ = true;
    phase_ = phase;

    if (page.cursor_visible.load() != 0) {
        curs_set(1);
        // Comes after the cells, since drawing each one moves the curses cursor. The page counts
        // from 1, curses from 0.
        move(page.cursor_row.load() - 1, page.cursor_col.load() - 1);
    } else {
        curs_set(0);
    }
}

}  // namespace tarnek
