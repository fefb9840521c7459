/*
 * Writes rows of cells as CSV, JSON, markdown or an aligned text table, and holds the number
 * spellings these share. make_row_format picks the format; its output is begin(), then
 * append_row() for each row, then end() with the row count. Rows are appended to the caller's
 * string and the formats keep no state between rows. CSV and JSON numbers go through
 * append_shortest, which reads back to the same single, while the tables use number_text or
 * plain_number_text.
 */
#include "planner/output/row_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "console/number_text.h"
#include "planner/inputs/typed_value.h"

namespace tarnek::planner {
namespace {

constexpr std::size_t text_column_width = 14;  // the longest number text is 13

void append_integer(std::string& out, std::int64_t value) {
    // The longest 64-bit integer takes 20 characters with its sign, so to_chars always has room.
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

// A word as a CSV field (RFC 4180): in double quotes, with its quotes
// doubled, when it holds a comma, a quote, a line end or edge spaces.
void append_csv_word(std::string& out, std::string_view word) {
    // An empty word stays an empty field without quotes, and a tab inside a word does not call for
    // them; only one at the edge does.
    const bool quoted = word.find_first_of(",\"\r\n") != std::string_view::npos ||
                        (!word.empty() && (word.front() == ' ' || word.front() == '\t' ||
                                           word.back() == ' ' || word.back() == '\t'));
    if (!quoted) {
        out += word;
        return;
    }
    out += '"';
    // The word a"b comes out as "a""b".
    for (const char c : word) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

void append_json_string(std::string& out, std::string_view word) {
    out += '"';
    for (const char c : word) {
        // Unsigned, because a plain char may be signed and a byte from 0x80 up would then count as
        // below 0x20. Such bytes pass through unchanged, so UTF-8 text stays UTF-8.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (byte < 0x20 || byte == 0x7f) {
            constexpr char hex[] = "0123456789abcdef";
            out += "\\u00";
            out += hex[byte >> 4];
            out += hex[byte & 0xf];
        } else {
            out += c;
        }
    }
    out += '"';
}

// A word on one line of a text table; in markdown a "|" would end the cell.
void append_line_word(std::string& out, std::string_view word, bool markdown) {
    // Each line end or tab becomes one space, so "\r\n" leaves two, and the row stays on its line.
    for (const char c : word) {
        if (c == '\n' || c == '\r' || c == '\t')
            out += ' ';
        else if (markdown && c == '|')
            out += "\\|";
        else
            out += c;
    }
}

class CsvFormat final : public RowFormat {
public:
    explicit CsvFormat(std::vector<std::string_view> columns) : columns_(std::move(columns)) {}

    std::string begin() const override {
        std::string header;
        for (std::size_t i = 0; i < columns_.size(); ++i) {
            if (i > 0) header += ',';
            header += columns_[i];
        }
        return header + '\n';
    }

    void append_row(std::string& out, std::span<const Cell> row) const override {
        for (std::size_t i = 0; i < row.size(); ++i) {
            if (i > 0) out += ',';
            if (const float* value = std::get_if<float>(&row[i])) {
                append_csv_number(out, *value);
            } else if (const std::int64_t* whole = std::get_if<std::int64_t>(&row[i])) {
                append_integer(out, *whole);
            } else {
                // A cell that is neither a float nor an integer must be a word; std::get throws
                // for anything else.
                append_csv_word(out, std::get<std::string_view>(row[i]));
            }
        }
        out += '\n';
    }

    std::string end(std::size_t) const override { return {}; }

private:
    // Views, not copies: the column names must outlive the format. The same holds for the other
    // formats here.
    std::vector<std::string_view> columns_;
};

class JsonFormat final : public RowFormat {
public:
    explicit JsonFormat(std::vector<std::string_view> columns) : columns_(std::move(columns)) {}

    std::string begin() const override { return "["; }

    void append_row(std::string& out, std::span<const Cell> row) const override {
        // Each row starts with the separator, the first one too, so a row's text does not depend
        // on its place. leading_separator() gives the one character, the comma, that has to be
        // dropped from the first row for the array to be valid.
        out += ",\n{";
        for (std::size_t i = 0; i < row.size(); ++i) {
            if (i > 0) out += ',';
            out += '"';
            // Names are taken by the cell's place, so a row may not have more cells than there are
            // columns.
            out += columns_[i];
            out += "\":";
            if (const float* value = std::get_if<float>(&row[i])) {
                // JSON has no NaN or infinity.
                if (std::isfinite(*value))
                    append_shortest(out, *value);
                else
                    out += "null";
            } else if (const std::int64_t* whole = std::get_if<std::int64_t>(&row[i])) {
                append_integer(out, *whole);
            } else {
                append_json_string(out, std::get<std::string_view>(row[i]));
            }
        }
        out += '}';
    }

    std::string end(std::size_t row_count) const override {
        // The line break closes the last row's line; with no rows the whole output is "[]".
        return row_count == 0 ? "]\n" : "\n]\n";
    }

    std::size_t leading_separator() const override { return 1; }

private:
    std::vector<std::string_view> columns_;
};

// Markdown writes numbers in plain decimals (it is for documents).
void append_cell_text(std::string& out, const Cell& cell, bool markdown) {
    if (const float* value = std::get_if<float>(&cell)) {
        out += markdown ? plain_number_text(*value) : number_text(*value);
    } else if (const std::int64_t* whole = std::get_if<std::int64_t>(&cell)) {
        append_integer(out, *whole);
    } else {
        append_line_word(out, std::get<std::string_view>(cell), markdown);
    }
}

class MarkdownFormat final : public RowFormat {
public:
    explicit MarkdownFormat(std::vector<std::string_view> columns) : columns_(std::move(columns)) {}

    std::string begin() const override {
        std::string header = "|";
        // The rule needs one "---|" for each column: columns a and b give "| a | b |" over
        // "|---|---|".
        std::string rule = "|";
        for (const std::string_view column : columns_) {
            header += " ";
            header += column;
            header += " |";
            rule += "---|";
        }
        return header + "\n" + rule + "\n";
    }

    void append_row(std::string& out, std::span<const Cell> row) const override {
        out += '|';
        for (const Cell& cell : row) {
            out += ' ';
            append_cell_text(out, cell, true);
            out += " |";
        }
        out += '\n';
    }

    std::string end(std::size_t) const override { return {}; }

private:
    std::vector<std::string_view> columns_;
};

// Counts from `start`, where the cell began, as `out` may already hold earlier cells and rows. A
// cell wider than its column is not cut; it pushes the rest of its row to the right.
void pad_to(std::string& out, std::size_t start, std::size_t width) {
    if (out.size() - start < width) out.append(width - (out.size() - start), ' ');
}

class TextFormat final : public RowFormat {
public:
    explicit TextFormat(std::vector<std::string_view> columns) : columns_(std::move(columns)) {}

    std::string begin() const override {
        std::string header;
        for (std::size_t i = 0; i < columns_.size(); ++i) {
            const std::size_t start = header.size();
            header += columns_[i];
            if (i + 1 < columns_.size()) pad_to(header, start, width(i));
        }
        return header + '\n';
    }

    void append_row(std::string& out, std::span<const Cell> row) const override {
        for (std::size_t i = 0; i < row.size(); ++i) {
            const std::size_t start = out.size();
            append_cell_text(out, row[i], false);
            // The last cell is not padded, which keeps spaces off the line's end.
            if (i + 1 < row.size()) pad_to(out, start, width(i));
        }
        out += '\n';
    }

    std::string end(std::size_t) const override { return {}; }

private:
    std::size_t width(std::size_t i) const {
        // One more than the name, so that a heading never touches the next: a name of 5 letters
        // gets 14 places, one of 20 gets 21.
        return std::max(text_column_width, columns_[i].size() + 1);
    }
    std::vector<std::string_view> columns_;
};

}  // namespace

std::string RowFormat::end(std::size_t) const { return {}; }

Checked<OutputFormat> read_output_format(std::string_view name) {
    // Names match exactly, so "CSV" is refused.
    if (name == "text") return OutputFormat::text;
    if (name == "csv") return OutputFormat::csv;
    if (name == "json") return OutputFormat::json;
    if (name == "markdown") return OutputFormat::markdown;
    return Refusal{"--format " + quote_text(name) +
                   ": the formats are text, csv, json and markdown"};
}

std::unique_ptr<RowFormat> make_row_format(OutputFormat format,
                                           std::vector<std::string_view> columns) {
    switch (format) {
        case OutputFormat::csv:
            return std::make_unique<CsvFormat>(std::move(columns));
        case OutputFormat::json:
            return std::make_unique<JsonFormat>(std::move(columns));
        case OutputFormat::markdown:
            return std::make_unique<MarkdownFormat>(std::move(columns));
        case OutputFormat::text:
            break;
    }
    // Outside the switch, so that the function returns a format on each path.
    return std::make_unique<TextFormat>(std::move(columns));
}

// Takes finite values; the callers here sort out NaN and infinity first. to_chars gives the
// shortest text that reads back to the same single, in fixed or exponent form, and the rest only
// respells it without changing its value.
void append_shortest(std::string& out, float value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    const std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
    const std::size_t letter = text.find('e');
    std::string_view mantissa = text.substr(0, letter);
    std::string_view exponent = letter == std::string_view::npos ? "" : text.substr(letter + 1);

    // TARNEK's prompt takes at most eight digits with a point; a ninth
    // significant digit is written as a whole number times a power of ten.
    std::string digits;
    int exponent_value = 0;
    if (!exponent.empty())
        std::from_chars(exponent.data() + (exponent.front() == '+' ? 1 : 0),
                        exponent.data() + exponent.size(), exponent_value);
    const bool negative = !mantissa.empty() && mantissa.front() == '-';
    if (negative) mantissa.remove_prefix(1);
    const std::size_t point = mantissa.find('.');
    for (const char c : mantissa)
        if (c != '.' && !(digits.empty() && c == '0')) digits += c;
    if (point != std::string_view::npos && digits.size() > 8) {
        // Dropping the point multiplies by ten for each digit after it, and the exponent takes
        // that back. "1000.00006" has nine digits, five of them after the point, and becomes
        // "100000006e-5".
        exponent_value -= static_cast<int>(mantissa.size() - point - 1);
        if (negative) out += '-';
        out += digits;
        if (exponent_value == 0) return;
        // A negative exponent brings its own sign from append_integer.
        out += exponent_value > 0 ? "e+" : "e";
        append_integer(out, exponent_value);
        return;
    }
    out.append(text.substr(0, letter));
    if (exponent.empty()) return;
    // The prompt refuses an exponent that begins with 0 ("1e-05").
    out += 'e';
    // to_chars writes at least two exponent digits. The sign is kept and the zeros after it go,
    // down to one digit: "1e-05" becomes "1e-5", while "1e+10" stays as it is.
    if (exponent.front() == '+' || exponent.front() == '-') {
        out += exponent.front();
        exponent.remove_prefix(1);
    }
    while (exponent.size() > 1 && exponent.front() == '0') exponent.remove_prefix(1);
    out.append(exponent);
}

// NaN and the infinities get words of their own here, since to_chars would spell them "nan" and
// "inf".
void append_csv_number(std::string& out, float value) {
    if (std::isnan(value))
        out += "NA";
    else if (std::isinf(value))
        out += value > 0 ? "Inf" : "-Inf";
    else
        append_shortest(out, value);
}

// Rewrites number_text's exponent form by moving the point; a text without an exponent is returned
// as it is. No digit is added but zeros, so the precision is that of number_text.
std::string plain_number_text(float value) {
    const std::string text = number_text(value);
    const std::size_t letter = text.find_first_of("ED");
    if (letter == std::string::npos) return text;
    int exponent = 0;
    const char* start = text.data() + letter + 1;
    if (*start == '+') ++start;
    std::from_chars(start, text.data() + text.size(), exponent);
    std::string_view mantissa(text.data(), letter);
    const bool negative = !mantissa.empty() && mantissa.front() == '-';
    if (negative) mantissa.remove_prefix(1);
    // The digits d1 d2 ... with the point after the first `point` of them.
    std::string digits;
    int point = 0;
    const std::size_t dot = mantissa.find('.');
    for (std::size_t k = 0; k < mantissa.size(); ++k)
        if (mantissa[k] != '.') digits += mantissa[k];
    // The point's place counted in digits, moved by the exponent; it may fall before the first
    // digit or beyond the last. "1.5E-03" has digits "15" and place 1 - 3 = -2.
    point = static_cast<int>(dot == std::string_view::npos ? mantissa.size() : dot) + exponent;
    std::string result = negative ? "-" : "";
    // Place -2 puts two zeros after the point: ".0015".
    if (point <= 0) {
        result += '.';
        result.append(static_cast<std::size_t>(-point), '0');
        result += digits;
    } else if (static_cast<std::size_t>(point) >= digits.size()) {
        // "1.5E+07" has place 8 and two digits, so six zeros follow: "15000000".
        result += digits;
        result.append(static_cast<std::size_t>(point) - digits.size(), '0');
    } else {
        // The point falls among the digits: "1.2345E+02" has place 3 and gives "123.45".
        const auto whole = static_cast<std::size_t>(point);
        result.append(digits, 0, whole);
        result += '.';
        result.append(digits, whole);
    }
    return result;
}

std::string number_text(float value) {
    std::string text = format_single(value);
    // Drops one leading space if format_single wrote one; a minus sign stays.
    if (!text.empty() && text.front() == ' ') text.erase(0, 1);
    return text;
}

}  // namespace tarnek::planner
