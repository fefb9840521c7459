// Whether a whole line typed in line mode is an entry that numeric input
// would take as it stands.
//
// Numeric input checks an entry key by key and silently takes back every key
// that would make it unacceptable. Line mode hands it a whole line at once, so
// it first asks whether any key of the line would be taken back: only a line
// of which every start is acceptable arrives unchanged.
#pragma once

#include <string_view>

namespace tarnek {

bool entry_line_accepted(std::string_view line);

}  // namespace tarnek
