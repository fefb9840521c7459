// A small program routine for trying the host and for the real-window tests:
// prints a few lines (one blinking), then echoes every key it takes, with the
// text cursor shown. Esc ends the program the way the dialogue's end does.
//
// Echo: a printable character as itself, Enter as a line end, a two-byte key
// as "<0,scan>" in decimal, any other one-byte key as "<code>".
#include <string>
#include <string_view>

#include "console/key_buffer.h"
#include "console/printing.h"
#include "console/run_control.h"
#include "console/text_screen.h"
#include "host/program_host.h"
#include "platform/process.h"

namespace {

using namespace tarnek;

void print_line(std::string_view text) { print_item(text, true); }

// "<" text ">", built by appending: GCC 12 at -O3 warns (-Wrestrict) about
// the temporaries of "<" + text + ">", a known false positive.
std::string bracketed(std::string_view text) {
    std::string result;
    result.reserve(text.size() + 2);
    result.push_back('<');
    result.append(text);
    result.push_back('>');
    return result;
}

void echo(const KeyText& key) {
    if (key.length == 2) {
        print_item(bracketed("0," + std::to_string(key.bytes[1])), false);
    } else if (key.bytes[0] == 13) {
        end_line();
    } else if (key.bytes[0] >= 32 && key.bytes[0] != 127) {
        const char character = static_cast<char>(key.bytes[0]);
        print_item(std::string_view(&character, 1), false);
    } else {
        print_item(bracketed(std::to_string(key.bytes[0])), false);
    }
}

void run_probe() {
    RunControl& control = run_control();
    clear_screen();
    set_colour(15);
    print_line("TARNEK host probe");
    set_colour(7);
    print_line("Keys are echoed below; Esc ends.");
    set_colour(31);
    print_line("BLINKING");
    set_colour(7);
    print_line("");
    displayed_page().cursor_visible = 1;
    for (;;) {
        if (control.exit_requested.load(std::memory_order_relaxed) != 0) park_program_thread();
        const KeyText key = take_key();
        if (key.empty()) {
            platform::sleep_ms(10);
            continue;
        }
        if (key.length == 1 && key.bytes[0] == 27) {
            displayed_page().cursor_visible = 0;
            control.end_requested.store(1, std::memory_order_relaxed);
            park_program_thread();
        }
        echo(key);
    }
}

}  // namespace

int main(int argc, char** argv) { tarnek::run_host(argc, argv, run_probe); }
