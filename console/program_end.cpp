/*
 * Moves writing to the displayed page, then holds the program thread in a 100 ms poll until a
 * fresh key or a stop request and parks it either way; only the key sets end_requested.
 */
#include "console/program_end.h"

#include "console/key_buffer.h"
#include "console/page_listener.h"
#include "console/printing.h"
#include "console/run_control.h"
#include "console/text_screen.h"
#include "platform/process.h"

namespace tarnek {
namespace {

constexpr unsigned final_wait_poll_ms = 100;

}  // namespace

void end_program() {
    RunControl& control = run_control();

    select_for_writing(displayed_page());
    set_print_region(25, 25);
    end_line();  // blanks row 25 in the current colours
    print_item("Press any key to continue", false);

    // Keys typed before the message appeared do not count.
    while (!take_key().empty()) platform::sleep_ms(0);
    // Told only after the drain above, so keys supplied in answer to this call are not thrown
    // away.
    if (PageListener* const listener = page_listener())
        listener->key_wait_starting(displayed_page());

    for (;;) {
        platform::sleep_ms(final_wait_poll_ms);
        if (control.exit_requested.load(std::memory_order_relaxed) != 0) park_program_thread();
        if (!take_key().empty()) break;
    }

    control.end_requested.store(1, std::memory_order_relaxed);
    park_program_thread();
}

}  // namespace tarnek
