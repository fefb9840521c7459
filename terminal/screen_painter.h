// Draws the page into the curses screen: the VGA colours as the terminal can
// show them, the code page 437 glyphs as Unicode, blinking text by the
// terminal's own blink or, where it has none, by hiding the glyph in the
// window's blink phase; and only the cells that look different from what the
// terminal already shows.
//
// Owned and used by the terminal thread alone, the only thread that calls
// curses. It reads the displayed page like the window's frame builder does:
// a row's change count first, its cells only when the count moved.
#pragma once

#include <array>
#include <cstdint>

#include "console/text_screen.h"

namespace tarnek {

// How the terminal shows colour, as terminfo describes it.
enum class ColourDepth : std::uint8_t { none, eight, sixteen, direct };

struct TerminalLooks {
    ColourDepth depth = ColourDepth::none;
    bool blink = false;    // the terminal has an SGR blink of its own
    bool unicode = false;  // the locale's character set is UTF-8
};

// The curses colour number of VGA colour 0-15 on a 16-colour terminal.
constexpr short curses_colour(int vga) {
    constexpr std::array<short, 8> ansi_of_vga{0, 4, 2, 6, 1, 5, 3, 7};
    return static_cast<short>(ansi_of_vga[static_cast<std::size_t>(vga & 7)] + (vga >= 8 ? 8 : 0));
}

// How curses draws one VGA colour combination: a colour pair and the
// attributes (bold for a bright foreground on an 8-colour terminal).
struct CursesLook {
    int pair = 0;
    unsigned attributes = 0;  // curses attr_t bits
};

class ScreenPainter {
public:
    // Reads the terminal's looks and sets up its colour pairs, once curses has
    // started and before the program threads do.
    ScreenPainter();

    const TerminalLooks& looks() const { return looks_; }

    // VGA foreground 0-15 on background 0-7 as this terminal shows it.
    CursesLook look_of(int foreground, int background) const;

    // The next paint draws every cell (after a clear, a resize, a suspend).
    void forget() { valid_ = false; }

    // Draws what changed on `page` since the last paint; `phase` is the blink
    // phase. Places the terminal's cursor where the page shows one.
    void paint(const TextScreen& page, bool phase);

private:
    void draw_cell(int index, ScreenCell cell, bool phase) const;

    TerminalLooks looks_;
    bool valid_ = false;
    bool phase_ = false;
    std::array<ScreenCell, screen_cells> shown_{};
    std::array<std::uint32_t, screen_rows> rows_{};
};

}  // namespace tarnek
