// The message boxes of full-screen mode: a box drawn over the page with the
// caption, the text and its buttons (Yes and No, or OK), answered by key. The
// page behind it is left as it was and comes back when the box goes.
//
// The program thread asks for a box; the terminal thread, the only one that
// calls curses, shows it and hands the answer back (DialogExchange).
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/message_box.h"
#include "terminal/terminal_keys.h"

namespace tarnek {

// One box at a time passes from the program thread to the terminal thread.
// The program thread writes `request`, then `state` = asked (release); the
// terminal thread reads the request after an acquire load of `state`, writes
// `answer`, then `state` = answered (release); the program thread reads the
// answer after its acquire load and sets `state` back to idle. `closed` is set
// by the terminal thread once it has given the terminal back: no box can be
// shown after that.
struct DialogExchange {
    enum State : std::uint8_t { idle, asked, answered };
    std::atomic<std::uint8_t> state{idle};
    std::atomic<bool> closed{false};
    const platform::MessageBoxRequest* request = nullptr;
    platform::MessageAnswer answer = platform::MessageAnswer::failed;
};

DialogExchange& dialog_exchange();

// The process's boxes in full-screen mode (program thread): waits for the
// terminal thread's answer; failed once the terminal is closed.
platform::MessageAnswer screen_message_box(const platform::MessageBoxRequest& request);

// Terminal thread: what one key does to an open box.
struct DialogStep {
    bool done = false;
    platform::MessageAnswer answer = platform::MessageAnswer::failed;
    bool yes_selected = true;
};
DialogStep dialog_key(const TerminalKey& key, bool asks, bool yes_selected);

// Terminal thread: draws the box over the page and waits for its answer;
// while the terminal is too small for the page it waits for it to grow.
// `read_key` gives the next key (blocking briefly); `redraw_page` draws the
// page, or the notice of a small terminal.
using KeyReader = TerminalKey (*)();
using PageRedraw = void (*)();
class ScreenPainter;
platform::MessageAnswer run_screen_dialog(const platform::MessageBoxRequest& request,
                                          const ScreenPainter& painter, KeyReader read_key,
                                          PageRedraw redraw_page);

}  // namespace tarnek
