// The pure power model's cost per estimate, the unit of the planner's tables
// and sample size searches: one call on the worked example, and a sweep over
// N that varies the inputs from call to call as a table does.
#include <benchmark/benchmark.h>

#include "estimator/model/power_model.h"

namespace tarnek {
namespace {

void estimate_worked_example(benchmark::State& state) {
    PowerInputs inputs{0.3f, 0.1f, 0.2f, 60.0f, 60.0f, 1.0f, 1.0f};
    for (auto _ : state) {
        benchmark::DoNotOptimize(inputs);
        const PowerEstimate estimate = estimate_checked_power(inputs);
        benchmark::DoNotOptimize(estimate);
    }
}
BENCHMARK(estimate_worked_example);

void estimate_sweep_over_n(benchmark::State& state) {
    float n = 2.0f;
    for (auto _ : state) {
        n = n < 10'000.0f ? n + 1.0f : 2.0f;
        const PowerEstimate estimate =
            estimate_checked_power({0.3f, 0.5f, 0.1f, n, n + 1.0f, 0.8f, 1.0f});
        benchmark::DoNotOptimize(estimate);
    }
}
BENCHMARK(estimate_sweep_over_n);

}  // namespace
}  // namespace tarnek
