// Frame building: the pixel rules against a plain per-pixel reference, frames
// built incrementally against that reference on random page sequences, and
// the hand-over of slots between builder and display.
#include "host/frame_builder.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <thread>

#include "console/printing.h"
#include "console/run_control.h"
#include "host/build_frame.h"
#include "host/core/text_palette.h"
#include "host/vga_font.h"

namespace tarnek {
namespace {

using Pixels = std::array<std::uint32_t, frame_width * frame_height>;

// The picture rules, pixel by pixel, written independently of the builder.
std::uint32_t reference_pixel(const TextScreen& page, std::uint32_t counter, int x, int y) {
    const bool phase = (counter & 8u) != 0;
    const int row = y / 16 + 1;
    const int col = x / 8 + 1;
    const ScreenCell cell = cell_at(page, row, col);
    const std::uint32_t fg = text_palette[cell.attribute & 15];
    const std::uint32_t bg = text_palette[(cell.attribute >> 4) & 7];
    if (phase && page.cursor_visible != 0 && page.cursor_row == row && page.cursor_col == col &&
        y % 16 == 14) {
        return fg;
    }
    const bool lit = (vga_font[cell.code][static_cast<std::size_t>(y % 16)] >> (7 - x % 8)) & 1;
    if (!lit) return bg;
    return (cell.attribute & 0x80) != 0 && phase ? bg : fg;
}

// The first pixel that differs from the reference, or "" when none does.
std::string compare_with_reference(const Pixels& pixels, const TextScreen& page,
                                   std::uint32_t counter) {
    for (int y = 0; y < frame_height; ++y) {
        for (int x = 0; x < frame_width; ++x) {
            const std::uint32_t want = reference_pixel(page, counter, x, y);
            const std::uint32_t got = pixels[static_cast<std::size_t>(y * frame_width + x)];
            if (got != want) {
                return "pixel (" + std::to_string(x) + "," + std::to_string(y) + ") of cell row " +
                       std::to_string(y / 16 + 1) + " col " + std::to_string(x / 8 + 1) + ": got " +
                       std::to_string(got) + ", want " + std::to_string(want);
            }
        }
    }
    return "";
}

FrameState state_of(const FrameSlot& slot) { return static_cast<FrameState>(slot.state.load()); }

void set_state(FrameSlot& slot, FrameState state, std::uint64_t sequence) {
    slot.state = static_cast<std::uint32_t>(state);
    slot.sequence = sequence;
}

// The slot holding the most recent frame (ready or on display).
const FrameSlot* newest_frame(const FrameSlots& slots) {
    const FrameSlot* newest = nullptr;
    for (const FrameSlot& slot : slots) {
        const auto state = state_of(slot);
        if ((state == FrameState::ready || state == FrameState::on_display) &&
            (newest == nullptr || slot.sequence > newest->sequence)) {
            newest = &slot;
        }
    }
    return newest;
}

struct Fixture {
    std::unique_ptr<FrameSlots> slots = std::make_unique<FrameSlots>();
    std::unique_ptr<TextScreen> page = std::make_unique<TextScreen>();
    FrameBuilder builder;

