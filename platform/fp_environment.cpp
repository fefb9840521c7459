#include "platform/fp_environment.h"

#include <cfenv>

namespace tarnek::platform {

#if defined(__x86_64__) || defined(__i386__)

void set_program_fp_environment() {
    const std::uint16_t x87 = program_x87_control_word;
    const std::uint32_t sse = program_sse_control;
    asm volatile("fldcw %0" : : "m"(x87));
    asm volatile("ldmxcsr %0" : : "m"(sse));
}

std::uint16_t current_x87_control_word() {
    std::uint16_t x87 = 0;
    asm volatile("fnstcw %0" : "=m"(x87));
    return x87;
}

std::uint32_t current_sse_control() {
    std::uint32_t sse = 0;
    asm volatile("stmxcsr %0" : "=m"(sse));
    return sse;
}

#else

// Other processors: the C library's environment with every exception masked
// (its default) and rounding to nearest is all there is to set.
void set_program_fp_environment() { std::fesetround(FE_TONEAREST); }

std::uint16_t current_x87_control_word() { return 0; }
std::uint32_t current_sse_control() { return 0; }

#endif

}  // namespace tarnek::platform
