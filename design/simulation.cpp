#include "design/simulation.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <functional>
#include <limits>
#include <thread>
#include <vector>

#include <boost/math/distributions/students_t.hpp>

#include "design/truncation.h"

namespace tarnek::design {
namespace {

// Larger groups would take days per replication; the limit keeps N exact in
// a double and in 64-bit counts.
constexpr double largest_group = 1.0e9;

// Seven significant digits, as many as the planner's single-precision inputs
// carry, and the same in every locale.
std::string number_text(double value) {
    char text[32];
    const auto result =
        std::to_chars(text, text + sizeof text, value, std::chars_format::general, 7);
    return std::string(text, result.ptr);
}

std::optional<std::string> correlation_error(const char* name, double r) {
    if (r > -1.0 && r < 1.0) return std::nullopt;
    return std::string(name) + " = " + number_text(r) +
           ": a correlation must lie strictly between -1 and 1";
}

std::optional<std::string> size_error(const char* name, double n) {
    if (n >= 2.0 && n <= largest_group && n == std::floor(n)) return std::nullopt;
    return std::string(name) + " = " + number_text(n) +
           ": a group size must be a whole number from 2 to 1000000000";
}

// Computed in long double (Boost's default for double) and rounded once:
// the last bits of the C libraries' long double functions differ between
// platforms, but rarely enough to change the rounded double.
double t_quantile_upper(double degrees_of_freedom, double tail) {
    const boost::math::students_t_distribution<double> t(degrees_of_freedom);
    return boost::math::quantile(boost::math::complement(t, tail));
}

// Replications per block that a worker claims at a time: about 65536 cases,
// so that a stop request is honoured quickly and claiming costs nothing.
std::uint64_t block_size(const SimulationPlan& plan) {
    const std::int64_t n_total = plan.n_group1 + plan.n_group2;
    return static_cast<std::uint64_t>(std::clamp<std::int64_t>(65536 / n_total, 1, 256));
}

// The sums of one group's cases, the same cases as draw_group gives, summed
// in the same order. The sums are plain locals here, so that they stay in
// registers; the generator is copied in and out for the same reason.
GroupSums sum_group(Xoshiro256& random, const ZigguratTables& tables, const SimulationPlan& plan,
                    bool group2) {
    const std::int64_t n = group2 ? plan.n_group2 : plan.n_group1;
    const double slope = group2 ? plan.slope_group2 : plan.slope_group1;
    const double noise = group2 ? plan.noise_group2 : plan.noise_group1;
    const double sd_within = plan.sd_within;
    Xoshiro256 local = random;
    std::array<double, case_batch> standard;
    std::array<double, case_batch> error;
    double sx = 0.0, sy = 0.0, sxx = 0.0, sxy = 0.0, syy = 0.0;
    for (std::int64_t start = 0; start < n; start += static_cast<std::int64_t>(case_batch)) {
        const auto count = std::min(case_batch, static_cast<std::size_t>(n - start));
        draw_batch(local, tables, plan.truncation, count, standard.data(), error.data());
        for (std::size_t k = 0; k < count; ++k) {
            const double x = sd_within * standard[k];
            const double y = slope * standard[k] + noise * error[k];
            sx = sx + x;
            sy = sy + y;
            sxx = sxx + x * x;
            sxy = sxy + x * y;
            syy = syy + y * y;
        }
    }
    random = local;
    return {static_cast<double>(n), sx, sy, sxx, sxy, syy};
}

}  // namespace

std::optional<std::string> simulation_design_error(const SimulationDesign& design, double alpha) {
    if (auto error = correlation_error("r1", design.r_group1)) return error;
    if (auto error = correlation_error("r2", design.r_group2)) return error;
    if (auto error = correlation_error("rxz", design.r_xz)) return error;
    if (auto error = size_error("n1", design.n_group1)) return error;
    if (auto error = size_error("n2", design.n_group2)) return error;
    if (design.n_group1 + design.n_group2 < 5.0) {
        return std::string("n1 + n2 = ") + number_text(design.n_group1 + design.n_group2) +
               ": the test needs at least 5 cases (N - 4 degrees of freedom)";
    }
    if (!(design.sd_population > 0.0 && std::isfinite(design.sd_population))) {
        return "sd_population = " + number_text(design.sd_population) + ": must be positive";
    }
    const double u = design.sd_sample / design.sd_population;
    if (!(u > 0.0)) {
        return "sd_sample / sd_population = " + number_text(u) +
               ": must be positive (range restriction 0 < u <= 1)";
    }
    if (u > 1.0) {
        return "sd_sample / sd_population = " + number_text(u) +
               ": above 1; range enhancement is not simulated";
    }
    if (!(alpha > 0.0 && alpha < 1.0)) {
        return "alpha = " + number_text(alpha) + ": must lie strictly between 0 and 1";
    }
    return std::nullopt;
}

SimulationPlan make_simulation_plan(const SimulationDesign& design, double alpha) {
    SimulationPlan plan;
    plan.n_group1 = static_cast<std::int64_t>(design.n_group1);
    plan.n_group2 = static_cast<std::int64_t>(design.n_group2);
    const double n_total = design.n_group1 + design.n_group2;
    const double p1 = design.n_group1 / n_total;
    const double p2 = design.n_group2 / n_total;
    plan.sd_within = design.sd_population * std::sqrt(1.0 - design.r_xz * design.r_xz);
    const double mean_gap = design.r_xz * design.sd_population / std::sqrt(p1 * p2);
    plan.mean_group1 = -p2 * mean_gap;
    plan.mean_group2 = p1 * mean_gap;
    const double u = design.sd_sample / design.sd_population;
    plan.truncation = u < 1.0 ? truncation_point(u) : std::numeric_limits<double>::infinity();
    plan.slope_group1 = design.r_group1;
    plan.noise_group1 = std::sqrt(1.0 - design.r_group1 * design.r_group1);
    plan.slope_group2 = design.r_group2;
    plan.noise_group2 = std::sqrt(1.0 - design.r_group2 * design.r_group2);
    plan.t_critical = t_quantile_upper(n_total - 4.0, alpha / 2.0);
    return plan;
}

double interaction_t(const GroupSums& group1, const GroupSums& group2) {
    struct Line {
        double slope;
        double sxx;
        double sse;
    };
    const auto fit = [](const GroupSums& s) {
        const double sxx = s.xx - s.x * s.x / s.count;
        const double sxy = s.xy - s.x * s.y / s.count;
        const double syy = s.yy - s.y * s.y / s.count;
        const double slope = sxy / sxx;
        return Line{slope, sxx, syy - slope * sxy};
    };
    const Line line1 = fit(group1);
    const Line line2 = fit(group2);
    const double residual_variance = (line1.sse + line2.sse) / (group1.count + group2.count - 4.0);
    const double variance = residual_variance * (1.0 / line1.sxx + 1.0 / line2.sxx);
    return (line2.slope - line1.slope) / std::sqrt(variance);
}

bool replication_rejects(const SimulationPlan& plan, std::uint64_t seed, std::uint64_t index) {
    const ZigguratTables& tables = ziggurat_tables();
    Xoshiro256 random = replication_stream(seed, index);
    const GroupSums group1 = sum_group(random, tables, plan, false);
    const GroupSums group2 = sum_group(random, tables, plan, true);
    return std::fabs(interaction_t(group1, group2)) > plan.t_critical;
}

SimulationCounts run_simulation(const SimulationPlan& plan, std::uint64_t seed,
                                std::uint64_t replications, unsigned threads,
                                SimulationControl control) {
    const std::uint64_t block = block_size(plan);
    const std::uint64_t blocks = (replications + block - 1) / block;
    // Written by every worker (fetch_add, relaxed: it hands out indices, it
    // publishes nothing); the results travel by the threads' join.
    std::atomic<std::uint64_t> next_block{0};

    const auto work = [&](SimulationCounts& counts) {
        for (;;) {
            if (control.stop != nullptr && control.stop->load(std::memory_order_relaxed)) return;
            const std::uint64_t b = next_block.fetch_add(1, std::memory_order_relaxed);
            if (b >= blocks) return;
            const std::uint64_t first = b * block;
            const std::uint64_t last = std::min(first + block, replications);
            // A claimed block is always finished, so the replications done
            // are the blocks handed out: a prefix of the indices.
            for (std::uint64_t i = first; i < last; ++i) {
                if (replication_rejects(plan, seed, i)) ++counts.rejections;
            }
            counts.replications += last - first;
            if (control.finished != nullptr) {
                control.finished->fetch_add(last - first, std::memory_order_relaxed);
            }
        }
    };

    const auto workers = static_cast<unsigned>(
        std::clamp<std::uint64_t>(threads, 1, std::max<std::uint64_t>(blocks, 1)));
    std::vector<SimulationCounts> counts(workers);
    std::vector<std::thread> pool;
    pool.reserve(workers - 1);
    for (unsigned w = 1; w < workers; ++w) pool.emplace_back(work, std::ref(counts[w]));
    work(counts[0]);
    for (std::thread& thread : pool) thread.join();

    SimulationCounts total;
    for (const SimulationCounts& c : counts) {
        total.replications += c.replications;
        total.rejections += c.rejections;
    }
    return total;
}

}  // namespace tarnek::design
