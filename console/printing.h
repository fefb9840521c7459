// Printing onto the page selected for writing: placing items at the cursor,
// fitting, wrapping after column 80, holding the cursor in column 80, line ends
// and scrolling of the print region, clearing, colours and the print region.
//
// Texts are byte strings with an explicit length: each byte is one character
// code 0-255 and no byte ends a text early. While an error is pending every
// operation here does nothing.
#pragma once

#include <cstdint>
#include <string_view>

namespace tarnek {

// Places the item at the cursor, wrapping and scrolling; with end_line set the
// line is ended after it (exactly once).
void print_item(std::string_view text, bool end_line);

// Moves to the next line first when the item would not fit on this one.
void fit_item(std::string_view text);

// fit_item, then print_item without line end.
void print_field(std::string_view text);

// print_item of the empty item with end_line set.
void end_line();

// end_line as a statement of its own.
void print_blank_line();

// Blanks the print region and row 25; cursor to (region_top, 1).
void clear_screen();

// Sets the current colours; error 5 for a foreground above 31 or a background
// above 15, and then nothing is stored.
void set_colour(std::uint32_t foreground);
void set_colour(std::uint32_t foreground, std::uint32_t background);

// Sets the print region and puts the cursor at (top, 1); error 5 when the rows
// are outside 1-25 or bottom < top.
void set_print_region(std::int32_t top, std::int32_t bottom);

// Column 1 of the next row, scrolling the print region when needed.
void new_line();

// Stores one cell at the cursor in the current colours; the cursor stays.
void put_cell(std::uint8_t code);

// Code 7 pauses the printing thread for bell_pause_ms through this function
// (platform::sleep_ms unless replaced). A test puts a recorder in its place to
// see the pause asked for without waiting for it; it returns the function that
// was in place, and nullptr puts the sleep back.
inline constexpr unsigned bell_pause_ms = 250;
using PauseFunction = void (*)(unsigned ms);
PauseFunction set_bell_pause(PauseFunction pause);

}  // namespace tarnek
