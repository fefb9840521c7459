// The statement check: run after a statement only when check_requested is set.
// It holds the program while paused, parks it on a stop request and reports a
// pending error in the error dialog.
#pragma once

#include <cstdint>

namespace tarnek {

void check_statement(std::uint32_t line);

}  // namespace tarnek
