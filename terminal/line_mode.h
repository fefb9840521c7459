// Line mode: TARNEK as plain lines on standard output, answered line by line
// on standard input, with no escape sequence at all. For pipes, scripts and
// screen readers.
//
// The dialogue runs unchanged on the console runtime. A PageListener writes
// each row of the page as a line when the program ends it; at a prompt it
// writes the prompt, reads one line, and feeds it as keys (and Enter) into the
// KeyBuffer when numeric input would take every key of it, or else reports it
// and asks again. The error dialog is a question answered y or n. The end of
// the input ends the program with status 2.
#pragma once

#include "host/core/process_start.h"

namespace tarnek {

// Status of the process when the input ends before the program does.
inline constexpr int end_of_input_status = 2;

// Starts the program threads and feeds keys on the calling thread; never
// returns. The records exist and the program is noted already.
[[noreturn]] void run_line_mode(ProgramRoutine program);

}  // namespace tarnek
