// The window's power model: the model's steps with the run control's guarded
// logarithm, which records error 5 for a correlation of -1 or less or above
// 1 and then uses a Fisher z of 0, and a hook told of every step, so that the
// dialogue checks for a pending error or a key after each one as a statement
// of its own. Runs on the program thread.
#pragma once

#include "estimator/model/power_model.h"
#include "estimator/model/power_steps.h"

namespace tarnek {

// The results of every step. The only side effect is the error 5 that the
// Fisher transform's guarded logarithm may record.
PowerEstimate estimate_power(const PowerInputs& inputs, StepHook after_step = ignore_step);

}  // namespace tarnek
