#include "terminal/line_mode.h"

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/control_codes.h"
#include "console/page_listener.h"
#include "platform/message_box.h"
#include "platform/process.h"
#include "platform/terminal_io.h"
#include "terminal/entry_line.h"
#include "terminal/page_text.h"
#include "terminal/standard_output.h"
#include "terminal/text_lines.h"
#include "terminal/thread_failure.h"

namespace tarnek {

namespace {

constexpr unsigned parked_sleep_ms = 100;

// Everything line mode keeps. Set up before the program thread starts; then
// `echo` is only read, and `in_entry` belongs to the program thread.
struct LineModeState {
    // Lines read are written back after their prompt unless the terminal
    // already shows what was typed (both streams a terminal).
    bool echo = true;
    bool in_entry = false;
};

LineModeState& line_mode() {
    static LineModeState* const state = new LineModeState;  // outlives every thread
    return *state;
}

// Each write goes out at once and is checked, so that nothing is lost
// silently and the lines keep their order with standard error's messages.
void write_out(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    flush_standard_output();
}

void ask(std::string_view question) { write_out(question); }

[[noreturn]] void end_of_input() {
    write_out("\n");  // ends the question's line
    std::fputs("tarnek-term: end of input\n", stderr);
    platform::end_process(end_of_input_status);
}

[[noreturn]] void line_too_long() {
    write_out("\n");
    std::fprintf(stderr, "tarnek-term: an answer line longer than %zu bytes\n",
                 longest_answer_line);
    platform::end_process(exit_status::input_error);
}

// One line of standard input, without its line end (a CR before it too);
// nothing at the end of the input.
std::optional<std::string> read_line() {
    std::string line;
    for (;;) {
        const int c = std::getchar();
        if (c == EOF) {
            if (line.empty()) return std::nullopt;
            break;  // a last line without its line end
        }
        if (c == '\n') break;
        if (line.size() == longest_answer_line) line_too_long();
        line += static_cast<char>(c);
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

// A line read, as it is written back: control characters (ESC, NUL, ...)
// as \xHH, so that no byte of the input acts on the terminal.
std::string shown(std::string_view line) {
    std::string text;
    for (const char c : line) {
        const auto code = static_cast<unsigned char>(c);
        if (code < 0x20 || code == 0x7F) {
            constexpr std::string_view digits = "0123456789abcdef";
            text += "\\x";
            text += digits[code >> 4];
            text += digits[code & 15];
        } else {
            text += c;
        }
    }
    return text;
}

// The answer to a question; the end of the input ends the program.
std::string read_answer() {
    const std::optional<std::string> line = read_line();
    if (!line) end_of_input();
    if (line_mode().echo) write_out(shown(*line) + "\n");
    return *line;
}

class LinePage final : public PageListener {
public:
    void line_ending(const TextScreen& page, int row) override {
        // The entry's own line ends (a long answer wraps) are the answer's,
        // and the answer was written with its prompt.
        if (line_mode().in_entry) return;
        write_out(trimmed_row_text(page, row) + "\n");
    }

    // The whole line goes to numeric input at once, with its Enter.
    std::string entry_starting(const TextScreen& page) override {
        line_mode().in_entry = true;
        const std::string prompt = text_before_cursor(page);
        for (;;) {
            ask(prompt);
            std::string answer = read_answer();
            if (entry_line_accepted(answer)) return answer + static_cast<char>(carriage_return);
            write_out("not a number TARNEK accepts: " + shown(answer) + "\n");
        }
    }

    void entry_finished() override { line_mode().in_entry = false; }

    // Any line is the final key, and the end of the input is as good: the
    // result has been written, and the program ends at once with status 0.
    void key_wait_starting(const TextScreen& page) override {
        ask(text_before_cursor(page));
        const std::optional<std::string> line = read_line();
        if (line && line_mode().echo) {
            write_out(shown(*line) + "\n");
        } else {
            write_out("\n");
        }
        platform::end_process(exit_status::done);
    }
};

// The box as lines: its caption, then its text; a Yes/No box asks its last
// line as the question, answered y or n.
platform::MessageAnswer line_message_box(const platform::MessageBoxRequest& request) {
    write_out(request.caption + "\n");
    std::vector<std::string> lines = text_lines(request.text);
    if (request.buttons == platform::MessageButtons::ok) {
        for (const std::string& line : lines) write_out(line + "\n");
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

}  // namespace

void run_line_mode(ProgramRoutine program) {
    line_mode().echo = !(platform::stdin_is_terminal() && platform::stdout_is_terminal());
    static LinePage listener;
    set_page_listener(&listener);
    platform::install_message_boxes(line_message_box);
    start_program_threads(program, {}, report_terminal_thread_failure);
    // Answers reach the program through the listener, not as keys: this
    // thread has nothing more to do.
    for (;;) platform::sleep_ms(parked_sleep_ms);
}

}  // namespace tarnek
