// The Monte Carlo check of a plan: the design (design.h; README.md, "The
// design") simulated replication by replication, and the share of
// replications in which its test rejects.
//
// Each group's cases are drawn from its normal cut to the selection window,
// in the group's standard units z = (X - mu_g) / sigma_w, until the group is
// full; Y = sdy_g (r_g z + sqrt(1 - r_g^2) e). Each replication fits
// Y ~ X + Z + X Z by least squares and tests the X Z coefficient with
// N - 4 degrees of freedom, or b_2 - b_1 by the Welch test.
#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "design/design.h"
#include "design/normal_variate.h"
#include "design/random_stream.h"
#include "design/welch_critical.h"

namespace tarnek::design {

// How a group's standard scores are drawn from their window [low, high].
enum class WindowDraw {
    // Normals until one falls in the window; also without restriction.
    normal,
    // A symmetric window [-c, c] with c < uniform_proposal_below: uniform
    // proposals in [-c, c) taken with probability exp(-x^2 / 2).
    uniform_symmetric,
    // Any window: uniform proposals in [low, high) taken with probability
    // exp(-(x^2 - nearest^2) / 2), nearest the window's point closest to 0.
    uniform,
    // A window on one side of 0 (mirrored to the right): the exponential
    // proposals of Robert (1995), x = low + E / rate, refused beyond high and
    // taken with probability exp(-(x - rate)^2 / 2).
    exponential_tail,
};

struct GroupPlan {
    std::int64_t n = 0;
    WindowDraw draw = WindowDraw::normal;
    double low = 0.0;  // the window, mirrored to the right for exponential_tail
    double high = 0.0;
    double nearest = 0.0;  // for uniform
    double rate = 0.0;     // for exponential_tail
    bool mirror = false;   // exponential_tail on a window left of 0
    double slope = 0.0;    // sdy_g r_g
    double noise = 1.0;    // sdy_g sqrt(1 - r_g^2)
};

// Everything a replication needs, worked out once from a solved design.
struct SimulationPlan {
    std::array<GroupPlan, 2> group;
    double sd_within = 1.0;  // sigma_w
    // The critical value: the upper alpha / 2 (two-sided) or alpha
    // (one-sided) point of t with N - 4 df; for the Welch test, of t with
    // the replication's own degrees of freedom.
    double t_critical = 0.0;
    TestKind test = TestKind::pooled;
    WelchCritical welch;
    bool two_sided = true;
    // One-sided: +1 rejects for t > t_critical, -1 for t < -t_critical: the
    // direction of beta_2 - beta_1.
    double direction = 1.0;
};

// The plan of a solved design.
SimulationPlan make_simulation_plan(const SolvedDesign& design);

// The cases of a group come in batches of up to `case_batch`: first the
// standard scores of the batch's cases, each drawn from the group's window,
// then their errors. Case k of the batch then has
// X - mu_g = sd_within * standard[k] and Y = slope * standard[k] + noise * error[k].
inline constexpr std::size_t case_batch = 256;

// Below this truncation point a symmetric window is drawn by uniform
// proposals, above it by normals until one falls within [-c, c]. The uniform
// way keeps 1 / (2 c phi(0)) times as many proposals, but each costs two
// words and now and then an exponential, so it is the faster one only below
// about c = 0.7 (u = .39); there it keeps strong restriction (a small c)
// from taking ever more normals per case.
inline constexpr double uniform_proposal_below = 0.7;

// Draws one batch of `count` <= case_batch standard scores from the group's
// window. A refused draw is overwritten by the next one rather than branched
// around: whether a draw is kept is random, and a branch on it would be
// mispredicted often under range restriction.
[[gnu::always_inline]] inline void draw_scores(Xoshiro256& random, const ZigguratTables& tables,
                                               const GroupPlan& group, std::size_t count,
                                               double* standard) {
    const double low = group.low;
    const double high = group.high;
    switch (group.draw) {
        case WindowDraw::normal:
            for (std::size_t k = 0; k < count;) {
                const double z = standard_normal(random, tables);
                standard[k] = z;
                k += (z <= high && z >= low) ? 1 : 0;
            }
            break;
        case WindowDraw::uniform_symmetric:
            for (std::size_t k = 0; k < count;) {
                const double x = high * (2.0 * random.next_unit() - 1.0);
                const double half_square = 0.5 * x * x;
                const double height = random.next_unit();
                standard[k] = x;
                // 1 - t <= exp(-t): most proposals are taken without the exponential.
                const bool kept = height < 1.0 - half_square || height < portable_exp(-half_square);
                k += kept ? 1 : 0;
            }
            break;
        case WindowDraw::uniform: {
            const double width = high - low;
            const double nearest = group.nearest;
            for (std::size_t k = 0; k < count;) {
                const double x = low + width * random.next_unit();
                const double fall = 0.5 * (x - nearest) * (x + nearest);
                const double height = random.next_unit();
                standard[k] = x;
                const bool kept = height < 1.0 - fall || height < portable_exp(-fall);
                k += kept ? 1 : 0;
            }
            break;
        }
        case WindowDraw::exponential_tail: {
            const double rate = group.rate;
            const double sign = group.mirror ? -1.0 : 1.0;
            for (std::size_t k = 0; k < count;) {
                const double x = low - portable_log(random.next_open_unit()) / rate;
                const double off = x - rate;
                const double height = random.next_unit();
                standard[k] = sign * x;
                const bool kept = x <= high && height < portable_exp(-0.5 * off * off);
                k += kept ? 1 : 0;
            }
            break;
        }
    }
}

// Draws one batch of `count` <= case_batch cases into the two arrays.
[[gnu::always_inline]] inline void draw_batch(Xoshiro256& random, const ZigguratTables& tables,
                                              const GroupPlan& group, std::size_t count,
                                              double* standard, double* error) {
    draw_scores(random, tables, group, count, standard);
    for (std::size_t k = 0; k < count; ++k) error[k] = standard_normal(random, tables);
}

// Every case of one group in order: sink(x_deviation, y) gets X's deviation
// from its group mean before selection, mu_g, and Y.
template <typename Sink>
void draw_group(Xoshiro256& random, const ZigguratTables& tables, const SimulationPlan& plan,
                bool group2, Sink&& sink) {
    const GroupPlan& group = plan.group[group2 ? 1 : 0];
    std::array<double, case_batch> standard;
    std::array<double, case_batch> error;
    for (std::int64_t start = 0; start < group.n; start += static_cast<std::int64_t>(case_batch)) {
        const auto count = std::min(case_batch, static_cast<std::size_t>(group.n - start));
        draw_batch(random, tables, group, count, standard.data(), error.data());
        for (std::size_t k = 0; k < count; ++k)
            sink(plan.sd_within * standard[k], group.slope * standard[k] + group.noise * error[k]);
    }
}

// The sums of one group that the least-squares fit needs.
struct GroupSums {
    double count = 0.0;
    double x = 0.0;
    double y = 0.0;
    double xx = 0.0;
    double xy = 0.0;
    double yy = 0.0;

