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
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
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
                if (std::isnan(*value))
                    out += "NA";
                else if (std::isinf(*value))
                    out += *value > 0 ? "Inf" : "-Inf";
                else
                    append_shortest(out, *value);
            } else if (const std::int64_t* whole = std::get_if<std::int64_t>(&row[i])) {
                append_integer(out, *whole);
            } else {
                out += std::get<std::string_view>(row[i]);
            }
        }
        out += '\n';
    }

    std::string end(std::size_t) const override { return {}; }

private:
    std::vector<std::string_view> columns_;
};

class JsonFormat final : public RowFormat {
public:
    explicit JsonFormat(std::vector<std::string_view> columns) : columns_(std::move(columns)) {}

    std::string begin() const override { return "["; }

    void append_row(std::string& out, std::span<const Cell> row) const override {
        out += ",\n{";
        for (std::size_t i = 0; i < row.size(); ++i) {
            if (i > 0) out += ',';
            out += '"';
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
                out += '"';
                out += std::get<std::string_view>(row[i]);  // plain words, nothing to escape
                out += '"';
            }
        }
        out += '}';
    }

    std::string end(std::size_t row_count) const override {
        return row_count == 0 ? "]\n" : "\n]\n";
    }

    std::size_t leading_separator() const override { return 1; }

private:
    std::vector<std::string_view> columns_;
};

void append_cell_text(std::string& out, const Cell& cell) {
    if (const float* value = std::get_if<float>(&cell)) {
        out += number_text(*value);
    } else if (const std::int64_t* whole = std::get_if<std::int64_t>(&cell)) {
        append_integer(out, *whole);
    } else {
        out += std::get<std::string_view>(cell);
    }
}

class MarkdownFormat final : public RowFormat {
public:
    explicit MarkdownFormat(std::vector<std::string_view> columns) : columns_(std::move(columns)) {}

    std::string begin() const override {
        std::string header = "|";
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
            append_cell_text(out, cell);
            out += " |";
        }
        out += '\n';
    }

    std::string end(std::size_t) const override { return {}; }

private:
    std::vector<std::string_view> columns_;
};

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
            append_cell_text(out, row[i]);
            if (i + 1 < row.size()) pad_to(out, start, width(i));
        }
        out += '\n';
    }

    std::string end(std::size_t) const override { return {}; }

private:
    std::size_t width(std::size_t i) const {
        return std::max(text_column_width, columns_[i].size() + 1);
    }
    std::vector<std::string_view> columns_;
};

}  // namespace

std::string RowFormat::end(std::size_t) const { return {}; }

Checked<OutputFormat> read_output_format(std::string_view name) {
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
    return std::make_unique<TextFormat>(std::move(columns));
}

void append_shortest(std::string& out, float value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

std::string number_text(float value) {
    std::string text = format_single(value);
    if (!text.empty() && text.front() == ' ') text.erase(0, 1);
    return text;
}

}  // namespace tarnek::planner
