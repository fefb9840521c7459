// The exact power beside the simulation of the same design, as a markdown
// table: design, exact power, simulated power, difference, standard error.
// tools/validate_design_power.sh runs it at 10^6 replications per design.
//
// Usage: design_validation [replications [threads [seed]]]
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "design/design.h"
#include "design/design_power.h"
#include "design/simulation.h"

namespace {

using tarnek::design::Design;
using tarnek::design::TestKind;

// Equal and unequal groups from 6 + 9 to 2000 + 2000, rxz of both signs,
// u = .3, .6, .9 and 1, alpha .01, .05 and .1, one- and two-sided, one
// design without moderation; then unequal error variances, the Welch test
// and unreliable measures.
const Design designs[] = {
    {0.2, 0.6, 0.3, 6, 9, 0.3, 1, 0.05, 2},
    {0.2, 0.6, 0.3, 6, 9, 1.0, 1, 0.1, 1},
    {0.1, 0.7, 0.5, 10, 10, 0.6, 1, 0.05, 2},
    {0.1, 0.7, 0.5, 10, 10, 0.9, 1, 0.01, 1},
    {0.3, 0.5, 0.0, 328, 328, 1.0, 1, 0.05, 2},
    {0.3, 0.5, 0.4, 150, 50, 0.6, 1, 0.01, 2},
    {0.2, 0.4, 0.3, 150, 50, 0.6, 1, 0.05, 1},
    {0.1, 0.5, -0.5, 40, 80, 0.3, 1, 0.1, 2},
    {0.5, 0.0, 0.6, 30, 30, 1.8, 2, 0.05, 1},
    {0.3, -0.3, 0.5, 30, 60, 0.6, 1, 0.05, 2},
    {0.2, 0.3, 0.3, 2000, 2000, 0.9, 1, 0.05, 1},
    {0.25, 0.35, 0.2, 2000, 2000, 0.3, 1, 0.01, 2},
    {0.0, 0.5, 0.7, 20, 60, 0.3, 1, 0.1, 1},
    {0.4, 0.6, -0.3, 500, 100, 1.0, 1, 0.01, 2},
    {0.3, 0.3, 0.4, 100, 100, 0.6, 1, 0.05, 2},
    {0.6, 0.2, 0.8, 25, 25, 0.6, 1, 0.1, 2},
    // Unequal error variances (sdy), the Welch test, reliability.
    {0, 0, 0, 150, 50, 1, 1, 0.05, 2, 1, 2},
    {0, 0, 0, 150, 50, 1, 1, 0.05, 2, 1, 2, 1, 1, TestKind::welch},
    {0, 0, 0, 150, 50, 1, 1, 0.05, 2, 2, 1},
    {0.3, 0.5, 0, 328, 328, 1, 1, 0.05, 2, 1, 1, 0.8, 0.8},
    {0.2, 0.5, 0.3, 40, 20, 0.6, 1, 0.05, 2, 1, 1.8, 1, 1, TestKind::welch},
    {0.5, 0.2, -0.4, 8, 12, 0.9, 1, 0.1, 1, 0.6, 1.5, 0.9, 0.8, TestKind::welch},
    {0.3, 0.4, 0.2, 30, 90, 0.3, 1, 0.01, 2, 2, 0.5, 0.7, 0.9, TestKind::pooled},
};

std::string text(double x) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", x);
    return buffer;
}

// The inputs of the later rows that the earlier ones leave at their defaults.
std::string extras(const Design& d) {
    std::string extra;
    if (d.sdy1 != 1.0 || d.sdy2 != 1.0) extra += ", sdy " + text(d.sdy1) + "/" + text(d.sdy2);
    if (d.rel_x != 1.0 || d.rel_y != 1.0) extra += ", rel " + text(d.rel_x) + "/" + text(d.rel_y);
    if (d.test == TestKind::welch) extra += ", Welch";
    return extra;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace tarnek::design;
    const std::uint64_t reps = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1'000'000;
    const unsigned threads = argc > 2 ? static_cast<unsigned>(std::atoi(argv[2])) : 4;
    const std::uint64_t seed = argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 1;
    std::printf("| design | exact power | simulated (%llu) | difference | SE |\n",
                static_cast<unsigned long long>(reps));
    std::printf("|---|---|---|---|---|\n");
    int outside = 0;
    for (const Design& d : designs) {
        const DesignSolution solution = solve_design(d);
        if (!solution.solved) {
            std::printf("| error: %s | | | | |\n", solution.error.c_str());
            ++outside;
            continue;
        }
        const double exact = design_power(*solution.solved);
        const SimulationCounts counts =
            run_simulation(make_simulation_plan(*solution.solved), seed, reps, threads);
        const double simulated =
            static_cast<double>(counts.rejections) / static_cast<double>(counts.replications);
        const double se = std::sqrt(exact * (1.0 - exact) / static_cast<double>(reps));
        if (std::fabs(simulated - exact) > 4.0 * se) ++outside;
        const std::string name = "r " + text(d.r1) + "/" + text(d.r2) + ", rxz " + text(d.rxz) +
                                 ", n " + text(d.n1) + "+" + text(d.n2) + ", u " +
                                 text(d.sd_sample / d.sd_population) + ", alpha " + text(d.alpha) +
                                 (d.sided == 1 ? ", one-sided" : ", two-sided") + extras(d);
        std::printf("| %s | %.5f | %.5f | %+.5f | %.5f |\n", name.c_str(), exact, simulated,
                    simulated - exact, se);
        std::fflush(stdout);
    }
    return outside == 0 ? 0 : 1;
}
