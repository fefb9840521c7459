// The model at many group sizes for otherwise fixed inputs, as the sample
// size search asks it: the steps that read no group size run once, and each
// size runs only the steps that lead to the bound asked for. The bits are
// estimate_checked_power's: every step is the same function of the same
// values; only steps that do not depend on each other change their order.
#pragma once

#include "estimator/model/power_steps.h"

namespace tarnek {

class SizeSweep {
public:
    explicit SizeSweep(const PowerInputs& inputs);

    // The estimate's power, or its interval's lower bound, at these sizes.
    float power(float n_group1, float n_group2) const;
    float lower(float n_group1, float n_group2) const;

private:
    // The fixed parts with the group sizes' steps run at these sizes.
    PowerWork at_size(float n_group1, float n_group2) const;
    PowerWork fixed_;
};

}  // namespace tarnek
