// The exact power's cost per design, solving the design included: small and
// large groups, with and without range restriction, one- and two-sided,
// pooled and Welch.
#include <benchmark/benchmark.h>

#include <iterator>

#include "design/design.h"
#include "design/design_power.h"

namespace tarnek::design {
namespace {

const Design designs[] = {
    {0.3, 0.5, 0.0, 328, 328, 1.0, 1, 0.05, 2},
    {0.2, 0.6, 0.3, 6, 9, 0.3, 1, 0.05, 2},
    {0.3, 0.5, 0.4, 150, 50, 0.6, 1, 0.01, 2},
    {0.2, 0.3, 0.3, 2000, 2000, 0.9, 1, 0.05, 1},
    {0.1, 0.5, -0.5, 40, 80, 0.3, 1, 0.1, 2},
    {0.4, 0.6, -0.3, 500, 100, 1.0, 1, 0.01, 2},
    // The Welch test, with unequal sdy.
    {0, 0, 0, 150, 50, 1, 1, 0.05, 2, 1, 2, 1, 1, TestKind::welch},
    {0.2, 0.5, 0.3, 40, 20, 0.6, 1, 0.05, 2, 1, 1.8, 1, 1, TestKind::welch},
};

void exact_power(benchmark::State& state) {
    const Design& design = designs[static_cast<std::size_t>(state.range(0))];
    for (auto _ : state) {
        const DesignSolution solution = solve_design(design);
        benchmark::DoNotOptimize(design_power(*solution.solved));
    }
}
BENCHMARK(exact_power)
    ->DenseRange(0, static_cast<int>(std::size(designs)) - 1)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tarnek::design
