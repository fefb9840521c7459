/*
 * Tests prefixes shortest first and stops at the first refusal; an empty line has none and passes.
 */
#include "terminal/entry_line.h"

#include "console/entry_check.h"

namespace tarnek {

bool entry_line_accepted(std::string_view line) {
    for (std::size_t length = 1; length <= line.size(); ++length) {
        if (!check_number_entry(line.substr(0, length)).acceptable) return false;
    }
    return true;
}

}  // namespace tarnek
