// Validated numeric input: one single-precision value typed at the cursor,
// each keystroke that would not leave a valid number taken back at once.
#pragma once

namespace tarnek {

// Returns after Enter (with one line end), at once when an error is pending,
// or early, without a line end, when exit_requested is found set.
void input_number(float& target);

}  // namespace tarnek
