/*
 * Reads CSV records from a file, standard input or a text in memory, one byte at a time through a
 * shared buffer. Opening consumes the header line, after which each next() returns one record. A
 * malformed record carries its error and reading can go on after it. A failed read is kept in
 * read_error_ and otherwise looks like the end of the input, so the two must be told apart by that
 * field.
 */
#include "planner/inputs/csv_input.h"

#include <cerrno>
#include <system_error>

namespace tarnek::planner {
namespace {

constexpr std::size_t block_bytes = 65536;

bool is_space(int c) { return c == ' ' || c == '\t'; }

// Drops trailing spaces, tabs and a CR (of a CRLF line end) of an unquoted field.
void trim_end(std::string& field) {
    while (!field.empty() && (is_space(field.back()) || field.back() == '\r')) field.pop_back();
}

}  // namespace

Checked<CsvReader> CsvReader::open(const std::string& path) {
    CsvReader reader;
    if (path == "-") {
        // The closer's flag is false here because standard input was not opened by the reader, and
        // true for the file opened below.
        reader.file_ = std::unique_ptr<std::FILE, CsvFileCloser>(stdin, CsvFileCloser{false});
        reader.name_ = "standard input";
    } else {
        std::FILE* file = std::fopen(path.c_str(), "rb");
        if (file == nullptr)
            return Refusal{path + ": cannot be read (" + std::generic_category().message(errno) +
                           ")"};
        reader.file_ = std::unique_ptr<std::FILE, CsvFileCloser>(file, CsvFileCloser{true});
        reader.name_ = path;
    }
    const Checked<bool> header = reader.read_header();
    if (!header.ok()) return header.refusal();
    return reader;
}

// No file is set, so fill() returns false and the end of the text is the end of the input.
Checked<CsvReader> CsvReader::from_text(std::string text, std::string name) {
    CsvReader reader;
    reader.buffer_ = std::move(text);
    reader.name_ = std::move(name);
    const Checked<bool> header = reader.read_header();
    if (!header.ok()) return header.refusal();
    return reader;
}

// Overwrites the buffer, so it may be called only when all of it has been consumed, as peek()
// does.
bool CsvReader::fill() {
    if (!file_ || read_error_) return false;
    buffer_.resize(block_bytes);
    at_ = 0;
    // Cleared so that an old error is not reported as this one; if fread fails without setting it,
    // EIO stands in.
    errno = 0;
    const std::size_t got = std::fread(buffer_.data(), 1, block_bytes, file_.get());
    buffer_.resize(got);
    if (got == 0 && std::ferror(file_.get()) != 0)
        read_error_ = name_ + ": cannot be read (" +
                      std::generic_category().message(errno != 0 ? errno : EIO) + ")";
    return got > 0;
}

int CsvReader::peek() {
    if (at_ == buffer_.size() && !fill()) return -1;
    // Through unsigned char the byte 0xFF becomes 255 and cannot be mistaken for the -1 that marks
    // the end.
    return static_cast<unsigned char>(buffer_[at_]);
}

int CsvReader::get() {
    const int c = peek();
    if (c < 0) return c;
    ++at_;
    if (c == '\n') ++line_;
    return c;
}

Checked<bool> CsvReader::read_header() {
    // A UTF-8 byte order mark, as Excel's "CSV UTF-8" writes it.
    // The first block holds the file's first bytes (fread fills it whole
    // unless the file is shorter).
    if (peek() >= 0 && buffer_.compare(at_, 3, "\xef\xbb\xbf") == 0) at_ += 3;
    std::optional<CsvRow> row = read_row(max_columns);
    // Tested before the missing row, since a failed read also ends in an empty result.
    if (read_error_) return Refusal{*read_error_};
    if (!row) return Refusal{name_ + ": no header line naming the columns"};
    if (row->error) return Refusal{name_ + ":" + std::to_string(row->line) + ": " + *row->error};
    if (row->field_count > max_columns)
        return Refusal{name_ + ": more than " + std::to_string(max_columns) + " columns"};
    header_ = std::move(row->fields);
    return true;
}

// One field more than the header is kept: with 3 columns up to 4 are stored, while field_count
// still counts them all.
std::optional<CsvRow> CsvReader::next() { return read_row(header_.size() + 1); }

// One record: fields until a line end outside quotes, or the end of the file.
// Blank lines are skipped. At most `most_fields` fields are kept.
std::optional<CsvRow> CsvReader::read_row(std::size_t most_fields) {
    // Lines of only spaces, tabs and CRs count as blank too.
    for (;;) {
        while (is_space(peek()) || peek() == '\r') get();
        if (peek() < 0) return std::nullopt;
        if (peek() != '\n') break;
        get();
    }
    CsvRow row;
    // Taken before the fields are read, so a record whose quoted field spans lines is reported at
    // its first line.
    row.line = line_;
    // Only the first error of a record is kept.
    const auto fail = [&row](std::string why) {
        if (!row.error) row.error = std::move(why);
    };
    std::string field;
    bool field_too_long = false;
    // Bytes past the limit are dropped but still consumed, so memory stays bounded and the next
    // field starts in the right place.
    const auto add = [&](int c) {
        if (field.size() < max_field_bytes)
            field += static_cast<char>(c);
        else
            field_too_long = true;
    };
    for (;;) {
        field.clear();
        field_too_long = false;
        while (is_space(peek())) get();
        int c = peek();
        if (c == '"') {
            get();
            for (;;) {
                c = get();
                if (c < 0) {
                    fail("a quoted field is not closed before the end of the file");
                    break;
                }
                // A doubled quote stands for one quote character: "a""b" reads as a"b. A single
                // one ends the field.
                if (c == '"') {
                    if (peek() != '"') break;
                    get();
                }
                add(c);
            }
            while (is_space(peek()) || peek() == '\r') get();
            c = peek();
            if (c >= 0 && c != ',' && c != '\n') {
                fail("text after the closing quote of a quoted field");
                while (peek() >= 0 && peek() != ',' && peek() != '\n') get();
            }
        } else {
            while ((c = peek()) >= 0 && c != ',' && c != '\n') add(get());
            // Only unquoted fields are trimmed; spaces inside quotes are data.
            trim_end(field);
        }
        if (field_too_long)
            fail("a field longer than " + std::to_string(max_field_bytes) + " bytes");
        ++row.field_count;
        if (row.fields.size() < most_fields) row.fields.push_back(field);
        // A comma always leads to another field, so "a," gives two, the second one empty.
        c = get();
        if (c != ',') return row;  // a line end, or the end of the file
    }
}

}  // namespace tarnek::planner
