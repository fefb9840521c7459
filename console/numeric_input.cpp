#include "console/numeric_input.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "console/key_buffer.h"
#include "console/numeric_input_step.h"
#include "console/page_listener.h"
#include "console/printing.h"
#include "console/run_control.h"
#include "console/text_screen.h"
#include "platform/process.h"

namespace tarnek {
namespace {

constexpr unsigned key_poll_interval_ms = 10;
constexpr std::uint8_t space_code = 32;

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

// One call of input_number: the keys are polled here and handed to
// step_number_entry, whose page actions are carried out on the page and the
// two private pages a refused character is taken back with.
class NumberEntry {
public:
    NumberEntry(float& target, TextScreen& page, ScreenCopy snapshot, ScreenCopy work,
                std::string handed_keys)
        : handed_keys_(std::move(handed_keys)),
          target_(target),
          page_(page),
          snapshot_(std::move(snapshot)),
          work_(std::move(work)),
          start_(position_of(page)),
          saved_cursor_visible_(page.cursor_visible.load()) {}

    void run() {
        page_.cursor_visible = 1;
        NumberEntryState state = start_number_entry();
        target_ = state.value;
        for (;;) {
            const std::optional<std::uint8_t> key = next_key(state);
            // The program thread parks next; nothing needs putting back.
            if (!key) return;
            NumberEntryStep step = step_number_entry(std::move(state), *key);
            for (const PageAction& action : step.actions) carry_out(action);
            state = std::move(step.state);
            target_ = state.value;
            if (state.finished) {
                page_.cursor_visible = saved_cursor_visible_;
                return;
            }
        }
    }

private:
    void carry_out(const PageAction& action) {
        switch (action.kind) {
            case PageAction::Kind::print_char:
                print_char(action.code);
                break;
            case PageAction::Kind::redraw:
                redraw(action.text);
                break;
            case PageAction::Kind::end_line:
                end_line();
                break;
        }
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

    // The next one-byte key, or nothing once a stop has been requested. Spaces
    // owed to a Tab come first, then the keys the host handed over, both
    // without a wait.
    std::optional<std::uint8_t> next_key(NumberEntryState& state) {
        for (;;) {
            KeyText taken;
            if (state.pending_spaces > 0) {
                --state.pending_spaces;
                taken = KeyText{1, {space_code, 0}};
            } else if (handed_next_ < handed_keys_.size()) {
                taken = KeyText{1, {static_cast<std::uint8_t>(handed_keys_[handed_next_++]), 0}};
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

    std::string handed_keys_;
    std::size_t handed_next_ = 0;
    float& target_;
    TextScreen& page_;
    ScreenCopy snapshot_;
    ScreenCopy work_;
    PrintPosition start_;
    std::uint8_t saved_cursor_visible_;
};

}  // namespace

void input_number(float& target) {
    if (error_is_pending()) return;
    TextScreen& page = page_for_writing();
    ScreenCopy snapshot = copy_screen(page);
    if (!snapshot) {
        raise_error(input_snapshot_out_of_memory);  // fatal: does not return
        return;
    }
    ScreenCopy work = copy_screen(page);
    if (!work) {
        raise_error(input_work_page_out_of_memory);  // fatal: does not return
        return;
    }
    PageListener* const listener = page_listener();
    std::string handed_keys = listener != nullptr ? listener->entry_starting(page) : std::string{};
    NumberEntry(target, page, std::move(snapshot), std::move(work), std::move(handed_keys)).run();
    if (listener != nullptr) listener->entry_finished();
}

}  // namespace tarnek
