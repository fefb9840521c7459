// A small program routine on the terminal host, for the tests of terminal
// keys: it echoes every keystroke it takes from the KeyBuffer, a one-byte
// keystroke as "<code>" and a two-byte one as "<0,scan>", in decimal, until
// the program is ended (Ctrl+C).
#include <string>

#include "console/key_buffer.h"
#include "console/printing.h"
#include "console/run_control.h"
#include "platform/process.h"
#include "terminal/terminal_host.h"

namespace {

using namespace tarnek;

void run_probe() {
    clear_screen();
    print_item("keys:", true);
    for (;;) {
        // Stops where the dialogue's input would: at an end request.
        if (run_control().exit_requested.load(std::memory_order_relaxed) != 0) {
            park_program_thread();
        }
        const KeyText key = take_key();
        if (key.empty()) {
            platform::sleep_ms(10);
            continue;
        }
        // Appended piece by piece: GCC 12 at -O3 warns falsely (-Wrestrict) on
        // a literal + std::string chain here.
        std::string text = key.length == 2 ? "<0," : "<";
        text += std::to_string(key.bytes[key.length == 2 ? 1 : 0]);
        text += '>';
        print_item(text, false);
    }
}

}  // namespace

int main(int argc, char** argv) { run_terminal_host(argc, argv, run_probe); }
