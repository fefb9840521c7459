/*
 * Reads simulation settings with from_chars instead of the prompt's entry check, so they are not
 * rounded to single precision. read_replications and read_seed share read_whole and differ in
 * their limits; read_alpha applies the same whole-text rule to a fraction. A seed without a text
 * is drawn from random_device.
 */
#include "planner/inputs/simulation_settings.h"

#include <charconv>
#include <limits>
#include <random>

#include "planner/inputs/typed_value.h"

namespace tarnek::planner {
namespace {

Checked<std::uint64_t> read_whole(std::string_view label, const std::string& text,
                                  std::uint64_t least, std::uint64_t most) {
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // `end` must reach the end of the text: "1e6" stops at the e and is refused, as are a sign, a
    // blank and a number past 64 bits.
    if (error != std::errc() || end != text.data() + text.size() || value < least || value > most) {
        return Refusal{std::string(label) + " " + quote_text(text) + ": a whole number from " +
                       std::to_string(least) + " to " + std::to_string(most)};
    }
    return value;
}

}  // namespace

Checked<std::uint64_t> read_replications(std::string_view label, const std::string& text) {
    return read_whole(label, text, 1, 1'000'000'000'000);
}

Checked<std::uint64_t> read_seed(std::string_view label, const std::optional<std::string>& text) {
    if (text) return read_whole(label, *text, 0, std::numeric_limits<std::int64_t>::max());
    // Short enough to type back in.
    return std::uint64_t{std::random_device{}() % 1'000'000'000};
}

Checked<double> read_alpha(std::string_view label, const std::string& text) {
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars can read "nan" and "inf"; the range test turns both away.
    if (error != std::errc() || end != text.data() + text.size() || !(value > 0.0 && value < 1.0))
        return Refusal{std::string(label) + " " + quote_text(text) +
                       ": a level above 0 and below 1"};
    return value;
}

}  // namespace tarnek::planner
