/*
 * Turns the texts of --n and --share1 into group sizes, one entry per pair. group_pair_count only
 * parses and multiplies the two counts; group_axis calls it first, then reads the values and
 * splits each total by each share. Both refuse with the first problem found.
 */
#include "planner/inputs/group_axis.h"

#include <string>

#include "planner/inputs/plan_settings.h"
#include "planner/inputs/typed_value.h"
#include "planner/inputs/value_set.h"

namespace tarnek::planner {

Checked<std::size_t> group_pair_count(std::string_view n_text, std::string_view share_text) {
    const Checked<ValueSet> totals = ValueSet::parse("--n", n_text);
    if (!totals.ok()) return totals.refusal();
    const Checked<ValueSet> shares = ValueSet::parse("--share1", share_text);
    if (!shares.ok()) return shares.refusal();
    // Each count is at most 10^7, so the product fits.
    const std::size_t pairs = totals.value().count() * shares.value().count();
    if (pairs > max_group_pairs)
        return Refusal{"--n and --share1 give " + std::to_string(pairs) +
                       " pairs of group sizes; at most " + std::to_string(max_group_pairs)};
    return pairs;
}

Checked<std::vector<GroupSizes>> group_axis(std::string_view n_text, std::string_view share_text) {
    // The limit is checked before any value is read, so too many pairs are refused without filling
    // memory.
    const Checked<std::size_t> pairs = group_pair_count(n_text, share_text);
    if (!pairs.ok()) return pairs.refusal();
    const Checked<std::vector<TypedValue>> totals = read_value_set("--n", n_text, read_total);
    if (!totals.ok()) return totals.refusal();
    std::vector<ExactDecimal> shares;
    // The callback keeps each exact share for the split, while the typed value it returns keeps
    // the text for the message below. It must run once per value and in order, so that shares[s]
    // and share_texts[s] are the same share.
    const Checked<std::vector<TypedValue>> share_texts = read_value_set(
        "--share1", share_text, [&shares](std::string_view label, std::string_view text) {
            const Checked<ExactDecimal> share = read_share(label, text);
            if (!share.ok()) return Checked<TypedValue>(share.refusal());
            shares.push_back(share.value());
            return read_typed(label, text);
        });
    if (!share_texts.ok()) return share_texts.refusal();

    std::vector<GroupSizes> groups;
    groups.reserve(pairs.value());
    // Totals 100 and 200 with shares .5 and .25 give (50, 50), (25, 75), (100, 100), (50, 150).
    for (const TypedValue& total : totals.value()) {
        const auto n = static_cast<std::int64_t>(total.value);
        for (std::size_t s = 0; s < shares.size(); ++s) {
            const std::optional<GroupSizes> split = split_total(shares[s], n);
            // One bad pair refuses the whole axis: N = 3 with share .5 gives n1 = 2 and n2 = 1.
            if (!split)
                return Refusal{"--n " + std::to_string(n) + " with --share1 " +
                               share_texts.value()[s].text +
                               " leaves a group below 2 (n1 = floor(S*N + 1/2), n2 = N - n1)"};
            groups.push_back(*split);
        }
    }
    return groups;
}

}  // namespace tarnek::planner
