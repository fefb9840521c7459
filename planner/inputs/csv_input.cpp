#include "planner/inputs/csv_input.h"

#include <fstream>
#include <sstream>
#include <string_view>

namespace tarnek::planner {
namespace {

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

std::vector<std::string> split_fields(std::string_view line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = line.find(',', start);
        std::string_view field = trimmed(line.substr(start, at - start));
        if (field.size() >= 2 && field.front() == '"' && field.back() == '"')
            field = field.substr(1, field.size() - 2);
        fields.emplace_back(field);
        if (at == std::string_view::npos) return fields;
        start = at + 1;
    }
}

}  // namespace

Checked<CsvTable> parse_csv(const std::string& text, const std::string& name) {
    CsvTable table;
    std::size_t line_number = 0;
    bool have_header = false;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string_view line(text.data() + start, end - start);
        start = end + 1;
        ++line_number;
        if (trimmed(line).empty()) continue;
        if (!have_header) {
            table.header = split_fields(line);
            have_header = true;
        } else {
            table.rows.push_back({line_number, split_fields(line)});
        }
    }
    if (!have_header) return Refusal{name + ": no header line naming the columns"};
    return table;
}

Checked<CsvTable> read_csv_file(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return Refusal{path + ": cannot be read"};
    std::ostringstream content;
    content << file.rdbuf();
    if (file.bad()) return Refusal{path + ": cannot be read"};
    return parse_csv(content.str(), path);
}

}  // namespace tarnek::planner
