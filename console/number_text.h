// Number text: the exact text of a single-precision value, as the result
// lines show it (sign character, at most seven significant digits, plain or
// exponent form).
#pragma once

#include <string>

namespace tarnek {

std::string format_single(float value);

}  // namespace tarnek
