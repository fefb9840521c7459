// A small program routine for trying the host and for the real-window tests:
// prints a few lines (one blinking), then echoes every key it takes, with the
// text cursor shown. Esc ends the program the way the dialogue's end does.
//
// Echo: a printable character as itself, Enter as a line end, a two-byte key
// as "<0,scan>" in decimal, any other one-byte key as "<code>".
//
// With --key-log=PATH (taken out before the rest goes to freeglut) it also
// writes one line per event to PATH, flushed at once: "key C" or "key 0 S"
// for each text take_key gives (decimal bytes), "paused F" when it sees the
// pause begin and again at every new frame count F while it lasts, and
// "resumed" when it ends. Esc then is a key like any other; the close button
// ends the program.
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "console/key_buffer.h"
#include "console/printing.h"
#include "console/run_control.h"
#include "console/text_screen.h"
#include "host/frame_slots.h"
#include "host/program_host.h"
#include "platform/process.h"

namespace {

using namespace tarnek;

constexpr std::string_view key_log_option = "--key-log=";

// Opened by main before any thread starts; written by the program thread only.
std::FILE* key_log = nullptr;

void log_line(const std::string& line) {
    if (key_log == nullptr) return;
    std::fputs((line + "\n").c_str(), key_log);
    std::fflush(key_log);
}

void log_key(const KeyText& key) {
    std::string line = "key";
    for (std::size_t i = 0; i < key.length; ++i) {
        line += ' ';
        line += std::to_string(key.bytes[i]);
    }
    log_line(line);
}

// Logs the pause as the program thread sees it between keys.
class PauseWatch {
public:
    void look(const RunControl& control) {
        const bool paused = (control.pause_flags.load(std::memory_order_relaxed) & paused_bit) != 0;
        const std::uint32_t frames = frame_count();
        if (paused && (!paused_ || frames != frames_)) log_line("paused " + std::to_string(frames));
        if (!paused && paused_) log_line("resumed");
        paused_ = paused;
        frames_ = frames;
    }

private:
    bool paused_ = false;
    std::uint32_t frames_ = 0;
};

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
    PauseWatch pause;
    for (;;) {
        if (control.exit_requested.load(std::memory_order_relaxed) != 0) park_program_thread();
        pause.look(control);
        const KeyText key = take_key();
        if (key.empty()) {
            platform::sleep_ms(10);
            continue;
        }
        log_key(key);
        if (key_log == nullptr && key.length == 1 && key.bytes[0] == 27) {
            displayed_page().cursor_visible = 0;
            control.end_requested.store(1, std::memory_order_relaxed);
            park_program_thread();
        }
        echo(key);
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<char*> arguments;
    for (int i = 0; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (i > 0 && argument.starts_with(key_log_option)) {
            key_log = std::fopen(argv[i] + key_log_option.size(), "w");
        } else {
            arguments.push_back(argv[i]);
        }
    }
    arguments.push_back(nullptr);
    tarnek::run_host(static_cast<int>(arguments.size() - 1), arguments.data(), run_probe);
}
