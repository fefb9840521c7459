// The dialogue of tarnek-term driven in a tmux pane: each answer typed once its
// prompt waits with the cursor after it, and the pane read back as text.
#pragma once

#include <string>
#include <vector>

#include "tests/support/tmux_pane.h"

namespace tarnek::testing {

// The seven prompts, as their rows read while they wait (trailing space dropped).
extern const std::vector<std::string> prompt_rows;

// Waits until the prompt `prompt_rows[index]` waits for its answer; false if
// it never did.
bool waits_for_answer(TmuxPane& pane, std::size_t index);

// Types each answer (and Enter) once its prompt waits: keys typed ahead would
// wait in the 15-key buffer. A failed wait is a test failure.
void answer(TmuxPane& pane, const std::vector<std::string>& answers);

// The pane's rows as text, trailing spaces and empty rows at the foot dropped.
std::vector<std::string> pane_text(TmuxPane& pane);

}  // namespace tarnek::testing
