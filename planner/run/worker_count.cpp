#include "planner/run/worker_count.h"

#include <algorithm>

#include "platform/standard_streams.h"

namespace tarnek::planner {

unsigned worker_count(unsigned wanted) {
    // More threads than this only add switching; a typo must not start thousands.
    constexpr unsigned most_threads = 256;
    return std::min(wanted > 0 ? wanted : platform::usable_processors(), most_threads);
}

}  // namespace tarnek::planner
