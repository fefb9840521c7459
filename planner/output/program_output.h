// The program's two streams, written as they are: no locale, no translation.
// A failed write to standard output is kept, so that the run can stop early
// and end with a message and a failure status instead of losing data
// silently; a failed write to standard error has nowhere to be reported.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tarnek::planner {

// False once any write to standard output has failed.
bool write_out(std::string_view text);
void write_err(std::string_view text);

bool output_failed();

// Hands what is buffered to the system now (a row a person is waiting for);
// false once standard output has failed.
bool flush_out();

// Flushes standard output; the message (naming "standard output" and the
// system's reason) when this or any earlier write failed.
std::optional<std::string> finish_output();

}  // namespace tarnek::planner
