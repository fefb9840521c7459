// The curve picture's texts write subscripts as "_{...}" ("r_{XZ}"): split
// into runs for drawing, or written plainly ("r_XZ") for files and messages.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tarnek::planner {

struct TextRun {
    std::string text;
    bool subscript = false;
};

// "r_{XZ} = 0" is the runs "r", "XZ" (subscript), " = 0". An unclosed "_{"
// is text as it stands.
std::vector<TextRun> text_runs(std::string_view text);

// The text without the markup: "r_{XZ}" is "r_XZ".
std::string plain_text(std::string_view text);

}  // namespace tarnek::planner
