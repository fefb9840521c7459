/*
 * Answers a program's prompts in a tmux pane, one at a time. For each answer it polls until the
 * row under the visible cursor reads as the expected prompt, and only then types the text and
 * Enter. The prompts are matched by position, so answers must be given in the order of
 * `prompt_rows`, from the first one on.
 */
#include "tests/support/tmux_dialogue.h"

#include <gtest/gtest.h>

namespace tarnek::testing {

const std::vector<std::string> prompt_rows = {
    "                 for GROUP 1?",
    "                 for GROUP 2?",
    "                 for the Complete Sample?",
    "Please Enter the Sample Size for GROUP 1?",
    "Please Enter the Sample Size for GROUP 2?",
    "Please Enter the Standard Deviation for Predictor X in the Sample?",
    "Please Enter the Standard Deviation for Predictor X in the Population?",
};

namespace {

std::string trimmed_text(const std::vector<PaneCell>& row) {
    std::string text = row_text(row);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

}  // namespace

bool waits_for_answer(TmuxPane& pane, std::size_t index) {
    return pane.wait_until([&] {
        const TmuxPane::Cursor cursor = pane.cursor();
        const PaneRows rows = pane.rows();
        // The cursor row counts from 1 and the capture may hold fewer rows, so both bounds are
        // checked before indexing.
        return cursor.visible && cursor.row >= 1 &&
               rows.size() >= static_cast<std::size_t>(cursor.row) &&
               trimmed_text(rows[static_cast<std::size_t>(cursor.row - 1)]) == prompt_rows[index];
    });
}

void answer(TmuxPane& pane, const std::vector<std::string>& answers) {
    for (std::size_t i = 0; i < answers.size(); ++i) {
        // ASSERT_TRUE returns from this function on failure, so the remaining answers are not
        // typed, but the calling test goes on.
        ASSERT_TRUE(waits_for_answer(pane, i)) << prompt_rows[i];
        pane.type(answers[i]);
        pane.send_keys("Enter");
    }
}

std::vector<std::string> pane_text(TmuxPane& pane) {
    std::vector<std::string> text;
    for (const std::vector<PaneCell>& row : pane.rows()) text.push_back(trimmed_text(row));
    while (!text.empty() && text.back().empty()) text.pop_back();
    return text;
}

}  // namespace tarnek::testing
