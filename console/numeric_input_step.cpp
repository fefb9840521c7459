#include "console/numeric_input_step.h"

#include <array>
#include <utility>

#include "console/control_codes.h"
#include "console/entry_check.h"

namespace tarnek {
namespace {

constexpr auto tab_stop = static_cast<std::size_t>(tab_width);

// What a one-byte key does while input waits. Every byte without a row here is
// echoed and checked.
enum class KeyAction : std::uint8_t { finish, take_back, tab, bell, ignore, echo };

struct KeyActionRow {
    std::uint8_t code;
    KeyAction action;
};

// Keys 10, 11, 12 and 28-31 are printing's cursor and clearing codes; they
// are dropped rather than echoed.
constexpr auto key_actions = std::to_array<KeyActionRow>({
    {carriage_return, KeyAction::finish},  // Enter
    {backspace, KeyAction::take_back},
    {tab, KeyAction::tab},
    {bell, KeyAction::bell},  // printed: pauses, places nothing
    {line_feed, KeyAction::ignore},
    {home, KeyAction::ignore},
    {form_feed, KeyAction::ignore},
    {cursor_right, KeyAction::ignore},
    {cursor_left, KeyAction::ignore},
    {cursor_up, KeyAction::ignore},
    {cursor_down, KeyAction::ignore},
});

constexpr KeyAction action_for(std::uint8_t code) {
    for (const KeyActionRow& row : key_actions) {
        if (row.code == code) return row.action;
    }
    return KeyAction::echo;
}

// Checking the candidate, and taking back its last character (with a redraw)
// for as long as it is refused. The empty candidate is always acceptable.
void settle(NumberEntryStep& step, std::string candidate) {
    for (;;) {
        const EntryVerdict verdict = check_number_entry(candidate);
        if (verdict.acceptable) {
            step.state.entry = std::move(candidate);
            step.state.value = verdict.value;
            return;
        }
        if (candidate.empty()) return;
        candidate.pop_back();
        step.actions.push_back({PageAction::Kind::redraw, 0, candidate});
    }
}

}  // namespace

NumberEntryState start_number_entry() {
    NumberEntryStep step{};
    settle(step, {});
    return step.state;
}

NumberEntryStep step_number_entry(NumberEntryState state, std::uint8_t key) {
    NumberEntryStep step{std::move(state), {}};
    switch (action_for(key)) {
        case KeyAction::finish:
            step.state.finished = true;
            step.actions.push_back({PageAction::Kind::end_line});
            break;
        case KeyAction::take_back:
            if (!step.state.entry.empty()) {
                std::string candidate = step.state.entry;
                candidate.pop_back();
                step.actions.push_back({PageAction::Kind::redraw, 0, candidate});
                settle(step, std::move(candidate));
            }
            break;
        case KeyAction::tab:
            step.state.pending_spaces = tab_stop - step.state.entry.size() % tab_stop;
            break;
        case KeyAction::bell:
            step.actions.push_back({PageAction::Kind::print_char, key});
            break;
        case KeyAction::ignore:
            break;
        case KeyAction::echo: {
            step.actions.push_back({PageAction::Kind::print_char, key});
            std::string candidate = step.state.entry;
            candidate.push_back(static_cast<char>(key));
            settle(step, std::move(candidate));
            break;
        }
    }
    return step;
}

}  // namespace tarnek
