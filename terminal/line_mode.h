// Line mode: TARNEK as plain lines on standard output, answered line by line
// on standard input, with no escape sequence at all. For pipes, scripts and
// screen readers.
//
// The dialogue runs unchanged on the console runtime. A PageListener writes
// each row of the page as a line when the program ends it; at a prompt it
// writes the prompt, reads one line, and hands it to numeric input at once as
// the entry's keys (and Enter) when numeric input would take every key of it,
// or else reports it and asks again. The error dialog is a question answered
// y or n. At the final "Press any key" a line, or the end of the input, ends
// the program at once (status 0); the end of the input anywhere before it
// ends the program with status 2, and so does a line longer than
// longest_answer_line bytes. Lines read are written back with their control
// characters as \xHH.
#pragma once

#include <cstddef>

#include "host/core/process_start.h"
#include "terminal/exit_status.h"

namespace tarnek {

// Status of the process when the input ends before the program does: an
// input error.
inline constexpr int end_of_input_status = exit_status::input_error;

// An answer line may hold at most this many bytes (a line of /dev/zero would
// otherwise grow without bound).
inline constexpr std::size_t longest_answer_line = 4096;

// Starts the program threads and parks the calling thread; never returns. The records exist and the
// program is noted already.
[[noreturn]] void run_line_mode(ProgramRoutine program);

}  // namespace tarnek
