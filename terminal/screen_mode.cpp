#include "terminal/screen_mode.h"

#include <curses.h>

#include <atomic>
#include <clocale>
#include <cstdio>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/blink_phase.h"
#include "console/key_buffer.h"
#include "console/run_control.h"
#include "console/text_screen.h"
#include "host/core/key_handlers.h"
#include "platform/message_box.h"
#include "platform/process.h"
#include "platform/terminal_io.h"
#include "terminal/exit_status.h"
#include "terminal/final_page.h"
#include "terminal/key_decoder.h"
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
constexpr int escape_delay_ms = 25;  // how long an Esc waits for the rest of its sequence
constexpr unsigned parked_sleep_ms = 16;

// Most keys a paste may have waiting for room in the KeyBuffer; beyond them
// keys are dropped, as the full buffer drops them in the window.
constexpr std::size_t most_held_keys = 4096;

// Frames counted by the supervisor's frame pass (its only writer); the
// terminal thread takes the blink phase from them, as the window does.
std::atomic<std::uint32_t> frames{0};

void count_frame() { frames.fetch_add(1, std::memory_order_relaxed); }

// The terminal thread's own state.
struct ScreenState {
    ScreenPainter* painter = nullptr;
    std::unique_ptr<KeyDecoder> decoder;
    std::string undo;  // what guard_terminal writes should a signal end us
    bool fits = false;
    bool interrupted = false;      // Ctrl+C was pressed: the end's status is 130
    std::deque<TerminalKey> held;  // keys waiting for room in the KeyBuffer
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
    // The key decoder reads the escape sequences, curses only the bytes;
    // the keypad still sends the sequences terminfo lists.
    keypad(stdscr, FALSE);
    intrflush(stdscr, FALSE);
    timeout(key_wait_ms);
    curs_set(0);
    write_to_terminal(terminfo_string("smkx") + terminfo_string("Ss", blinking_underline));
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
        screen().painter->paint(displayed_page(),
                                blink_phase(frames.load(std::memory_order_relaxed)));
    } else {
        curs_set(0);
        draw_size_notice(rows, columns);
    }
    refresh();
}

// After a resize the alternate screen is left and entered again, at the new
// size: a terminal that keeps the main screen at the size it had when the
// alternate screen was entered (tmux) otherwise shows the page's last rows
// in the main screen once the program ends.
void reenter_alternate_screen() {
    write_to_terminal(terminfo_string("rmcup") + terminfo_string("smcup"));
}

void redraw_all() {
    clearok(curscr, TRUE);
    screen().fits = false;
    redraw();
}

// Ctrl+C ends the program with status 130, whether at the page or in a box.
TerminalKey noted(const TerminalKey& key) {
    if (key.action == TerminalKey::Action::end_program) screen().interrupted = true;
    return key;
}

// The next key, waiting at most key_wait_ms for one (none when nothing came).
// Bytes that may begin a longer sequence wait the escape delay for the rest.
TerminalKey read_key() {
    KeyDecoder& decoder = *screen().decoder;
    for (;;) {
        if (const std::optional<TerminalKey> key = decoder.next()) return noted(*key);
        const bool waiting = decoder.waiting();
        timeout(waiting ? escape_delay_ms : key_wait_ms);
        const int byte = getch();
        if (byte == KEY_RESIZE) return TerminalKey{TerminalKey::Action::resize, {}, {}};
        if (byte == ERR)
            return waiting ? noted(decoder.next(true).value_or(TerminalKey{})) : TerminalKey{};
        if (byte < 0 || byte > 0xFF) continue;
        const char taken = static_cast<char>(byte);
        decoder.push(std::string_view(&taken, 1));
    }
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

bool paused() {
    return (run_control().pause_flags.load(std::memory_order_relaxed) & paused_bit) != 0;
}

// A paste arrives faster than the program takes keys: what the KeyBuffer has
// no room for waits here, in order, and goes in as room frees. A key pressed
// while the program is paused goes in at once: it only ends the pause.
void hold_or_press(const TerminalKey& key) {
    std::deque<TerminalKey>& held = screen().held;
    if (paused() || (held.empty() && key_buffer_has_room())) {
        press(key);
    } else if (held.size() < most_held_keys) {
        held.push_back(key);
    }
}

void press_held_keys() {
    std::deque<TerminalKey>& held = screen().held;
    while (!held.empty() && !paused() && key_buffer_has_room()) {
        press(held.front());
        held.pop_front();
    }
}

void suspend() {
    give_terminal_back();
    platform::suspend_process();
    platform::guard_terminal(screen().undo);
    reset_prog_mode();
    write_to_terminal(terminfo_string("smkx") + terminfo_string("Ss", blinking_underline));
    redraw_all();
}

void act_on(const TerminalKey& key) {
    switch (key.action) {
        case TerminalKey::Action::none:
            return;
        case TerminalKey::Action::key:
            hold_or_press(key);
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
            reenter_alternate_screen();
            redraw_all();
            return;
    }
}

// The end: the terminal goes back first, with the final page's text on the
// normal screen, then the end is acknowledged. After Ctrl+C this thread ends
// the process itself, with status 130, once the program thread has parked.
[[noreturn]] void finish() {
    give_terminal_back();
    if (const std::string* const text = final_page_text()) {
        std::fwrite(text->data(), 1, text->size(), stdout);
        std::fflush(stdout);
    }
    dialog_exchange().closed.store(true, std::memory_order_release);
    RunControl& control = run_control();
    if (!screen().interrupted) {
        control.stopped_threads.fetch_or(timer_thread_stopped, std::memory_order_release);
    } else {
        while ((control.stopped_threads.load(std::memory_order_acquire) & program_thread_stopped) ==
               0) {
            platform::sleep_ms(parked_sleep_ms);
        }
        platform::end_process(exit_status::interrupted);
    }
    for (;;) platform::sleep_ms(parked_sleep_ms);
}

// Back from a stop the program did not see (SIGSTOP, then SIGCONT): the shell
// has had the terminal meanwhile, so its modes and page are taken back.
void take_terminal_back_after_stop() {
    reset_prog_mode();
    write_to_terminal(terminfo_string("smkx") + terminfo_string("Ss", blinking_underline));
    redraw_all();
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
    // A terminal that cannot place the cursor (TERM=dumb) cannot show a page.
    if (terminfo_string("cup").empty()) {
        std::fputs("tarnek-term: this terminal cannot place the cursor; plain lines instead\n",
                   stderr);
        run_line_mode(program);
    }
    screen().decoder = std::make_unique<KeyDecoder>(termname(), platform::locale_is_utf8());
    screen().undo = undo_sequence();
    platform::guard_terminal(screen().undo);
    start_curses();
    static ScreenPainter painter;
    screen().painter = &painter;

    static FinalPageListener listener;
    set_page_listener(&listener);
    platform::watch_continues();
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
        if (platform::continued_since_asked()) take_terminal_back_after_stop();
        serve_dialog();
        press_held_keys();
        act_on(read_key());
        redraw();
    }
}

}  // namespace tarnek
