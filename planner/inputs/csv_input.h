// A --from file: a header that names the columns, then one row of inputs per
// line. Fields are separated by commas; a field may stand in double quotes;
// spaces around a field and a line's CR are dropped. Each row keeps its line
// number for messages.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "planner/inputs/checked.h"

namespace tarnek::planner {

struct CsvRow {
    std::size_t line = 0;
    std::vector<std::string> fields;
};

struct CsvTable {
    std::vector<std::string> header;
    std::vector<CsvRow> rows;  // blank lines are left out
};

// Refused when the file cannot be read or has no header.
Checked<CsvTable> read_csv_file(const std::string& path);

// The same from text already read.
Checked<CsvTable> parse_csv(const std::string& text, const std::string& name);

}  // namespace tarnek::planner
