// libFuzzer target for the value sets of table and curve ("a,b,c",
// "from:to:step"): any text must be parsed and counted without a crash,
// undefined behaviour or a count it does not keep. A set that is taken
// yields exactly its count of values (read only when few, so that a huge
// range is counted, never built), each a text the prompt's entry check
// accepts with the value it gives.
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "console/entry_check.h"
#include "planner/inputs/value_set.h"

namespace {

constexpr std::size_t most_values = 100'000;  // the set's own cap, kept small
constexpr std::size_t most_read = 4096;

[[noreturn]] void finding(const char* what, std::size_t a, std::size_t b) {
    std::fprintf(stderr, "%s: %zu against %zu\n", what, a, b);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tarnek::planner;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const Checked<ValueSet> set = ValueSet::parse("--r1", text, most_values);
    if (!set.ok()) return 0;
    const std::size_t count = set.value().count();
    if (count == 0 || count > most_values) finding("count out of bounds", count, most_values);
    if (count > most_read) return 0;
    std::size_t taken = 0;
    const Checked<bool> read = set.value().visit(read_typed, [&](TypedValue&& value) {
        ++taken;
        const tarnek::EntryVerdict verdict = tarnek::check_number_entry(value.text);
        if (!verdict.acceptable) finding("value text refused by the entry check", taken, count);
        if (std::bit_cast<std::uint32_t>(verdict.value) !=
            std::bit_cast<std::uint32_t>(value.value))
            finding("value differs from its text's", taken, count);
    });
    if (read.ok() && taken != count) finding("values read against the count", taken, count);
    return 0;
}
