#include "terminal/screen_mode.h"

#include <curses.h>

#include <atomic>
#include <clocale>
#include <cstdio>
#include <string>
#include <vector>

#include "console/run_control.h"
#include "console/text_screen.h"
#include "host/core/key_handlers.h"
#include "platform/message_box.h"
#include "platform/process.h"
#include "platform/terminal_io.h"
#include "terminal/line_mode.h"
#include "terminal/screen_dialog.h"
#include "terminal/screen_painter.h"
#include "terminal/size_notice.h"
#include "terminal/terminal_keys.h"
#include "terminal/terminfo.h"
#include "terminal/thread_failure.h"

namespace tarnek {

namespace {

constexpr int key_wait_ms = 16;      // a redraw at least this often
constexpr int escape_delay_ms = 25;  // how long an Esc waits for its sequence
constexpr unsigned parked_sleep_ms = 16;

// Frames counted by the supervisor's frame pass (its only writer); the
// terminal thread takes the blink phase from bit 3, as the window does.
std::atomic<std::uint32_t> frames{0};

void count_frame() { frames.fetch_add(1, std::memory_order_relaxed); }

bool blink_phase() { return (frames.load(std::memory_order_relaxed) & 8u) != 0; }

// The terminal thread's own state.
struct ScreenState {
    ScreenPainter* painter = nullptr;
    std::vector<ModifiedKey> modified_keys;
    std::string undo;  // what guard_terminal writes should a signal end us
    bool fits = false;
};

ScreenState& screen() {
    static ScreenState* const state = new ScreenState;  // outlives every thread
    return *state;
}

// The window's cursor is a line at the foot of the cell, blinking: the
// terminal's blinking underline cursor, where terminfo can set its shape
// (the extended Ss; Se puts the terminal's own shape back).
constexpr int blinking_underline = 3;

// Leaves the alternate screen, shows the cursor in its own shape, plain
// colours, keypad off: what endwin does, as bytes a signal handler can write.
std::string undo_sequence() {
    return terminfo_string("Se") + terminfo_string("sgr0") + terminfo_string("cnorm") +
           terminfo_string("rmkx") + terminfo_string("rmcup");
}

// Through curses' own output, so that it keeps its place among what curses
// writes.
void write_to_terminal(const std::string& bytes) {
    if (bytes.empty()) return;
    putp(bytes.c_str());
    std::fflush(stdout);
}

void start_curses() {
    initscr();
    raw();  // Ctrl+C, Ctrl+S, Ctrl+Z arrive as keys
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    intrflush(stdscr, FALSE);
    set_escdelay(escape_delay_ms);
    timeout(key_wait_ms);
    curs_set(0);
    write_to_terminal(terminfo_string("Ss", blinking_underline));
}

void give_terminal_back() {
    write_to_terminal(terminfo_string("Se"));
    endwin();
    platform::release_terminal();
}

// Draws the page, or the notice while the terminal is too small for it.
void redraw() {
    int rows = 0;
    int columns = 0;
    getmaxyx(stdscr, rows, columns);
    const bool fits = rows >= screen_rows && columns >= screen_columns;
    if (fits != screen().fits || !fits) {
        erase();
        screen().painter->forget();
    }
    screen().fits = fits;
    if (fits) {
        screen().painter->paint(displayed_page(), blink_phase());
    } else {
        curs_set(0);
        draw_size_notice(rows, columns);
    }
    refresh();
}

void redraw_all() {
    clearok(curscr, TRUE);
    screen().fits = false;
    redraw();
}

TerminalKey read_key() {
    wint_t character = 0;
    const int kind = get_wch(&character);
    if (kind == KEY_CODE_YES) {
        return key_from_curses(static_cast<int>(character), screen().modified_keys);
    }
    if (kind != OK) return {};
    if (character != 27) return key_from_character(static_cast<char32_t>(character), false);
    // Esc: Alt with the key right behind it, or the Esc key on its own.
    nodelay(stdscr, TRUE);
    wint_t next = 0;
    const int next_kind = get_wch(&next);
    nodelay(stdscr, FALSE);
    timeout(key_wait_ms);
    if (next_kind == OK) return key_from_character(static_cast<char32_t>(next), true);
    if (next_kind == KEY_CODE_YES) ungetch(static_cast<int>(next));  // a key of its own
    return key_from_character(27, false);
}

// One keystroke through the key handlers, with the modifiers pressed around it
// as the window system would report them.
void press(const TerminalKey& key) {
    const auto hold = [](bool held, ControlKey which, bool down) {
        if (!held) return;
        if (down) {
            on_key_down(KeyInput::control(which));
        } else {
            on_key_up(KeyInput::control(which));
        }
    };
    hold(key.modifiers.shift, ControlKey::left_shift, true);
    hold(key.modifiers.ctrl, ControlKey::left_ctrl, true);
    hold(key.modifiers.alt, ControlKey::left_alt, true);
    on_key_down(key.key);
    on_key_up(key.key);
    hold(key.modifiers.alt, ControlKey::left_alt, false);
    hold(key.modifiers.ctrl, ControlKey::left_ctrl, false);
    hold(key.modifiers.shift, ControlKey::left_shift, false);
}

void tap(ControlKey key) {
    on_key_down(KeyInput::control(key));
    on_key_up(KeyInput::control(key));
}

void suspend() {
    give_terminal_back();
    platform::suspend_process();
    platform::guard_terminal(screen().undo);
    reset_prog_mode();
    write_to_terminal(terminfo_string("Ss", blinking_underline));
    redraw_all();
}

void act_on(const TerminalKey& key) {
    switch (key.action) {
        case TerminalKey::Action::none:
            return;
        case TerminalKey::Action::key:
            press(key);
            return;
        case TerminalKey::Action::end_program:
            tap(ControlKey::break_key);
            return;
        case TerminalKey::Action::pause:
            tap(ControlKey::pause);
            return;
        case TerminalKey::Action::suspend:
            suspend();
            return;
        case TerminalKey::Action::resize:
            redraw_all();
            return;
    }
}

// The end: the terminal goes back first, then the end is acknowledged.
[[noreturn]] void finish() {
    give_terminal_back();
    dialog_exchange().closed.store(true, std::memory_order_release);
    run_control().stopped_threads.fetch_or(timer_thread_stopped, std::memory_order_release);
    for (;;) platform::sleep_ms(parked_sleep_ms);
}

void serve_dialog() {
    DialogExchange& exchange = dialog_exchange();
    if (exchange.state.load(std::memory_order_acquire) != DialogExchange::asked) return;
    const platform::MessageBoxRequest& request = *exchange.request;
    exchange.answer = run_screen_dialog(request, *screen().painter, read_key, redraw_all);
    screen().painter->forget();
    if (request.buttons != platform::MessageButtons::ok) {
        exchange.state.store(DialogExchange::answered, std::memory_order_release);
        return;
    }
    // Only the fatal errors show an OK box, and the thread that asked ends the
    // process right after it: the terminal goes back before the answer does,
    // and this thread touches it no more.
    give_terminal_back();
    exchange.closed.store(true, std::memory_order_release);
    exchange.state.store(DialogExchange::answered, std::memory_order_release);
    for (;;) platform::sleep_ms(parked_sleep_ms);
}

}  // namespace

bool screen_mode_built() { return true; }

void run_screen_mode(ProgramRoutine program) {
    // Glyphs as UTF-8 where the terminal's locale has it; set while this is
    // still the only thread.
    std::setlocale(LC_CTYPE, "");  // NOLINT(concurrency-mt-unsafe)
    if (!load_terminfo()) {
        std::fputs("tarnek-term: terminfo does not know this terminal; plain lines instead\n",
                   stderr);
        run_line_mode(program);
    }
    screen().undo = undo_sequence();
    platform::guard_terminal(screen().undo);
    start_curses();
    static ScreenPainter painter;
    screen().painter = &painter;
    screen().modified_keys = find_modified_keys();

    platform::install_message_boxes(screen_message_box);
    start_program_threads(program, {{count_frame, nullptr}, false}, [](const char* reason) {
        give_terminal_back();
        report_terminal_thread_failure(reason);
    });
    // Started threads keep SIGFPE: its handler shows the fatal box through
    // this thread, which must not be the one it interrupts.
    platform::leave_arithmetic_faults_to_other_threads();

    RunControl& control = run_control();
    for (;;) {
        if (control.exit_requested.load(std::memory_order_relaxed) != 0) finish();
        serve_dialog();
        act_on(read_key());
        redraw();
    }
}

}  // namespace tarnek
