/*
 * Runs a program inside a private tmux server and drives it through tmux commands. The constructor
 * builds a shell line that leaves the process id, terminal modes and exit status as files in a
 * folder of the pane's own; the accessors read those files, polling where they may not be there
 * yet. Keys go in through send-keys, and the screen comes back through capture-pane, whose colour
 * sequences parse_capture turns into cells. The destructor ends the server and then removes the
 * folder.
 */
#include "tests/support/tmux_pane.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

namespace tarnek::testing {

namespace {

namespace fs = std::filesystem;

constexpr auto pane_wait_limit = std::chrono::seconds(20);
constexpr auto pane_poll = std::chrono::milliseconds(20);

// Inside single quotes only the quote itself is special: it closes the string, adds an escaped
// quote and opens a new one, so it's becomes 'it'\''s'.
std::string shell_quoted(const std::string& text) {
    std::string out = "'";
    for (const char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

std::string read_file(const fs::path& path) {
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Reads until the command closes its output; a pipe that cannot be opened gives an empty string.
std::string command_output(const std::string& command) {
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
        pclose(pipe);
    }
    return output;
}

// The condition is tested before the clock, so it runs at least once, and one that holds on the
// last try still counts.
template <typename Condition>
bool poll_until(Condition condition) {
    const auto deadline = std::chrono::steady_clock::now() + pane_wait_limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(pane_poll);
    }
    return true;
}

// One SGR sequence's parameters applied to the current cell look.
void apply_sgr(const std::vector<int>& codes, PaneCell& look) {
    // The index also moves inside the loop, because an extended colour uses up the codes that
    // follow it.
    for (std::size_t i = 0; i < codes.size(); ++i) {
        const int c = codes[i];
        if (c == 0) {
            look = PaneCell{};
        } else if (c == 5) {
            look.blink = true;
        } else if (c == 25) {
            look.blink = false;
        } else if (c >= 30 && c <= 37) {
            look.foreground = c - 30;
        } else if (c >= 90 && c <= 97) {
            // Bright colours follow the eight normal ones: 90 becomes 8 and 97 becomes 15.
            look.foreground = c - 90 + 8;
        } else if (c == 39) {
            look.foreground = -1;
        } else if (c >= 40 && c <= 47) {
            look.background = c - 40;
        } else if (c >= 100 && c <= 107) {
            look.background = c - 100 + 8;
        } else if (c == 49) {
            look.background = -1;
        } else if ((c == 38 || c == 48) && i + 1 < codes.size()) {
            int colour = -1;
            if (codes[i + 1] == 5 && i + 2 < codes.size()) {
                colour = codes[i + 2];
                // Skips the codes just used: in 38;5;208 the 5 would otherwise be read as blink.
                i += 2;
            } else if (codes[i + 1] == 2 && i + 4 < codes.size()) {
                // Bit 24 keeps direct colours apart from palette numbers: 38;2;255;128;0 gives
                // 0x1FF8000.
                colour = 0x1000000 | (codes[i + 2] << 16) | (codes[i + 3] << 8) | codes[i + 4];
                i += 4;
            }
            (c == 38 ? look.foreground : look.background) = colour;
        }
    }
}

}  // namespace

PaneRows parse_capture(const std::string& capture) {
    PaneRows rows(1);
    PaneCell look;  // tmux carries the look over from one line to the next
    for (std::size_t i = 0; i < capture.size(); ++i) {
        const char c = capture[i];
        if (c == '\n') {
            rows.emplace_back();
        } else if (c == '\x1b' && i + 1 < capture.size() && capture[i + 1] == '[') {
            // Finds the byte after the parameters. Only a sequence ending in 'm' changes the look;
            // one with another final byte is skipped without making a cell.
            std::size_t end = i + 2;
            while (end < capture.size() &&
                   (std::isdigit(static_cast<unsigned char>(capture[end])) || capture[end] == ';' ||
                    capture[end] == ':')) {
                ++end;
            }
            if (end < capture.size() && capture[end] == 'm') {
                std::vector<int> codes;
                std::istringstream fields(capture.substr(i + 2, end - i - 2));
                std::string field;
                // An empty field counts as 0, and a sequence with no fields at all gets a single 0
                // below, so ESC [ m resets the look.
                while (std::getline(fields, field, ';'))
                    codes.push_back(field.empty() ? 0 : std::stoi(field));
                if (codes.empty()) codes.push_back(0);
                apply_sgr(codes, look);
            }
            // Stops on the final byte; the loop's own ++i steps past it.
            i = end;
        } else {
            // The lead byte tells how long the UTF-8 character is, so that its bytes stay together
            // in one cell: 0xE2 starts three bytes.
            std::size_t length = 1;
            const auto byte = static_cast<unsigned char>(c);
            if (byte >= 0xF0) {
                length = 4;
            } else if (byte >= 0xE0) {
                length = 3;
            } else if (byte >= 0xC0) {
                length = 2;
            }
            PaneCell cell = look;
            cell.glyph = capture.substr(i, length);
            rows.back().push_back(cell);
            i += length - 1;
        }
    }
    // The newline after the last line opened one row too many. Just that one goes; empty rows
    // before it stay, so row numbers still match the screen.
    if (!rows.empty() && rows.back().empty()) rows.pop_back();
    return rows;
}

std::string row_text(const std::vector<PaneCell>& row) {
    std::string text;
    for (const PaneCell& cell : row) text += cell.glyph;
    return text;
}

TmuxPane::TmuxPane(const std::string& program, const std::string& arguments,
                   const std::string& term, Shell shell) {
    // The counter and the process id together make the name unique, and it serves both the tmux
    // socket and the folder.
    static std::atomic<int> panes{0};
    const std::string name =
        "tarnek-pane-" + std::to_string(getpid()) + "-" + std::to_string(panes++);
    socket_ = name;
    folder_ = fs::temp_directory_path() / name;
    fs::create_directories(folder_);
    const std::string f = folder_.string();
    const std::string set_term = term.empty() ? "" : "TERM=" + term + " ";
    // The inner sh writes its own process id and then execs the program, which therefore keeps
    // that id. The status is first written under a temporary name and moved into place last, so
    // once `status` exists it is complete and `after` has been written too.
    const std::string run = "stty -g >'" + f + "/before'; " + set_term + "sh -c 'echo $$ >\"" + f +
                            "/pid\"; exec \"$0\" \"$@\"' " + shell_quoted(program) + " " +
                            arguments + "; echo $? >'" + f + "/status.tmp'; stty -g >'" + f +
                            "/after'; mv '" + f + "/status.tmp' '" + f + "/status'";
    // The empty configuration keeps the user's own tmux settings out of the test.
    const std::string session = "-f /dev/null new-session -d -x 80 -y 25 -e LANG=C.UTF-8 ";
    if (shell == Shell::plain) {
        // The sleep keeps the pane open after the program ends, so its last screen can still be
        // read.
        tmux(session + shell_quoted(run + "; sleep 600"));
        return;
    }
    // The run as one job of an interactive shell, in a subshell so that the
    // commands after the program still run once the job is continued.
    tmux(session + shell_quoted("PS1='$ ' exec bash --norc --noprofile -i"));
    type("(" + run + ")");
    send_keys("Enter");
}

std::string TmuxPane::modes_in_shell() {
    const fs::path path = folder_ / "shell_modes";
    type("stty -g >'" + path.string() + "'");
    send_keys("Enter");
    // The redirection creates the file before stty writes to it, so the wait is for content, not
    // for the file.
    if (!poll_until([&] { return !read_file(path).empty(); })) return {};
    return read_file(path);
}

TmuxPane::~TmuxPane() {
    tmux("kill-server");
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
}

std::string TmuxPane::tmux(const std::string& arguments) {
    // Error messages are dropped, so a failed tmux command shows up only as empty output.
    return command_output("tmux -L " + socket_ + " " + arguments + " 2>/dev/null");
}

void TmuxPane::send_keys(const std::string& keys) { tmux("send-keys " + keys); }
// With -l a word such as Enter is typed as letters instead of pressed as a key, and -- lets the
// text begin with a dash.
void TmuxPane::type(const std::string& text) { tmux("send-keys -l -- " + shell_quoted(text)); }
void TmuxPane::resize(int columns, int rows) {
    tmux("resize-window -x " + std::to_string(columns) + " -y " + std::to_string(rows));
}

std::string TmuxPane::capture() { return tmux("capture-pane -p -e"); }

TmuxPane::Cursor TmuxPane::cursor() {
    std::istringstream fields(tmux("display-message -p '#{cursor_y} #{cursor_x} #{cursor_flag}'"));
    Cursor cursor;
    int shown = 0;
    fields >> cursor.row >> cursor.col >> shown;
    // tmux counts from 0. If it printed nothing, the result is row 1, column 1, not visible.
    cursor.row += 1;
    cursor.col += 1;
    cursor.visible = shown != 0;
    return cursor;
}

bool TmuxPane::wait_for(const std::string& text) {
    // Captured without -e, so no colour sequence can split the text searched for.
    return poll_until([&] { return tmux("capture-pane -p").find(text) != std::string::npos; });
}

bool TmuxPane::wait_until(const std::function<bool()>& condition) { return poll_until(condition); }

bool TmuxPane::wait_for_gone(const std::string& text) {
    // Holds at once if the text is not on the screen yet, so wait for it to appear first.
    return poll_until([&] { return tmux("capture-pane -p").find(text) == std::string::npos; });
}

void TmuxPane::start_recording() {
    const fs::path path = folder_ / "recorded";
    tmux("pipe-pane -o " + shell_quoted("cat >>'" + path.string() + "'"));
}

std::string TmuxPane::recorded() { return read_file(folder_ / "recorded"); }

int TmuxPane::pid() {
    const fs::path path = folder_ / "pid";
    // The shell creates the file empty before echo fills it, so an empty one counts as not
    // started.
    if (!poll_until([&] { return !read_file(path).empty(); })) return -1;
    return std::stoi(read_file(path));
}

std::optional<int> TmuxPane::wait_for_status() {
    const fs::path path = folder_ / "status";
    if (!poll_until([&] { return fs::exists(path); })) return std::nullopt;
    return std::stoi(read_file(path));
}

std::string TmuxPane::modes_before() { return read_file(folder_ / "before"); }
// Does not wait: call it after wait_for_status, when the file is known to be written.
std::string TmuxPane::modes_after() { return read_file(folder_ / "after"); }

}  // namespace tarnek::testing
