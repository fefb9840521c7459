// Text for dialogs that take UTF-8: the program name in a caption is whatever
// bytes the process was started with, and a box given ill-formed UTF-8 may
// never appear.
#pragma once

#include <string>
#include <string_view>

namespace tarnek::platform {

// `bytes` with every ill-formed UTF-8 sequence replaced by U+FFFD, one
// replacement for each maximal subpart, the practice the Unicode Standard
// recommends; well-formed text comes back unchanged.
std::string valid_utf8(std::string_view bytes);

}  // namespace tarnek::platform
