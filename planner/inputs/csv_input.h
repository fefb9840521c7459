// A --from file: a header that names the columns, then one row of inputs per
// record, read as spreadsheets write CSV (RFC 4180): fields separated by
// commas, a field in double quotes may hold commas, line ends and doubled
// quotes; CRLF or LF line ends; a UTF-8 byte order mark before the header is
// dropped; spaces and tabs around a field are dropped; blank lines are
// skipped. The file is read as a stream, a row at a time, so its size is not
// limited by memory; "-" reads standard input. Each row keeps the number of
// the line it starts on, for messages.
#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "planner/inputs/checked.h"

namespace tarnek::planner {

// A field longer than this is no input and no label; its row is refused.
inline constexpr std::size_t max_field_bytes = 65536;
inline constexpr std::size_t max_columns = 4096;

struct CsvRow {
    std::size_t line = 0;
    // The fields, at most one more than the header has (the count says how
    // many the row really has).
    std::vector<std::string> fields;
    std::size_t field_count = 0;
    // Why the row could not be split into fields; nothing when it could.
    std::optional<std::string> error;
};

// Closes a file the reader opened; standard input is left open.
struct CsvFileCloser {
    bool owned = true;
    void operator()(std::FILE* file) const {
        if (owned) std::fclose(file);
    }
};

class CsvReader {
public:
    // Opens the file ("-": standard input) and reads its header; refused when
    // it cannot be read or has no header.
    static Checked<CsvReader> open(const std::string& path);

    // The same from text already in memory; `name` stands for the file in
    // messages.
    static Checked<CsvReader> from_text(std::string text, std::string name);

    const std::string& name() const { return name_; }  // the path, or "standard input"
    const std::vector<std::string>& header() const { return header_; }

    // The next row, or nothing at the end of the file (or when reading fails:
    // see read_error).
    std::optional<CsvRow> next();

    // Why the file could not be read to its end; nothing when it could.
    const std::optional<std::string>& read_error() const { return read_error_; }

private:
    CsvReader() = default;
    int get();   // the next byte, or -1 at the end
    int peek();  // the next byte without taking it
    bool fill();
    std::optional<CsvRow> read_row(std::size_t most_fields);
    Checked<bool> read_header();

    std::unique_ptr<std::FILE, CsvFileCloser> file_;
    std::string name_;
    std::vector<std::string> header_;
    std::string buffer_;
    std::size_t at_ = 0;
    std::size_t line_ = 1;
    std::optional<std::string> read_error_;
};

}  // namespace tarnek::planner
