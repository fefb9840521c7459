// The end of the program: "Press any key to continue" on row 25, a fresh key,
// then the hand-over to the supervisor, which ends the process.
#pragma once

namespace tarnek {

[[noreturn]] void end_program();

}  // namespace tarnek
