// The floating-point environment of the thread that computes.
//
// TARNEK's results are bit-exact, so the program thread sets every control
// register itself instead of trusting whatever the process started with.
#pragma once

#include <cstdint>

namespace tarnek::platform {

// x87: every exception masked, 64-bit significand, round to nearest.
inline constexpr std::uint16_t program_x87_control_word = 0x037F;
// SSE: every exception masked, round to nearest, no flush-to-zero; this is
// also the platform default on both Linux and Windows.
inline constexpr std::uint32_t program_sse_control = 0x1F80;

// Sets both registers on the calling thread (where the processor has them).
void set_program_fp_environment();

// The calling thread's current registers; 0 where the processor has none.
std::uint16_t current_x87_control_word();
std::uint32_t current_sse_control();

}  // namespace tarnek::platform
