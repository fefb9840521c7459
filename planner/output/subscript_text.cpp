/*
 * Cuts a text into plain and subscript runs from left to right, and joins the runs again with a
 * bare underscore before each subscript.
 */
#include "planner/output/subscript_text.h"

namespace tarnek::planner {

std::vector<TextRun> text_runs(std::string_view text) {
    std::vector<TextRun> runs;
    while (!text.empty()) {
        const std::size_t open = text.find("_{");
        const std::size_t close = open == std::string_view::npos ? open : text.find('}', open);
        if (close == std::string_view::npos) {
            runs.push_back({std::string(text), false});
            break;
        }
        if (open > 0) runs.push_back({std::string(text.substr(0, open)), false});
        // In "r_{XZ} = 0" open is 1 and close is 5, so two characters from position 3 are taken
        // and six are dropped below.
        runs.push_back({std::string(text.substr(open + 2, close - open - 2)), true});
        text.remove_prefix(close + 1);
    }
    return runs;
}

std::string plain_text(std::string_view text) {
    std::string plain;
    for (const TextRun& run : text_runs(text)) {
        if (run.subscript) plain += '_';
        plain += run.text;
    }
    return plain;
}

}  // namespace tarnek::planner
