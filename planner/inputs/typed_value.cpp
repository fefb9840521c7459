#include "planner/inputs/typed_value.h"

#include <cstdio>

#include "console/entry_check.h"

namespace tarnek::planner {

std::string quote_text(std::string_view text) {
    std::string result = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            result += '\\';
            result += c;
        } else if (byte < 0x20 || byte == 0x7f) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02x", byte);
            result += escape;
        } else {
            result += c;
        }
    }
    return result + "\"";
}

Checked<TypedValue> read_typed(std::string_view label, std::string_view text) {
    const EntryVerdict verdict = check_number_entry(text);
    if (!verdict.acceptable)
        return Refusal{std::string(label) + " " + quote_text(text) +
                       ": not a number that TARNEK's prompt accepts"};
    return TypedValue{std::string(text), verdict.value};
}

Checked<TypedValue> read_correlation(std::string_view label, std::string_view text) {
    Checked<TypedValue> typed = read_typed(label, text);
    if (!typed.ok()) return typed;
    // Written so that NaN would be refused too, though no entry gives one.
    const float r = typed.value().value;
    if (!(r > -1.0f && r <= 1.0f))
        return Refusal{std::string(label) + " " + quote_text(text) +
                       ": a correlation must be above -1 and at most 1"};
    return typed;
}

Checked<TypedValue> read_level(std::string_view label, std::string_view text) {
    Checked<TypedValue> typed = read_typed(label, text);
    if (!typed.ok()) return typed;
    const float alpha = typed.value().value;
    if (!(alpha > 0.0f && alpha < 1.0f))
        return Refusal{std::string(label) + " " + quote_text(text) +
                       ": a level must be above 0 and below 1"};
    return typed;
}

Checked<TypedValue> read_positive(std::string_view label, std::string_view text) {
    Checked<TypedValue> typed = read_typed(label, text);
    if (!typed.ok()) return typed;
    if (!(typed.value().value > 0.0f))
        return Refusal{std::string(label) + " " + quote_text(text) + ": an SD must be above 0"};
    return typed;
}

Checked<TypedValue> read_reliability(std::string_view label, std::string_view text) {
    Checked<TypedValue> typed = read_typed(label, text);
    if (!typed.ok()) return typed;
    const float reliability = typed.value().value;
    if (!(reliability > 0.0f && reliability <= 1.0f))
        return Refusal{std::string(label) + " " + quote_text(text) +
                       ": a reliability must be above 0 and at most 1"};
    return typed;
}

Checked<TypedValue> read_sides(std::string_view label, std::string_view text) {
    Checked<TypedValue> typed = read_typed(label, text);
    if (!typed.ok()) return typed;
    const float sided = typed.value().value;
    if (sided != 1.0f && sided != 2.0f)
        return Refusal{std::string(label) + " " + quote_text(text) + ": the test is 1- or 2-sided"};
    return typed;
}

}  // namespace tarnek::planner
