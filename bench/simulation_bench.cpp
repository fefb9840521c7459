// The Monte Carlo engine's cost: 10,000 replications of the two-group design
// at N = 656 (328 per group), without and with range restriction (u = 0.6),
// on one and on two threads; and with asymmetric windows, by both tests.
// bench/simulation_vs_numpy.sh sets the same design beside a vectorised NumPy version.
#include <benchmark/benchmark.h>

#include "design/simulation.h"

namespace tarnek::design {
namespace {

void simulate_656(benchmark::State& state) {
    const double u = static_cast<double>(state.range(0)) / 100.0;
    const auto threads = static_cast<unsigned>(state.range(1));
    const SimulationPlan plan =
        make_simulation_plan(*solve_design({0.3, 0.5, 0.0, 328, 328, u, 1.0, 0.05, 2}).solved);
    std::uint64_t seed = 1;
    for (auto _ : state) {
        const SimulationCounts counts = run_simulation(plan, seed++, 10'000, threads);
        benchmark::DoNotOptimize(counts.rejections);
    }
}
// Arguments: 100 u, threads.
BENCHMARK(simulate_656)
    ->ArgNames({"u100", "threads"})
    ->Args({100, 1})
    ->Args({100, 2})
    ->Args({60, 1})
    ->Args({60, 2})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The same N with groups that differ in X (rxz .3) under restriction (u .6),
// whose windows are asymmetric, by the pooled and by the Welch test.
void simulate_656_asymmetric(benchmark::State& state) {
    Design design{0.3, 0.5, 0.3, 328, 328, 0.6, 1.0, 0.05, 2};
    design.test = state.range(0) == 0 ? TestKind::pooled : TestKind::welch;
    const SimulationPlan plan = make_simulation_plan(*solve_design(design).solved);
    std::uint64_t seed = 1;
    for (auto _ : state) {
        const SimulationCounts counts = run_simulation(plan, seed++, 10'000, 1);
        benchmark::DoNotOptimize(counts.rejections);
    }
}
BENCHMARK(simulate_656_asymmetric)
    ->ArgNames({"welch"})
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace tarnek::design
