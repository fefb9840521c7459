#include "planner/output/help_text.h"

#include <algorithm>
#include <vector>

#include "platform/standard_streams.h"

namespace tarnek::planner {
namespace {

constexpr std::size_t least_width = 40;  // narrower terminals get the lines at 40

std::size_t leading_spaces(std::string_view line) {
    const std::size_t first = line.find_first_not_of(' ');
    return first == std::string_view::npos ? line.size() : first;
}

// Where a continuation line starts: under an option's description (after
// the gap of two or more spaces that follows the option's name), else a
// little in from the line's own start.
std::size_t continuation_indent(std::string_view line, std::size_t width) {
    const std::size_t lead = leading_spaces(line);
    const std::size_t gap = line.find("  ", lead);
    if (gap == std::string_view::npos) return lead;  // a description's own line, or a paragraph
    const std::size_t description = line.find_first_not_of(' ', gap);
    if (description != std::string_view::npos && description + 20 <= width) return description;
    return std::min(lead + 4, width / 2);
}

// The words of `line` in lines of at most `width` (a word longer than that
// stands alone); `tail` ends every line but the last.
void wrap_line(std::string& out, std::string_view line, std::size_t width, std::string_view tail) {
    const std::size_t indent = continuation_indent(line, width);
    const bool example = tail.size() > 0;
    std::string_view rest = line;
    std::string prefix;
    for (;;) {
        const std::size_t room = width - tail.size() - prefix.size();
        if (prefix.size() + rest.size() <= width) {
            out += prefix;
            out += rest;
            out += '\n';
            return;
        }
        // An example breaks before an option, so each stays with its value.
        const std::size_t lead = leading_spaces(rest);
        std::size_t cut = example ? rest.rfind(" --", room) : std::string_view::npos;
        if (cut == std::string_view::npos || cut <= lead) cut = rest.rfind(' ', room);
        if (cut == std::string_view::npos || cut <= lead) {
            // One word longer than the room: a list breaks after a comma.
            cut = rest.rfind(',', room - 1);
            if (cut == std::string_view::npos || cut <= lead) {
                out += prefix;
                out += rest;
                out += '\n';
                return;
            }
            ++cut;
        }
        std::string_view head = rest.substr(0, cut);
        while (!head.empty() && head.back() == ' ') head.remove_suffix(1);
        out += prefix;
        out += head;
        out += tail;
        out += '\n';
        rest.remove_prefix(cut);
        rest.remove_prefix(std::min(rest.find_first_not_of(' '), rest.size()));
        prefix.assign(example ? leading_spaces(line) + 4 : indent, ' ');
    }
}

}  // namespace

std::string wrap_help(std::string_view text, int width) {
    const auto columns = std::max(static_cast<std::size_t>(std::max(width, 0)), least_width);
    std::string out;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.size() <= columns) {
            out += line;
            out += '\n';
            continue;
        }
        const bool example = line.substr(leading_spaces(line)).rfind("tarnek-plan ", 0) == 0;
        wrap_line(out, line, columns, example ? " \\" : "");
    }
    return out;
}

int help_width() { return platform::output_terminal_width().value_or(default_help_width); }

}  // namespace tarnek::planner
