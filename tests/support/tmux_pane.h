// A program run in a tmux pane of its own, for tests of full-screen terminal
// programs: keys sent with send-keys, the screen read back with its colours
// (capture-pane -e) as rows of cells, the process's end status and the
// terminal's modes (stty -g) before it started and after it ended.
//
// Every pane runs on a tmux server of its own (-L with a name unique to the
// test process and pane), so tests never share a server.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tarnek::testing {

// One character cell as tmux shows it: the glyph (UTF-8) and the colours
// (curses colour numbers 0-255, -1 for the terminal's default, or
// 0x1000000 | RGB for a direct colour) and blink.
struct PaneCell {
    std::string glyph = " ";
    int foreground = -1;
    int background = -1;
    bool blink = false;
    friend bool operator==(const PaneCell&, const PaneCell&) = default;
};

// Each row's cells up to its last non-space character.
using PaneRows = std::vector<std::vector<PaneCell>>;

// Turns capture-pane -p -e output into rows of cells.
PaneRows parse_capture(const std::string& capture);

// The text of a row.
std::string row_text(const std::vector<PaneCell>& row);

class TmuxPane {
public:
    // How the program is started: by a plain shell command (no job control:
    // Ctrl+Z stops nothing), or as a job typed into an interactive bash.
    enum class Shell { plain, job_control };

    // Starts `program` (with `arguments`, a shell word list) in an 80 x 25
    // pane with LANG=C.UTF-8 and TERM as tmux sets it, or `term` if given.
    explicit TmuxPane(const std::string& program, const std::string& arguments = "",
                      const std::string& term = "", Shell shell = Shell::plain);
    ~TmuxPane();
    TmuxPane(const TmuxPane&) = delete;
    TmuxPane& operator=(const TmuxPane&) = delete;

    // tmux send-keys with the given (shell-quoted) key words.
    void send_keys(const std::string& keys);
    // Literal text, each character one key.
    void type(const std::string& text);
    void resize(int columns, int rows);

    std::string capture();
    PaneRows rows() { return parse_capture(capture()); }
    // The cursor as tmux has it: 1-based row and column, and whether shown.
    struct Cursor {
        int row = 0;
        int col = 0;
        bool visible = false;
    };
    Cursor cursor();

    // Waits (up to a generous limit) until the screen shows `text`; false if
    // it never did. wait_for_gone likewise until it no longer does.
    bool wait_for(const std::string& text);
    // Waits likewise until `condition` holds.
    bool wait_until(const std::function<bool()>& condition);
    bool wait_for_gone(const std::string& text);

    // From now on keeps what the program writes to the terminal.
    void start_recording();
    // What the program wrote since start_recording.
    std::string recorded();

    // The program's process id (once it has started).
    int pid();
    // The exit status as the shell reports it (128 + n for signal n), once the
    // program has ended; nothing if it did not end within the limit.
    std::optional<int> wait_for_status();
    // stty -g before the program started and after it ended.
    std::string modes_before();
    std::string modes_after();
    // With job control, while the program is stopped: stty -g as the shell
    // runs it (typed at its prompt).
    std::string modes_in_shell();

private:
    std::string tmux(const std::string& arguments);
    std::filesystem::path folder_;
    std::string socket_;
};

}  // namespace tarnek::testing
