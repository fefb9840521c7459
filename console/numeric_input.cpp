#include "console/numeric_input.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "console/entry_check.h"
#include "console/key_buffer.h"
#include "console/page_listener.h"
#include "console/printing.h"
#include "console/run_control.h"
#include "console/text_screen.h"
#include "platform/process.h"

namespace tarnek {
namespace {

constexpr unsigned key_poll_interval_ms = 10;
constexpr std::size_t tab_width = 8;
constexpr std::uint8_t space_code = 32;

enum class InputState : std::uint8_t { checking, taking_back, waiting, finishing, stopped };

// What a one-byte key does while input waits. Every byte without a row here is
// echoed and checked.
enum class KeyAction : std::uint8_t { finish, take_back, tab, bell, ignore, echo };

struct KeyActionRow {
    std::uint8_t code;
    KeyAction action;
};

// Keys 10, 11, 12 and 28-31 are printing's cursor and clearing codes; they
// are dropped rather than echoed.
constexpr std::array<KeyActionRow, 11> key_actions{{
    {13, KeyAction::finish},    // Enter
    {8, KeyAction::take_back},  // Backspace
    {9, KeyAction::tab},        // Tab
    {7, KeyAction::bell},       // printed: pauses, places nothing
    {10, KeyAction::ignore},
    {11, KeyAction::ignore},
    {12, KeyAction::ignore},
    {28, KeyAction::ignore},
    {29, KeyAction::ignore},
    {30, KeyAction::ignore},
    {31, KeyAction::ignore},
}};

constexpr KeyAction action_for(std::uint8_t code) {
    for (const KeyActionRow& row : key_actions) {
        if (row.code == code) return row.action;
    }
    return KeyAction::echo;
}

// print_item of one character without line end.
void print_char(std::uint8_t code) {
    const char byte = static_cast<char>(code);
    print_item(std::string_view(&byte, 1), false);
}

// The print position of a page: where the entry starts and where a redraw
// leaves the cursor.
struct PrintPosition {
    std::int16_t row = 1;
    std::int16_t col = 1;
    std::uint8_t wrap_pending = 0;
};

PrintPosition position_of(const TextScreen& page) {
    return {page.cursor_row.load(), page.cursor_col.load(), page.wrap_pending};
}

void move_to(TextScreen& page, PrintPosition position) {
    page.cursor_row = position.row;
    page.cursor_col = position.col;
    page.wrap_pending = position.wrap_pending;
}

// One call of input_number: the entry typed so far and the two private pages
// a refused character is taken back with.
class NumberEntry {
public:
    NumberEntry(float& target, TextScreen& page, ScreenCopy snapshot, ScreenCopy work)
        : target_(target),
          page_(page),
          snapshot_(std::move(snapshot)),
          work_(std::move(work)),
          start_(position_of(page)),
          saved_cursor_visible_(page.cursor_visible.load()) {}

    void run() {
        page_.cursor_visible = 1;
        target_ = 0.0f;
        InputState state = InputState::checking;  // the empty entry is checked first
        for (;;) {
            switch (state) {
                case InputState::checking:
                    state = check_candidate();
                    break;
                case InputState::taking_back:
                    state = take_back();
                    break;
                case InputState::waiting:
                    state = wait_for_key();
                    break;
                case InputState::finishing:
                    end_line();
                    page_.cursor_visible = saved_cursor_visible_;
                    return;
                case InputState::stopped:
                    // The program thread parks next; nothing needs putting back.
                    return;
            }
        }
    }

private:
    InputState check_candidate() {
        const EntryVerdict verdict = check_number_entry(candidate_);
        if (!verdict.acceptable) return InputState::taking_back;
        entry_ = candidate_;
        target_ = verdict.value;
        return InputState::waiting;
    }

    InputState take_back() {
        if (candidate_.empty()) return InputState::waiting;
        candidate_.pop_back();
        redraw(candidate_);
        return InputState::checking;
    }

    // Draws `text` from the start position on the work page, beginning from the
    // page as it was at the start, then moves the result onto the page in one
    // step. Starting over also undoes a scroll that a refused echo caused.
    void redraw(std::string_view text) {
        copy_cells(*snapshot_, *work_);
        select_for_writing(*work_);
        move_to(*work_, start_);
        for (const char byte : text) print_item(std::string_view(&byte, 1), false);
        select_for_writing(page_);
        copy_cells(*work_, page_);
        move_to(page_, position_of(*work_));
    }

    InputState wait_for_key() {
        const std::optional<std::uint8_t> key = next_key();
        if (!key) return InputState::stopped;
        switch (action_for(*key)) {
            case KeyAction::finish:
                return InputState::finishing;
            case KeyAction::take_back:
                candidate_ = entry_;
                return InputState::taking_back;
            case KeyAction::tab:
                pending_spaces_ = tab_width - entry_.size() % tab_width;
                return InputState::waiting;
            case KeyAction::bell:
                print_char(*key);
                return InputState::waiting;
            case KeyAction::ignore:
                return InputState::waiting;
            case KeyAction::echo:
                print_char(*key);
                candidate_ = entry_;
                candidate_.push_back(static_cast<char>(*key));
                return InputState::checking;
        }
        return InputState::waiting;
    }

    // The next one-byte key, or nothing once a stop has been requested. Spaces
    // owed to a Tab come first and without a wait.
    std::optional<std::uint8_t> next_key() {
        for (;;) {
            KeyText taken;
            if (pending_spaces_ > 0) {
                --pending_spaces_;
                taken = KeyText{1, {space_code, 0}};
            } else {
                platform::sleep_ms(key_poll_interval_ms);
                taken = take_key();
            }
            // Tested after every wait; a key taken just now is dropped.
            if (run_control().exit_requested.load(std::memory_order_relaxed) != 0)
                return std::nullopt;
            if (taken.length == 1) return taken.bytes[0];
        }
    }

    float& target_;
    TextScreen& page_;
    ScreenCopy snapshot_;
    ScreenCopy work_;
    PrintPosition start_;
    std::uint8_t saved_cursor_visible_;
    std::string entry_;
    std::string candidate_;
    std::size_t pending_spaces_ = 0;
};

}  // namespace

void input_number(float& target) {
    if (error_is_pending()) return;
    TextScreen& page = page_for_writing();
    ScreenCopy snapshot = copy_screen(page);
    if (!snapshot) {
        raise_error(516);  // fatal: does not return
        return;
    }
    ScreenCopy work = copy_screen(page);
    if (!work) {
        raise_error(517);  // fatal: does not return
        return;
    }
    PageListener* const listener = page_listener();
    if (listener != nullptr) listener->entry_starting(page);
    NumberEntry(target, page, std::move(snapshot), std::move(work)).run();
    if (listener != nullptr) listener->entry_finished();
}

}  // namespace tarnek
