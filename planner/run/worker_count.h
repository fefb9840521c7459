// How many worker threads a run uses. Apart from the ordered run so that
// code that only needs the count (the R and Python bindings) does not take
// the program's output streams with it.
#pragma once

namespace tarnek::planner {

// The worker threads for --threads T: T, or with 0 every processor this
// process may use; at most 256.
unsigned worker_count(unsigned wanted);

}  // namespace tarnek::planner