    bool build(std::uint32_t counter) { return builder.build(*page, *slots, counter); }
    const Pixels& shown() { return newest_frame(*slots)->pixels; }
};

TEST(FrameBuilder, PixelRulesOfGlyphColoursBlinkAndCursor) {
    Fixture f;
    set_cell(*f.page, 1, 1, {'A', 0x1E});    // yellow on blue
    set_cell(*f.page, 2, 80, {0xDB, 0xF1});  // blue on grey, blinking
    set_cell(*f.page, 25, 1, {'g', 0x8F});   // bright white, blinking
    set_cell(*f.page, 10, 40, {'x', 0x8C});  // blinking, carries the cursor
    f.page->cursor_row = 10;
    f.page->cursor_col = 40;
    f.page->cursor_visible = 1;
    for (std::uint32_t counter : {0u, 8u}) {
        SCOPED_TRACE(counter == 0 ? "glyphs shown, no cursor" : "blinking hidden, cursor drawn");
        Fixture fresh;
        fresh.page = std::make_unique<TextScreen>(*f.page);
        ASSERT_TRUE(fresh.build(counter));
        EXPECT_EQ(compare_with_reference(fresh.shown(), *fresh.page, counter), "");
    }

    // A few pixels spelled out, so the reference itself is pinned down.
    ASSERT_TRUE(f.build(8));
    const Pixels& p = f.shown();
    auto at = [&](int x, int y) { return p[static_cast<std::size_t>(y * frame_width + x)]; };
    EXPECT_EQ(at(3, 2), 0xFFFF55u) << "top of the A in yellow";
    EXPECT_EQ(at(0, 2), 0x0000AAu) << "blue background";
    EXPECT_EQ(at(79 * 8, 16), 0xAAAAAAu) << "hidden blinking block shows its background";
    EXPECT_EQ(at(39 * 8 + 3, 9 * 16 + 14), 0xFF5555u) << "cursor row in the cell's own colour";
    EXPECT_EQ(at(39 * 8 + 3, 9 * 16 + 13), 0x000000u);
}

TEST(FrameBuilder, SkipsWhenNothingVisibleChanged) {
    Fixture f;
    ASSERT_TRUE(f.build(0));
    EXPECT_FALSE(f.build(1)) << "same page, same phase";
    EXPECT_FALSE(f.build(8)) << "a phase change alone shows nothing new without blink or cursor";
    f.page->cursor_visible = 1;
    EXPECT_TRUE(f.build(8)) << "the cursor appears in this phase";
    EXPECT_FALSE(f.build(9));
    EXPECT_TRUE(f.build(16)) << "and goes in the other";
    set_cell(*f.page, 5, 5, {'z', 0x8F});
    EXPECT_TRUE(f.build(17));
    EXPECT_TRUE(f.build(24)) << "blinking text hides";
    EXPECT_EQ(compare_with_reference(f.shown(), *f.page, 24), "");
}

// Random text with control codes (all but the bell, which pauses).
std::string random_text(std::mt19937& random, int length) {
    constexpr std::string_view controls = "\t\n\v\f\r\x1c\x1d\x1e\x1f";
    std::string text;
    for (int i = 0; i < length; ++i) {
        const unsigned r = random() % 256;
        text.push_back(r < 24 ? controls[r % controls.size()]
                              : static_cast<char>(r == 7 ? 'x' : r));
    }
    return text;
}

// Random page changes through every way cells get written: the printing
// operations (placing, the fast run, tabs, wrapping, scrolling, clearing,
// put_cell), set_cell, copy_cells and assigning a whole page. Cursor moves
// and phase changes in between, with the display taking frames at random
// moments: every frame built must equal the full picture, so a store that
// does not mark its row shows up as a stale cell.
TEST(FrameBuilder, IncrementalFramesEqualFullRedraws) {
    std::mt19937 random(20261222);
    auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    reset_run_control();
    Fixture f;
    auto other = std::make_unique<TextScreen>();
    auto random_cell = [&] {
        const std::uint8_t attribute =
            below(3) == 0 ? static_cast<std::uint8_t>(below(256)) : (below(2) == 0 ? 0x8F : 0x07);
        return ScreenCell{static_cast<std::uint8_t>(below(256)), attribute};
    };
    std::uint32_t counter = 0;
    for (int step = 0; step < 200; ++step) {
        select_for_writing(*f.page);
        const int operations = below(4);
        for (int i = 0; i < operations; ++i) {
            switch (below(10)) {
                case 0:
                    set_cell(*f.page, below(25) + 1, below(80) + 1, random_cell());
                    break;
                case 1:
                    set_colour(static_cast<std::uint32_t>(below(32)),
                               static_cast<std::uint32_t>(below(8)));
                    break;
                case 2: {
                    const int top = below(25) + 1;
                    set_print_region(top, top + below(26 - top));
                    break;
                }
                case 3:
                    below(8) == 0 ? clear_screen() : new_line();
                    break;
                case 4:
                    put_cell(static_cast<std::uint8_t>(below(256)));
                    break;
                case 5:
                    print_field(random_text(random, below(30)));
                    break;
                case 6:
                    for (int j = below(80); j >= 0; --j)
                        set_cell(*other, below(25) + 1, below(80) + 1, random_cell());
                    if (below(2) == 0) {
                        copy_cells(*other, *f.page);
                    } else {
                        *f.page = *other;
                    }
                    break;
                default:
                    print_item(random_text(random, below(3) == 0 ? below(200) : below(12)),
                               below(2) == 0);
                    break;
            }
        }
        if (below(4) == 0) {
            f.page->cursor_row = static_cast<std::int16_t>(below(25) + 1);
            f.page->cursor_col = static_cast<std::int16_t>(below(80) + 1);
        }
        if (below(5) == 0) f.page->cursor_visible = static_cast<std::uint8_t>(below(2));
        counter += static_cast<std::uint32_t>(below(10));
        f.build(counter);
        if (below(2) == 0) choose_frame_to_show(*f.slots);
        ASSERT_EQ(compare_with_reference(f.shown(), *f.page, counter), "") << "step " << step;
    }
    select_for_writing(displayed_page());
    EXPECT_FALSE(error_is_pending());
}

// The program thread prints while the builder builds: frames may show a page
// part-way through, but once printing stops the next frame shows it all.
TEST(FrameBuilder, CatchesUpWithAPageWrittenWhileItBuilds) {
    reset_run_control();
    Fixture f;
    std::atomic<bool> done{false};
    std::thread program([&] {
        select_for_writing(*f.page);
        std::mt19937 random(7);
        for (int i = 0; i < 3000; ++i) {
            set_colour(static_cast<std::uint32_t>(i % 16));
            print_item(random_text(random, static_cast<int>(random() % 100)), i % 3 == 0);
        }
        select_for_writing(displayed_page());
        done = true;
    });
    int frames = 0;
    while (!done) {
        f.build(0);
        choose_frame_to_show(*f.slots);
        ++frames;
    }
    program.join();
    f.build(0);
    EXPECT_EQ(compare_with_reference(f.shown(), *f.page, 0), "") << "after " << frames << " frames";
}

struct HandOverCase {
    const char* name;
    std::array<std::pair<FrameState, std::uint64_t>, 3> before;
    int chosen;  // index of the slot shown afterwards, -1 for none
    bool changed;
    std::array<FrameState, 3> after;
};

TEST(FrameSlots, DisplayTakesNewestReadyFrameAndFreesOlderOnes) {
    using enum FrameState;
    const HandOverCase cases[] = {
        {"nothing built", {{{free, 0}, {free, 0}, {free, 0}}}, -1, false, {free, free, free}},
        {"first frame", {{{free, 0}, {ready, 1}, {free, 0}}}, 1, true, {free, on_display, free}},
        {"newest of two, old shown freed",
         {{{on_display, 1}, {ready, 2}, {ready, 3}}},
         2,
         true,
         {free, free, on_display}},
        {"nothing newer",
         {{{on_display, 4}, {free, 0}, {free, 0}}},
         0,
         false,
         {on_display, free, free}},
        {"older ready frame stays beside the shown one",
         {{{on_display, 5}, {ready, 4}, {free, 0}}},
         0,
         false,
         {on_display, ready, free}},
        {"slot being built is left alone",
         {{{on_display, 4}, {ready, 5}, {being_built, 6}}},
         1,
         true,
         {free, on_display, being_built}},
    };
    for (const HandOverCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto slots = std::make_unique<FrameSlots>();
        for (std::size_t i = 0; i < 3; ++i)
            set_state((*slots)[i], c.before[i].first, c.before[i].second);
        const FrameChoice choice = choose_frame_to_show(*slots);
        EXPECT_EQ(choice.slot,
                  c.chosen < 0 ? nullptr : &(*slots)[static_cast<std::size_t>(c.chosen)]);
        EXPECT_EQ(choice.changed, c.changed);
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_EQ(state_of((*slots)[i]), c.after[i]) << "slot " << i;
    }
}

TEST(FrameSlots, BuilderTakesAFreeSlotElseTheOldestReadyOneNeverTheShownOne) {
    Fixture f;
    for (std::uint8_t code = 'a'; code <= 'c'; ++code) {
        set_cell(*f.page, 1, 1, {code, 7});
        ASSERT_TRUE(f.build(0));
    }
    FrameChoice choice = choose_frame_to_show(*f.slots);
    ASSERT_NE(choice.slot, nullptr);
    EXPECT_EQ(choice.slot->sequence, 3u);
    const Pixels shown_before = choice.slot->pixels;

    for (std::uint8_t code = 'd'; code <= 'f'; ++code) {
        set_cell(*f.page, 1, 1, {code, 7});
        ASSERT_TRUE(f.build(0));
    }
    // Two free slots took frames 4 and 5; frame 6 replaced frame 4.
    std::vector<std::uint64_t> ready;
    for (const FrameSlot& slot : *f.slots) {
        if (state_of(slot) == FrameState::ready) ready.push_back(slot.sequence);
    }
    std::sort(ready.begin(), ready.end());
    EXPECT_EQ(ready, (std::vector<std::uint64_t>{5, 6}));
    EXPECT_EQ(state_of(*choice.slot), FrameState::on_display);
    EXPECT_EQ(choice.slot->pixels, shown_before) << "the shown frame was written";

    choice = choose_frame_to_show(*f.slots);
    EXPECT_EQ(choice.slot->sequence, 6u);
    EXPECT_EQ(compare_with_reference(choice.slot->pixels, *f.page, 0), "");
}

// Builder and display on their own threads: every frame the display takes is
// one whole page, never a mix of two (each page is one code everywhere).
TEST(FrameSlots, ConcurrentHandOverShowsWholeFrames) {
    Fixture f;
    std::atomic<bool> done{false};
    std::thread builder([&] {
        for (int i = 0; i < 300; ++i) {
            const auto code = static_cast<std::uint8_t>(0xB0 + i % 3);
            for (int row = 1; row <= screen_rows; ++row) f.page->fill_row(row, ScreenCell{code, 7});
            f.build(0);
        }
        done = true;
    });
    int mixed = 0;
    while (!done) {
        const FrameChoice choice = choose_frame_to_show(*f.slots);
        if (choice.slot == nullptr) continue;
        const Pixels& p = choice.slot->pixels;
        // The first and last rows of three shade glyphs differ, so compare the
        // top-left and bottom-right cells' first scan lines.
        for (std::size_t x = 0; x < 8; ++x) {
            if (p[x] != p[(frame_height - 16) * frame_width + frame_width - 8 + x]) ++mixed;
        }
    }
    builder.join();
    EXPECT_EQ(mixed, 0);
}

// The supervisor's build_frame on the process's own page, slots and counter.
TEST(BuildFrame, DrawsTheDisplayedPageWithTheBlinkPhaseOfTheFrameCount) {
    displayed_page() = TextScreen{};
    set_cell(displayed_page(), 1, 1, {'T', 0x8F});
    build_frame();
    FrameChoice choice = choose_frame_to_show();
    ASSERT_NE(choice.slot, nullptr);
    EXPECT_TRUE(choice.changed);
    EXPECT_EQ(compare_with_reference(choice.slot->pixels, displayed_page(), frame_count()), "");

    build_frame();
    EXPECT_FALSE(choose_frame_to_show().changed) << "nothing changed, nothing new to show";

    while (!blink_phase(frame_count())) advance_frame_count();
    build_frame();
    choice = choose_frame_to_show();
    ASSERT_TRUE(choice.changed);
    EXPECT_EQ(compare_with_reference(choice.slot->pixels, displayed_page(), frame_count()), "");
    EXPECT_EQ(choice.slot->pixels[2 * frame_width + 1], 0u) << "the blinking T is hidden";
}

}  // namespace
}  // namespace tarnek
