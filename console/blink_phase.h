// The blink phase of the page's blinking cells, one for every host that shows
// the page: counted in the host's frames (about 16 ms each), on while bit 3
// of the count is set, so a phase lasts eight frames.
#pragma once

#include <cstdint>

namespace tarnek {

constexpr bool blink_phase(std::uint32_t frame_counter) { return (frame_counter & 8u) != 0; }

}  // namespace tarnek
