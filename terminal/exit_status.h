// The exit statuses of tarnek-term: the one scheme it shares with tarnek-plan,
// listed in both man pages and the README.
#pragma once

namespace tarnek::exit_status {

inline constexpr int done = 0;           // the program ran to its end
inline constexpr int failed = 1;         // the run failed (a thread, a write)
inline constexpr int input_error = 2;    // a usage or input error
inline constexpr int interrupted = 130;  // ended by Ctrl+C (128 + SIGINT, as shells report it)

}  // namespace tarnek::exit_status
