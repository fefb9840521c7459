// libFuzzer target for the --from reader: any bytes must be split into rows
// without a crash or undefined behaviour, within the reader's bounds: no
// field longer than max_field_bytes, at most one field more than the header
// has kept, lines that only grow, and every row either split or refused
// with a reason.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "planner/inputs/csv_input.h"

namespace {

[[noreturn]] void finding(const char* what, std::size_t a, std::size_t b) {
    std::fprintf(stderr, "%s: %zu against %zu\n", what, a, b);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tarnek::planner;
    Checked<CsvReader> reader =
        CsvReader::from_text(std::string(reinterpret_cast<const char*>(data), size), "fuzz");
    if (!reader.ok()) return 0;
    const std::size_t columns = reader.value().header().size();
    if (columns == 0 || columns > max_columns) finding("header width", columns, max_columns);
    for (const std::string& name : reader.value().header())
        if (name.size() > max_field_bytes) finding("header field", name.size(), max_field_bytes);
    std::size_t line = 0;
    while (const std::optional<CsvRow> row = reader.value().next()) {
        if (row->line < line) finding("line went back", row->line, line);
        line = row->line;
        if (row->error) {
            if (row->error->empty()) finding("refused without a reason", row->line, 0);
            continue;
        }
        if (row->fields.size() > columns + 1) finding("fields kept", row->fields.size(), columns);
        if (row->field_count < row->fields.size())
            finding("field count below the fields kept", row->field_count, row->fields.size());
        for (const std::string& field : row->fields)
            if (field.size() > max_field_bytes) finding("field", field.size(), max_field_bytes);
    }
    return 0;
}
