// The Monte Carlo check of a plan: the two-group design that the power model
// stands for, simulated replication by replication, and the share of
// replications in which the moderated regression finds the moderator.
//
// The design. Group g (1, 2) has n_g cases, Z = 0 in group 1 and 1 in group 2,
// p_g = n_g / N. Before range restriction X is normal within each group with
// SD sigma_w = sd_population sqrt(1 - rxz^2), and the group means are
// -p2 d and p1 d with d = rxz sd_population / sqrt(p1 p2), so that in the
// whole population X has mean 0, SD sd_population and correlation rxz with Z.
// Y = r_g (X - mu_g) / sigma_w + sqrt(1 - r_g^2) e with e standard normal.
// With u = sd_sample / sd_population < 1 only cases with
// |X - mu_g| <= c sigma_w are kept, c being the truncation point at which a
// truncated standard normal has SD u; cases are drawn until each group is
// full. Each replication fits Y ~ X + Z + X Z by least squares and tests the
// X Z coefficient two-sided with N - 4 degrees of freedom at level alpha.
#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "design/normal_variate.h"
#include "design/random_stream.h"

namespace tarnek::design {

// The seven values of a plan, as the simulation reads them.
struct SimulationDesign {
    double r_group1 = 0.0;
    double r_group2 = 0.0;
    double r_xz = 0.0;
    double n_group1 = 0.0;
    double n_group2 = 0.0;
    double sd_sample = 1.0;
    double sd_population = 1.0;
};

// Why a design or level cannot be simulated, or nothing when it can: every
// correlation strictly between -1 and 1, whole group sizes of at least 2 with
// N >= 5 (the test needs N - 4 >= 1 degrees of freedom), positive standard
// deviations with u = sd_sample / sd_population <= 1 (range enhancement is not
// simulated), 0 < alpha < 1.
std::optional<std::string> simulation_design_error(const SimulationDesign& design, double alpha);

// Everything a replication needs, worked out once from a valid design.
struct SimulationPlan {
    std::int64_t n_group1 = 0;
    std::int64_t n_group2 = 0;
    double sd_within = 1.0;    // sigma_w
    double mean_group1 = 0.0;  // mu_1
    double mean_group2 = 0.0;  // mu_2
    // c: a case is kept when its standard score is within [-c, c]; +inf
    // without range restriction.
    double truncation = 0.0;
    double slope_group1 = 0.0;  // r_1
    double noise_group1 = 1.0;  // sqrt(1 - r_1^2)
    double slope_group2 = 0.0;
    double noise_group2 = 1.0;
    double t_critical = 0.0;  // upper alpha / 2 point of t with N - 4 df
};

// The plan of a design for which simulation_design_error gives nothing.
SimulationPlan make_simulation_plan(const SimulationDesign& design, double alpha);

// The cases of a group come in batches of up to `case_batch`: first the
// standard scores of the batch's cases, each a standard normal cut to
// [-truncation, truncation] (with no restriction the truncation is +inf and
// every normal is kept), then their errors. Case k of the batch then has
// X - mu_g = sd_within * standard[k] and Y = r_g * standard[k] + sqrt(1 - r_g^2) * error[k].
inline constexpr std::size_t case_batch = 256;

// Below this truncation point a standard score is drawn by proposing a
// uniform value in [-c, c) and taking it with probability exp(-x^2 / 2);
// above it by drawing normals until one falls within [-c, c]. The uniform
// way keeps 1 / (2 c phi(0)) times as many proposals, but each costs two
// words and now and then an exponential, so it is the faster one only below
// about c = 0.7 (u = .39); there it keeps strong restriction (a small c)
// from taking ever more normals per case.
inline constexpr double uniform_proposal_below = 0.7;

// Draws one batch of `count` <= case_batch cases into the two arrays.
// A refused draw is overwritten by the next one rather than branched around:
// whether a draw is kept is random, and a branch on it would be mispredicted
// often under range restriction.
[[gnu::always_inline]] inline void draw_batch(Xoshiro256& random, const ZigguratTables& tables,
                                              double truncation, std::size_t count,
                                              double* standard, double* error) {
    if (truncation < uniform_proposal_below) {
        for (std::size_t k = 0; k < count;) {
            const double x = truncation * (2.0 * random.next_unit() - 1.0);
            const double half_square = 0.5 * x * x;
            const double height = random.next_unit();
            standard[k] = x;
            // 1 - t <= exp(-t): most proposals are taken without the exponential.
            const bool kept = height < 1.0 - half_square || height < portable_exp(-half_square);
            k += kept ? 1 : 0;
        }
    } else {
        for (std::size_t k = 0; k < count;) {
            const double z = standard_normal(random, tables);
            standard[k] = z;
            k += (z <= truncation && z >= -truncation) ? 1 : 0;
        }
    }
    for (std::size_t k = 0; k < count; ++k) error[k] = standard_normal(random, tables);
}

// Every case of one group in order: sink(x_deviation, y) gets X's deviation
// from its group mean and Y.
template <typename Sink>
void draw_group(Xoshiro256& random, const ZigguratTables& tables, const SimulationPlan& plan,
                bool group2, Sink&& sink) {
    const std::int64_t n = group2 ? plan.n_group2 : plan.n_group1;
    const double slope = group2 ? plan.slope_group2 : plan.slope_group1;
    const double noise = group2 ? plan.noise_group2 : plan.noise_group1;
    std::array<double, case_batch> standard;
    std::array<double, case_batch> error;
    for (std::int64_t start = 0; start < n; start += static_cast<std::int64_t>(case_batch)) {
        const auto count = std::min(case_batch, static_cast<std::size_t>(n - start));
        draw_batch(random, tables, plan.truncation, count, standard.data(), error.data());
        for (std::size_t k = 0; k < count; ++k)
            sink(plan.sd_within * standard[k], slope * standard[k] + noise * error[k]);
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
