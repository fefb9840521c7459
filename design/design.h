// The study design that TARNEK's plans stand for: its inputs, their check,
// and the design solved from them. The design itself (groups, selection on
// X, Y within the groups, reliability, the two tests) is described once, in
// README.md, section "The design"; the names here are the ones used there.
//
// Use: design_error(design) refuses inputs out of range; solve_design(design)
// gives the SolvedDesign (or why no design meets the inputs); design_power,
// design_size and effect_size (design_power.h) and make_simulation_plan
// (simulation.h) take the SolvedDesign.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace tarnek::design {

// The test of the moderator: the X Z coefficient of the least-squares fit
// with its pooled residual variance, or the slope difference with each
// group's own error variance and Welch-Satterthwaite degrees of freedom,
// t = (b2 - b1) / sqrt(s1^2 / S1 + s2^2 / S2).
enum class TestKind { pooled, welch };

// The inputs of a plan, as plain doubles.
struct Design {
    double r1 = 0.0;   // within-group correlation of X and Y in group 1, before selection
    double r2 = 0.0;   // the same in group 2
    double rxz = 0.0;  // correlation of X and Z in the selected complete sample
    double n1 = 0.0;   // group sizes: whole numbers >= 2, n1 + n2 >= 5
    double n2 = 0.0;
    double sd_sample = 1.0;      // SD of X in the selected complete sample
    double sd_population = 1.0;  // SD of X in the population, before selection
    double alpha = 0.05;         // level of the test, 0 < alpha < 1
    int sided = 2;               // 2: two-sided; 1: one-sided in the direction of beta2 - beta1
    double sdy1 = 1.0;           // SD of Y within group 1 before selection, > 0
    double sdy2 = 1.0;           // the same in group 2
    double rel_x = 1.0;          // within-group reliability of X, in (0, 1]
    double rel_y = 1.0;          // within-group reliability of Y, in (0, 1]
    TestKind test = TestKind::pooled;
};

// The same design in observed scores: r_g sqrt(rel_x rel_y), reliabilities 1.
// Classical test theory with normal errors makes the observed X and Y jointly
// normal within each group with that correlation, so selection on observed X
// and the test see exactly this design.
Design observed_design(const Design& design);

// Why the inputs are out of range, naming them, or nothing: every correlation
// strictly between -1 and 1, whole group sizes from 2 to 10^9 with N >= 5,
// a positive sd_population, 0 < u = sd_sample / sd_population <= 1 (range
// enhancement is not part of the design), 0 < alpha < 1, sided 1 or 2,
// positive sdy, reliabilities in (0, 1], and for the Welch test groups of at
// least 3 (each group's error variance needs a degree of freedom).
std::optional<std::string> design_error(const Design& design);

// One group of the solved design.
struct SolvedGroup {
    std::int64_t n = 0;
    double share = 0.0;  // p_g
    double mean = 0.0;   // mu_g, before selection
    // The selection window in the group's standard units (X - mu_g) / sigma_w:
    // [-inf, +inf] without restriction.
    double low = 0.0;
    double high = 0.0;
    // X within the group after selection: mean, variance, third, fourth and
    // sixth central moments.
    double selected_mean = 0.0;
    double selected_variance = 0.0;
    double selected_third = 0.0;
    double selected_fourth = 0.0;
    double selected_sixth = 0.0;
    double correlation = 0.0;     // r_g of the observed scores
    double sdy = 1.0;             // sdy_g
    double slope = 0.0;           // beta_g = r_g sdy_g / sigma_w: Y on X within the group
    double error_variance = 0.0;  // sdy_g^2 (1 - r_g^2)
};

struct SolvedDesign {
    Design design;            // in observed scores (observed_design of the inputs)
    double sd_within = 1.0;   // sigma_w
    double mean_gap = 0.0;    // d = mu_2 - mu_1
    double truncation = 0.0;  // c, in X's units; +inf without restriction
    std::array<SolvedGroup, 2> group;
};

// The solved design, or the reason that no design meets the inputs (none
// was found among groups of 2 to 10^9 cases, |rxz| <= .999, u >= .001; the
// reason is there for inputs beyond what the search can reach).
struct DesignSolution {
    std::optional<SolvedDesign> solved;
    std::string error;  // set when `solved` is empty
};

// For inputs that design_error accepts (others give its message). Every step
// is IEEE arithmetic and portable_exp, so the solved design is the same bits
// on every platform. At u = 1 or rxz = 0 it is closed form: sigma_w =
// sd_population sqrt(1 - rxz^2), d = rxz sd_population / sqrt(p1 p2), c from
// truncation_point(u).
DesignSolution solve_design(const Design& design);

}  // namespace tarnek::design
