/*
 * Turns a text into a number under the console's entry check and then, reader by reader, narrows
 * the range it may lie in. The range readers start from read_typed, pass its refusal on unchanged
 * and return the same TypedValue, so text and number stay together. as_single works on a result
 * already read and can only reword its refusal. The refusals built here quote the offending text
 * through quote_text, which escapes control bytes.
 */
#include "planner/inputs/typed_value.h"

#include <cstdio>
#include <string>

#include "console/entry_check.h"

namespace tarnek::planner {

std::string quote_text(std::string_view text) {
    constexpr std::size_t most_shown = 80;  // characters between the quotes
    std::string shown;
    std::size_t used = 0;
    for (; used < text.size(); ++used) {
        const char c = text[used];
        const auto byte = static_cast<unsigned char>(c);
        // Starts as the plain character and is overwritten when an escape is needed; the longest,
        // such as \x0a, takes four characters and the ending zero.
        char piece[8] = {c, '\0'};
        if (c == '"' || c == '\\') {
            piece[0] = '\\';
            piece[1] = c;
            piece[2] = '\0';
        } else if (byte < 0x20 || byte >= 0x7f) {
            std::snprintf(piece, sizeof piece, "\\x%02x", byte);
        }
        const std::size_t length = std::char_traits<char>::length(piece);
        // Room is kept for the "..." that says the text goes on.
        const std::size_t room = used + 1 < text.size() ? most_shown - 3 : most_shown;
        // Stops before a whole piece, so an escape is never cut in half. Of 100 plain letters 77
        // are shown, which with "..." makes 80.
        if (shown.size() + length > room) break;
        shown.append(piece, length);
    }
    // The length counts the bytes given, not the escapes shown.
    if (used < text.size())
        return "\"" + shown + "...\" (" + std::to_string(text.size()) + " bytes)";
    return "\"" + shown + "\"";
}

Checked<TypedValue> read_typed(std::string_view label, std::string_view text) {
    // The window's prompt takes an empty answer as 0; a file or an option
    // left empty is a slip, not a zero.
    if (text.empty())
        return Refusal{std::string(label) + " " + quote_text(text) +
                       ": no value (the text is empty)"};
    const EntryVerdict verdict = check_number_entry(text);
    if (!verdict.acceptable)
        return Refusal{std::string(label) + " " + quote_text(text) +
                       ": not a number that TARNEK's prompt accepts"};
    // The number comes from the check itself, not from a second conversion that could round
    // differently.
    return TypedValue{std::string(text), verdict.value};
}

Checked<TypedValue> as_single(std::string_view label, std::string_view text,
                              Checked<TypedValue> typed) {
    // A comma or colon matters only after a refusal; a text without either keeps the refusal it
    // had.
    if (!typed.ok() && text.find_first_of(",:") != std::string_view::npos)
        return Refusal{std::string(label) + " " + quote_text(text) +
                       ": a list: use table (or --from)"};
    return typed;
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
    // True for zero, negatives and NaN alike.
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
    // An exact comparison works because 1 and 2 are exact in single precision; 1.5 is refused.
    if (sided != 1.0f && sided != 2.0f)
        return Refusal{std::string(label) + " " + quote_text(text) + ": the test is 1- or 2-sided"};
    return typed;
}

}  // namespace tarnek::planner
