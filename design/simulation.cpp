#include "design/simulation.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <functional>
#include <limits>
#include <thread>
#include <vector>

#include "design/portable_math.h"
#include "design/student_t.h"
#include "design/truncated_normal.h"

namespace tarnek::design {
namespace {

// Rough costs of one proposal of each way of drawing, in normal variates:
// the uniform way takes two words and sometimes an exponential, the
// exponential one a logarithm, an exponential and two words.
constexpr double uniform_cost = 1.8;
constexpr double exponential_cost = 2.5;

// The cheapest way to draw from [low, high] and what it needs. Decided from
// portable arithmetic alone, so that every platform draws the same way.
GroupPlan window_plan(double low, double high) {
    GroupPlan plan;
    plan.low = low;
    plan.high = high;
    if (!std::isfinite(low) && !std::isfinite(high)) return plan;
    if (low == -high) {
        plan.draw =
            high < uniform_proposal_below ? WindowDraw::uniform_symmetric : WindowDraw::normal;
        return plan;
    }
    const TruncatedMoments m = truncated_moments(low, high);
    plan.nearest = m.nearest;
    const double root_2pi = 2.5066282746310002;
    const double density_nearest = portable_exp(-0.5 * m.nearest * m.nearest) / root_2pi;
    // Expected proposals per case times their cost, for each way.
    const double normal_cost = 1.0 / (m.mass_over_density * density_nearest);
    const double width = high - low;
    const double uniform = std::isfinite(width) ? uniform_cost * width / m.mass_over_density
                                                : std::numeric_limits<double>::infinity();
    double exponential = std::numeric_limits<double>::infinity();
    double tail_low = low;
    double tail_high = high;
    const bool mirror = high <= 0.0;
    if (mirror) {
        tail_low = -high;
        tail_high = -low;
    }
    const double rate = 0.5 * (tail_low + std::sqrt(tail_low * tail_low + 4.0));
    if (low >= 0.0 || high <= 0.0) {
        const double off = rate - tail_low;
        exponential =
            exponential_cost / (m.mass_over_density * rate * portable_exp(-0.5 * off * off));
    }
    if (exponential < normal_cost && exponential < uniform) {
        plan.draw = WindowDraw::exponential_tail;
        plan.low = tail_low;
        plan.high = tail_high;
        plan.rate = rate;
        plan.mirror = mirror;
    } else if (uniform < normal_cost) {
        plan.draw = WindowDraw::uniform;
    }
    return plan;
}

// Replications per block that a worker claims at a time: about 65536 cases,
// so that a stop request is honoured quickly and claiming costs nothing.
std::uint64_t block_size(const SimulationPlan& plan) {
    const std::int64_t n_total = plan.group[0].n + plan.group[1].n;
    return static_cast<std::uint64_t>(std::clamp<std::int64_t>(65536 / n_total, 1, 256));
}

// The sums of one group's cases, the same cases as draw_group gives, summed
// in the same order. The sums are plain locals here, so that they stay in
// registers; the generator is copied in and out for the same reason.
GroupSums sum_group(Xoshiro256& random, const ZigguratTables& tables, const SimulationPlan& plan,
                    bool group2) {
    const GroupPlan& group = plan.group[group2 ? 1 : 0];
    const std::int64_t n = group.n;
    const double slope = group.slope;
    const double noise = group.noise;
    const double sd_within = plan.sd_within;
    Xoshiro256 local = random;
    std::array<double, case_batch> standard;
    std::array<double, case_batch> error;
    double sx = 0.0, sy = 0.0, sxx = 0.0, sxy = 0.0, syy = 0.0;
    for (std::int64_t start = 0; start < n; start += static_cast<std::int64_t>(case_batch)) {
        const auto count = std::min(case_batch, static_cast<std::size_t>(n - start));
        draw_batch(local, tables, group, count, standard.data(), error.data());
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

SimulationPlan make_simulation_plan(const SolvedDesign& design) {
    SimulationPlan plan;
    for (std::size_t g = 0; g < 2; ++g) {
        const SolvedGroup& solved = design.group[g];
        GroupPlan& group = plan.group[g];
        group = window_plan(solved.low, solved.high);
        group.n = solved.n;
        group.slope = solved.sdy * solved.correlation;
        group.noise = solved.sdy * std::sqrt(1.0 - solved.correlation * solved.correlation);
    }
    plan.sd_within = design.sd_within;
    const double n_total = design.design.n1 + design.design.n2;
    plan.two_sided = design.design.sided != 1;
    const double alpha = design.design.alpha;
    const double tail = plan.two_sided ? alpha / 2.0 : alpha;
    plan.t_critical = t_quantile_upper(n_total - 4.0, tail);
    plan.test = design.design.test;
    if (plan.test == TestKind::welch)
        plan.welch = WelchCritical(design.design.n1, design.design.n2, tail);
    plan.direction = design.group[1].slope < design.group[0].slope ? -1.0 : 1.0;
    return plan;
}

namespace {

struct Line {
    double slope;
    double sxx;
    double sse;
};

Line fit(const GroupSums& s) {
    const double sxx = s.xx - s.x * s.x / s.count;
    const double sxy = s.xy - s.x * s.y / s.count;
    const double syy = s.yy - s.y * s.y / s.count;
    const double slope = sxy / sxx;
    return Line{slope, sxx, syy - slope * sxy};
}

}  // namespace

double interaction_t(const GroupSums& group1, const GroupSums& group2) {
    const Line line1 = fit(group1);
    const Line line2 = fit(group2);
    const double residual_variance = (line1.sse + line2.sse) / (group1.count + group2.count - 4.0);
    const double variance = residual_variance * (1.0 / line1.sxx + 1.0 / line2.sxx);
    return (line2.slope - line1.slope) / std::sqrt(variance);
}

WelchStatistic welch_statistic(const GroupSums& group1, const GroupSums& group2) {
    const Line line1 = fit(group1);
    const Line line2 = fit(group2);
    const double a1 = line1.sse / (group1.count - 2.0) / line1.sxx;
    const double a2 = line2.sse / (group2.count - 2.0) / line2.sxx;
    return {(line2.slope - line1.slope) / std::sqrt(a1 + a2), a1 / (a1 + a2)};
}

bool replication_rejects(const SimulationPlan& plan, std::uint64_t seed, std::uint64_t index) {
    const ZigguratTables& tables = ziggurat_tables();
    Xoshiro256 random = replication_stream(seed, index);
    const GroupSums group1 = sum_group(random, tables, plan, false);
    const GroupSums group2 = sum_group(random, tables, plan, true);
    double t = 0.0;
    double critical = plan.t_critical;
    if (plan.test == TestKind::welch) {
        const WelchStatistic welch = welch_statistic(group1, group2);
        t = welch.t;
        critical = plan.welch(welch.share);
    } else {
        t = interaction_t(group1, group2);
    }
    if (plan.two_sided) return std::fabs(t) > critical;
    return plan.direction * t > critical;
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
