/*
 * Shows a message box in curses and carries its answer between two threads. The asking thread
 * publishes a request and polls until the terminal thread has answered or closed the terminal. The
 * terminal thread draws the box, reads a key, lets dialog_key turn it into a new selection or an
 * answer, and repeats until an answer is final. The selection lives in that loop; dialog_key
 * itself keeps no state.
 */
#include "terminal/screen_dialog.h"

#include <curses.h>

#include <algorithm>
#include <string>
#include <vector>

#include "console/control_codes.h"
#include "console/text_screen.h"
#include "platform/process.h"
#include "terminal/screen_painter.h"
#include "terminal/text_lines.h"

namespace tarnek {

namespace {

constexpr unsigned answer_poll_ms = 10;
constexpr int box_margin = 2;  // columns between the frame and the text

// Black on grey for the box, bright white on blue for the chosen button: the
// look of a text-mode dialog, in the colours the painter set up.
attr_t shown_as(const CursesLook& look) {
    return static_cast<attr_t>(COLOR_PAIR(look.pair)) | static_cast<attr_t>(look.attributes);
}

// With n lines of text, the text takes rows 2 to n + 1 and the buttons row n + 3, which with the
// frame fills the n + 5 rows the caller allots: 3 lines put the buttons on row 6 of rows 0 to 7.
void draw_box(WINDOW* box, const std::string& caption_text, const std::vector<std::string>& lines,
              bool asks, bool yes_selected, const ScreenPainter& painter) {
    const bool coloured = painter.looks().depth != ColourDepth::none;
    const int width = getmaxx(box);
    // Set before werase, which fills the box with the background in force.
    if (coloured) wbkgd(box, shown_as(painter.look_of(0, 7)));
    werase(box);
    box_set(box, nullptr, nullptr);
    const std::string caption = " " + caption_text + " ";
    mvwaddnstr(box, 0, std::max((width - static_cast<int>(caption.size())) / 2, 1), caption.c_str(),
               width - 2);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        mvwaddnstr(box, static_cast<int>(i) + 2, box_margin, lines[i].c_str(),
                   width - 2 * box_margin);
    }
    const int button_row = static_cast<int>(lines.size()) + 3;
    const auto button = [&](int col, const char* label, bool chosen) {
        const attr_t look =
            chosen ? (coloured ? shown_as(painter.look_of(15, 1)) : A_REVERSE) : A_NORMAL;
        wattron(box, look);
        mvwaddstr(box, button_row, col, label);
        wattroff(box, look);
    };
    if (asks) {
        button(width / 2 - 9, "[ Yes ]", yes_selected);
        button(width / 2 + 2, "[ No ]", !yes_selected);
    } else {
        button(width / 2 - 3, "[ OK ]", true);
    }
    // Only stages the box; the caller's doupdate sends it to the terminal.
    wnoutrefresh(box);
}

}  // namespace

DialogExchange& dialog_exchange() {
    static DialogExchange* const exchange = new DialogExchange;  // outlives every thread
    return *exchange;
}

platform::MessageAnswer screen_message_box(const platform::MessageBoxRequest& request) {
    DialogExchange& exchange = dialog_exchange();
    // Only the address is passed: the request must outlive the exchange, and it does so because
    // this call returns only once the answer is in or the terminal is closed.
    exchange.request = &request;
    exchange.state.store(DialogExchange::asked, std::memory_order_release);
    while (exchange.state.load(std::memory_order_acquire) != DialogExchange::answered) {
        if (exchange.closed.load(std::memory_order_acquire)) return platform::MessageAnswer::failed;
        platform::sleep_ms(answer_poll_ms);
    }
    const platform::MessageAnswer answer = exchange.answer;
    exchange.state.store(DialogExchange::idle, std::memory_order_relaxed);
    return answer;
}

DialogStep dialog_key(const TerminalKey& key, bool asks, bool yes_selected) {
    using platform::MessageAnswer;
    DialogStep step{false, MessageAnswer::failed, yes_selected};
    if (key.action == TerminalKey::Action::end_program) {
        return {true, asks ? MessageAnswer::no : MessageAnswer::ok, yes_selected};
    }
    if (key.action != TerminalKey::Action::key) return step;
    const KeyInput input = key.key;
    if (input.kind == KeyInput::Kind::character) {
        const std::uint16_t c = input.code;
        // Enter takes the selected button. Esc and Space count here only for an OK box: with Yes
        // and No, Esc means No below and Space does nothing.
        if (c == carriage_return || (!asks && (c == escape || c == ' '))) {
            return {
                true,
                asks ? (yes_selected ? MessageAnswer::yes : MessageAnswer::no) : MessageAnswer::ok,
                yes_selected};
        }
        if (asks && (c == 'y' || c == 'Y')) return {true, MessageAnswer::yes, true};
        if (asks && (c == 'n' || c == 'N' || c == escape)) return {true, MessageAnswer::no, false};
        if (asks && c == tab) step.yes_selected = !yes_selected;
        return step;
    }
    if (asks && input.kind == KeyInput::Kind::special &&
        (input.code == special_key::left || input.code == special_key::right)) {
        // Left selects Yes and Right selects No, whatever was selected before; Tab above toggles.
        step.yes_selected = input.code == special_key::left;
    }
    return step;
}

platform::MessageAnswer run_screen_dialog(const platform::MessageBoxRequest& request,
                                          const ScreenPainter& painter, KeyReader read_key,
                                          PageRedraw redraw_page) {
    const bool asks = request.buttons == platform::MessageButtons::yes_no;
    const std::vector<std::string> lines = text_lines(request.text);
    // Two more for the spaces draw_box puts around the caption: a 10-byte caption over a longest
    // line of 30 bytes gives a width of 34.
    std::size_t widest = request.caption.size() + 2;
    for (const std::string& line : lines) widest = std::max(widest, line.size());
    const int width = std::min(static_cast<int>(widest) + 2 * box_margin, screen_columns);
    const int height = static_cast<int>(lines.size()) + 5;
    // A box is only put over the whole page: while the terminal is too small
    // for it, the notice stays and the box waits.
    while (LINES < screen_rows || COLS < screen_columns) {
        redraw_page();
        const TerminalKey key = read_key();
        // Ending the program must still yield an answer, or the asking thread would go on waiting;
        // other keys are dropped here.
        if (key.action == TerminalKey::Action::end_program) {
            return asks ? platform::MessageAnswer::no : platform::MessageAnswer::ok;
        }
    }
    WINDOW* const box =
        newwin(height, width, (screen_rows - height) / 2, (screen_columns - width) / 2);
    if (box == nullptr) return platform::MessageAnswer::failed;
    bool yes_selected = true;
    curs_set(0);
    for (;;) {
        draw_box(box, request.caption, lines, asks, yes_selected, painter);
        doupdate();
        const TerminalKey key = read_key();
        if (key.action == TerminalKey::Action::resize) {
            redraw_page();
            // The page has just been drawn over the box, so the whole box is marked changed to be
            // sent again.
            touchwin(box);
            continue;
        }
        const DialogStep step = dialog_key(key, asks, yes_selected);
        yes_selected = step.yes_selected;
        if (step.done) {
            delwin(box);
            // stdscr itself did not change under the box, so without this curses would leave the
            // box's cells on the terminal.
            touchwin(stdscr);  // the page behind the box, as it was
            wnoutrefresh(stdscr);
            doupdate();
            return step.answer;
        }
    }
}

}  // namespace tarnek
