// Prints what the simulation computes for a fixed set of designs and seeds:
// the critical value and truncation point to the bit, the first normal
// variates of a stream, and the counts. Run on two platforms (the Linux build
// and the Windows build under Wine, tools/compare_simulation_windows.sh), the
// outputs must be the same text.
#include <bit>
#include <cstdio>

#include "design/normal_variate.h"
#include "design/simulation.h"

namespace {

// A double's bits in hexadecimal: the same text from every C library.
unsigned long long bits(double value) { return std::bit_cast<unsigned long long>(value); }

}  // namespace

int main() {
    using namespace tarnek::design;
    struct Case {
        Design design;
        std::uint64_t seed;
        std::uint64_t reps;
    };
    const Case cases[] = {
        {{0.3, 0.5, 0.0, 328, 328, 1.0, 1.0, 0.05, 2}, 1, 2000},
        {{0.0, 0.5, 0.0, 57, 57, 1.0, 1.0, 0.05, 2}, 2, 4000},
        {{0.2, 0.4, 0.3, 150, 50, 0.6, 1.0, 0.05, 2}, 3, 4000},
        {{-0.3, 0.1, -0.5, 20, 35, 0.25, 2.0, 0.01, 2}, 0x10000000003ULL, 4000},
        {{0.5, 0.5, 0.7, 6, 9, 0.95, 1.0, 0.1, 2}, 123456789, 20000},
        {{0.1, 0.3, 0.2, 1000, 3000, 0.8, 1.0, 0.05, 2}, 42, 200},
        {{0.1, 0.4, 0.0, 100, 60, 0.3, 1.0, 0.05, 1}, 5, 4000},
        {{0.4, 0.1, 0.8, 80, 40, 0.3, 1.0, 0.1, 1}, 6, 4000},
        {{0.2, 0.5, -0.6, 40, 120, 0.6, 1.5, 0.05, 2}, 7, 4000},
        {{0.0, 0.0, 0.0, 150, 50, 1.0, 1.0, 0.05, 2, 1.0, 2.0, 1, 1, TestKind::welch}, 8, 4000},
        {{0.2, 0.5, 0.3, 7, 12, 0.6, 1.0, 0.1, 1, 1.5, 0.8, 0.8, 0.9, TestKind::welch}, 9, 4000},
        {{0.3, 0.5, 0.2, 60, 30, 0.9, 1.0, 0.05, 2, 2.0, 1.0, 0.7, 1, TestKind::pooled}, 10, 4000},
    };
    const ZigguratTables& tables = ziggurat_tables();
    Xoshiro256 random = replication_stream(99, 7);
    std::printf("normals");
    for (int i = 0; i < 8; ++i) std::printf(" %016llx", bits(standard_normal(random, tables)));
    std::printf("\n");
    for (const Case& c : cases) {
        const DesignSolution solution = solve_design(c.design);
        if (!solution.solved) return 1;
        const SolvedDesign& solved = *solution.solved;
        const SimulationPlan plan = make_simulation_plan(solved);
        const SimulationCounts counts = run_simulation(plan, c.seed, c.reps, 4);
        std::printf(
            "t %016llx c %016llx sd %016llx mean2 %016llx windows %016llx %016llx "
            "%016llx %016llx draws %d %d rejections %llu of %llu\n",
            bits(plan.t_critical), bits(solved.truncation), bits(solved.sd_within),
            bits(solved.group[1].mean), bits(plan.group[0].low), bits(plan.group[0].high),
            bits(plan.group[1].low), bits(plan.group[1].high), static_cast<int>(plan.group[0].draw),
            static_cast<int>(plan.group[1].draw),
            static_cast<unsigned long long>(counts.rejections),
            static_cast<unsigned long long>(counts.replications));
    }
    // The critical value alone over a range of sizes and levels.
    for (const double alpha : {0.1, 0.05, 0.01, 0.001}) {
        for (const double n1 : {2.0, 3.0, 5.0, 10.0, 25.0, 60.0, 100.0, 328.0, 1000.0, 1e4, 1e6}) {
            const SimulationPlan plan = make_simulation_plan(
                *solve_design({0.1, 0.2, 0.0, n1, 3.0, 1.0, 1.0, alpha, 2}).solved);
            std::printf("t n %.0f alpha %g: %016llx\n", n1 + 3.0, alpha, bits(plan.t_critical));
        }
    }
    return 0;
}
