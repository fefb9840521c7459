#include "planner/inputs/group_axis.h"

#include <string>

#include "planner/inputs/plan_settings.h"
#include "planner/inputs/typed_value.h"
#include "planner/inputs/value_set.h"

namespace tarnek::planner {

Checked<std::vector<GroupSizes>> group_axis(std::string_view n_text, std::string_view share_text) {
    const Checked<std::vector<TypedValue>> totals = read_value_set("--n", n_text, read_total);
    if (!totals.ok()) return totals.refusal();
    std::vector<ExactDecimal> shares;
    const Checked<std::vector<TypedValue>> share_texts = read_value_set(
        "--share1", share_text, [&shares](std::string_view label, std::string_view text) {
            const Checked<ExactDecimal> share = read_share(label, text);
            if (!share.ok()) return Checked<TypedValue>(share.refusal());
            shares.push_back(share.value());
            return read_typed(label, text);
        });
    if (!share_texts.ok()) return share_texts.refusal();

    std::vector<GroupSizes> groups;
    for (const TypedValue& total : totals.value()) {
        const auto n = static_cast<std::int64_t>(total.value);
        for (std::size_t s = 0; s < shares.size(); ++s) {
            const std::optional<GroupSizes> split = split_total(shares[s], n);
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
