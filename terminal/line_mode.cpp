#include "terminal/line_mode.h"

#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "console/key_buffer.h"
#include "console/page_listener.h"
#include "host/core/key_handlers.h"
#include "platform/message_box.h"
#include "platform/process.h"
#include "platform/terminal_io.h"
#include "terminal/entry_line.h"
#include "terminal/key_feed.h"
#include "terminal/page_text.h"
#include "terminal/text_lines.h"
#include "terminal/thread_failure.h"

namespace tarnek {

namespace {

constexpr std::uint8_t enter = 13;
constexpr unsigned feed_poll_ms = 1;

// Everything line mode keeps. Set up before the program thread starts; then
// `echo` is only read, `in_entry` belongs to the program thread, and `feed`
// is shared as its own comment says.
struct LineModeState {
    KeyFeed feed;
    // Lines read are written back after their prompt unless the terminal
    // already shows what was typed (both streams a terminal).
    bool echo = true;
    bool in_entry = false;
};

LineModeState& line_mode() {
    static LineModeState* const state = new LineModeState;  // outlives every thread
    return *state;
}

void write_out(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stdout); }

void ask(std::string_view question) {
    write_out(question);
    std::fflush(stdout);
}

[[noreturn]] void end_of_input() {
    write_out("\n");  // ends the question's line
    std::fputs("tarnek-term: end of input\n", stderr);
    platform::end_process(end_of_input_status);
}

// One line of standard input, without its line end (a CR before it too).
std::string read_answer() {
    std::string line;
    if (!std::getline(std::cin, line)) end_of_input();
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line_mode().echo) write_out(line + "\n");
    return line;
}

void feed_keys(std::string_view keys) {
    for (const char key : keys) {
        while (!line_mode().feed.push(static_cast<std::uint8_t>(key)))
            platform::sleep_ms(feed_poll_ms);
    }
}

class LinePage final : public PageListener {
public:
    void line_ending(const TextScreen& page, int row) override {
        // The entry's own line ends (a long answer wraps) are the answer's,
        // and the answer was written with its prompt.
        if (line_mode().in_entry) return;
        write_out(trimmed_row_text(page, row) + "\n");
    }

    void entry_starting(const TextScreen& page) override {
        line_mode().in_entry = true;
        const std::string prompt = text_before_cursor(page);
        for (;;) {
            ask(prompt);
            const std::string answer = read_answer();
            if (entry_line_accepted(answer)) {
                feed_keys(answer);
                feed_keys(std::string(1, static_cast<char>(enter)));
                return;
            }
            write_out("not a number TARNEK accepts: " + answer + "\n");
        }
    }

    void entry_finished() override { line_mode().in_entry = false; }

    void key_wait_starting(const TextScreen& page) override {
        ask(text_before_cursor(page));
        read_answer();  // any line is a key
        feed_keys(std::string(1, static_cast<char>(enter)));
    }
};

// The box as lines: its caption, then its text; a Yes/No box asks its last
// line as the question, answered y or n.
platform::MessageAnswer line_message_box(const platform::MessageBoxRequest& request) {
    write_out(request.caption + "\n");
    std::vector<std::string> lines = text_lines(request.text);
    if (request.buttons == platform::MessageButtons::ok) {
        for (const std::string& line : lines) write_out(line + "\n");
        std::fflush(stdout);
        return platform::MessageAnswer::ok;
    }
    const std::string question = lines.back() + " (y/n) ";
    lines.pop_back();
    for (const std::string& line : lines) write_out(line + "\n");
    for (;;) {
        ask(question);
        const std::string answer = read_answer();
        if (answer == "y" || answer == "Y" || answer == "yes") return platform::MessageAnswer::yes;
        if (answer == "n" || answer == "N" || answer == "no") return platform::MessageAnswer::no;
    }
}

bool key_buffer_has_room() {
    const KeyBuffer& buffer = key_buffer();
    const unsigned write = buffer.write_index.load(std::memory_order_relaxed);
    const unsigned read = buffer.read_index.load(std::memory_order_acquire);
    return (write + 1) % key_buffer_slots != read;
}

}  // namespace

void run_line_mode(ProgramRoutine program) {
    line_mode().echo = !(platform::stdin_is_terminal() && platform::stdout_is_terminal());
    static LinePage listener;
    set_page_listener(&listener);
    platform::install_message_boxes(line_message_box);
    start_program_threads(program, {}, report_terminal_thread_failure);

    // This thread is the key handlers' only caller: each queued key is one
    // press and release, handed over while the KeyBuffer has room for it.
    for (;;) {
        while (key_buffer_has_room()) {
            const std::optional<std::uint8_t> key = line_mode().feed.pop();
            if (!key) break;
            on_key_down(KeyInput::character(*key));
            on_key_up(KeyInput::character(*key));
        }
        platform::sleep_ms(feed_poll_ms);
    }
}

}  // namespace tarnek
