// The numeric entry check: whether the text typed so far at a numeric prompt
// may stand, and the single-precision value it stands for.
#pragma once

#include <string_view>

namespace tarnek {

struct EntryVerdict {
    bool acceptable = false;
    float value = 0.0f;  // meaningful only when acceptable
    friend bool operator==(const EntryVerdict&, const EntryVerdict&) = default;
};

// The entry is a byte string: every byte 0-255, NUL included, is one character.
EntryVerdict check_number_entry(std::string_view entry);

}  // namespace tarnek
