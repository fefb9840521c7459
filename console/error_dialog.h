// The Yes/No dialog that reports a pending runtime error.
#pragma once

#include <string>
#include <string_view>

namespace tarnek {

// Remembers the first command-line argument; the dialog names the program by
// it. Called once by the host before the program thread starts.
void note_program_path(std::string_view first_argument);

// The part of a path after its last slash or backslash.
std::string program_name_from_path(std::string_view path);

// Shows the dialog for pending_error at error_line. Yes clears the error and
// returns; No sets end_requested and parks the program thread.
void show_error_dialog();

}  // namespace tarnek