    void add(double xi, double yi) {
        count = count + 1.0;
        x = x + xi;
        y = y + yi;
        xx = xx + xi * xi;
        xy = xy + xi * yi;
        yy = yy + yi * yi;
    }
};

// The t statistic of the X Z coefficient of Y ~ X + Z + X Z from the sums of
// both groups. With Z dichotomous that model is one line per group with a
// pooled residual variance: the coefficient is b_2 - b_1, its variance
// s^2 (1 / Sxx_1 + 1 / Sxx_2) with s^2 = (SSE_1 + SSE_2) / (N - 4). Shifting X
// within a group by a constant moves only the Z coefficient, so the sums may
// be taken about any point of each group.
double interaction_t(const GroupSums& group1, const GroupSums& group2);

// The Welch statistic of b_2 - b_1, t = (b_2 - b_1) / sqrt(a_1 + a_2) with
// a_g = s_g^2 / Sxx_g and s_g^2 = SSE_g / (n_g - 2), and its a_1 / (a_1 + a_2),
// from which WelchCritical gives the critical value.
struct WelchStatistic {
    double t = 0.0;
    double share = 0.0;
};
WelchStatistic welch_statistic(const GroupSums& group1, const GroupSums& group2);

// Whether replication `index` under `seed` rejects the null hypothesis.
bool replication_rejects(const SimulationPlan& plan, std::uint64_t seed, std::uint64_t index);

struct SimulationCounts {
    std::uint64_t replications = 0;  // replications done
    std::uint64_t rejections = 0;    // of those, how many rejected
};

// What a caller may watch and ask of a running simulation. `stop` is written
// by the caller (e.g. from a signal handler) and read by the workers, relaxed:
// it only asks them to stop after their current block. `finished` is written
// by the workers, relaxed, and read by the caller for progress.
struct SimulationControl {
    const std::atomic<bool>* stop = nullptr;
    std::atomic<std::uint64_t>* finished = nullptr;
};

// Runs replications 0 .. replications - 1 on `threads` threads. The counts
// depend only on the plan, the seed and the number of replications. After a
// stop the replications done are always the first ones, 0 .. k - 1.
SimulationCounts run_simulation(const SimulationPlan& plan, std::uint64_t seed,
                                std::uint64_t replications, unsigned threads,
                                SimulationControl control = {});

}  // namespace tarnek::design
