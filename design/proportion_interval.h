// The 95 % Wilson score interval of a proportion: the simulated power with
// the uncertainty that comes from a finite number of replications.
#pragma once

#include <cstdint>

namespace tarnek::design {

struct ProportionInterval {
    double estimate = 0.0;  // successes / trials
    double lower = 0.0;
    double upper = 0.0;
};

// For trials >= 1; both bounds lie in [0, 1].
ProportionInterval wilson_interval(std::uint64_t successes, std::uint64_t trials);

}  // namespace tarnek::design
