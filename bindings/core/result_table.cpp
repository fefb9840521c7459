#include "bindings/core/result_table.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "bindings/core/typed_argument.h"

namespace tarnek::bindings {
namespace {

// The kind of each column that is not a single. A column the planner adds
// that is not listed here is a number column, or a text column once its
// first word arrives.
struct KnownColumn {
    std::string_view name;
    ColumnKind kind;
};
constexpr auto known_columns = std::to_array<KnownColumn>({
    {"n", ColumnKind::whole},
    {"reps", ColumnKind::whole},
    {"seed", ColumnKind::whole},
    {"by", ColumnKind::text},
    {"model_note", ColumnKind::text},
    {"design_note", ColumnKind::text},
    {"monotone", ColumnKind::yes_no},
});

ColumnKind kind_of(std::string_view name) {
    for (const KnownColumn& known : known_columns)
        if (known.name == name) return known.kind;
    return is_word_input(name) ? ColumnKind::text : ColumnKind::number;
}

// Turns a number column into a text column when a word arrives for it, the
// numbers so far written as the planner's CSV writes them.
void become_text(ResultColumn& column) {
    column.kind = ColumnKind::text;
    for (const double number : column.numbers) {
        std::string text;
        if (!std::isnan(number)) planner::append_shortest(text, static_cast<float>(number));
        column.texts.push_back(std::move(text));
        column.present.push_back(!std::isnan(number));
    }
    column.numbers.clear();
}

void add_missing(ResultColumn& column) {
    switch (column.kind) {
        case ColumnKind::number:
            column.numbers.push_back(std::numeric_limits<double>::quiet_NaN());
            return;
        case ColumnKind::whole:
            column.wholes.push_back(0);
            break;
        case ColumnKind::text:
            column.texts.emplace_back();
            break;
        case ColumnKind::yes_no:
            column.flags.push_back(0);
            break;
    }
    column.present.push_back(false);
}

void add_cell(ResultColumn& column, const planner::Cell& cell) {
    if (const float* value = std::get_if<float>(&cell)) {
        if (std::isnan(*value) && column.kind != ColumnKind::number) {
            add_missing(column);
        } else if (column.kind == ColumnKind::whole) {
            // A whole number written as a single (never so in the planner today).
            column.wholes.push_back(static_cast<std::int64_t>(*value));
            column.present.push_back(true);
        } else {
            column.numbers.push_back(static_cast<double>(*value));
        }
    } else if (const std::int64_t* whole = std::get_if<std::int64_t>(&cell)) {
        if (column.kind == ColumnKind::number) {
            column.numbers.push_back(static_cast<double>(*whole));
        } else {
            column.wholes.push_back(*whole);
            column.present.push_back(true);
        }
    } else {
        const std::string_view word = std::get<std::string_view>(cell);
        if (column.kind == ColumnKind::number) become_text(column);
        if (column.kind == ColumnKind::yes_no) {
            column.flags.push_back(word == "yes" ? 1 : 0);
        } else {
            column.texts.emplace_back(word);
        }
        column.present.push_back(true);
    }
}

}  // namespace

ResultTable::ResultTable(std::span<const std::string_view> names) {
    columns_.reserve(names.size());
    for (const std::string_view name : names) {
        ResultColumn column;
        column.name = std::string(name);
        column.kind = kind_of(name);
        columns_.push_back(std::move(column));
    }
}

void ResultTable::add_row(std::span<const planner::Cell> cells) {
    for (std::size_t c = 0; c < columns_.size(); ++c) {
        if (c < cells.size())
            add_cell(columns_[c], cells[c]);
        else
            add_missing(columns_[c]);
    }
    ++rows_;
}

}  // namespace tarnek::bindings
