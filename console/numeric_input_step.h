// The decisions of numeric input, apart from its waiting and its page: one
// typed key takes the entry from one state to the next and says what the page
// must show for it. input_number polls for keys and carries the page actions
// out; everything it decides is here, where it can be tested key by key.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tarnek {

// What the page is to show, in order.
struct PageAction {
    enum class Kind : std::uint8_t {
        print_char,  // print_item of `code` alone, without line end
        redraw,      // the line from the start position again, showing `text`
        end_line,    // one line end; the entry is finished
    };
    Kind kind;
    std::uint8_t code = 0;
    std::string text = {};
    friend bool operator==(const PageAction&, const PageAction&) = default;
};

struct NumberEntryState {
    std::string entry;               // the characters accepted so far, as shown
    float value = 0.0f;              // what the target holds: the entry's value
    std::size_t pending_spaces = 0;  // spaces owed to a Tab, fed in place of keys
    bool finished = false;           // Enter has ended the entry
    friend bool operator==(const NumberEntryState&, const NumberEntryState&) = default;
};

struct NumberEntryStep {
    NumberEntryState state;
    std::vector<PageAction> actions;
};

// The state before the first key: the empty entry, checked (value 0).
NumberEntryState start_number_entry();

// One one-byte key, typed or fed for a Tab. Enter finishes; Backspace takes
// the last character back; Tab owes spaces up to the next multiple of 8 of the
// entry's length; code 7 is printed (it pauses, placing nothing); codes 10-12
// and 28-31 are dropped; every other byte is echoed and checked, and a refused
// one is taken back at once by a redraw.
NumberEntryStep step_number_entry(NumberEntryState state, std::uint8_t key);

}  // namespace tarnek
