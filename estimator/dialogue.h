// TARNEK's own routine: the opening screen, the seven prompts, the estimate
// and its interval, and the end of the program.
#pragma once

namespace tarnek {

// Runs on the program thread; never returns (it ends parked in end_program).
[[noreturn]] void run_dialogue();

}  // namespace tarnek
