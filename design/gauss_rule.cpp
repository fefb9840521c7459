#include "design/gauss_rule.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace tarnek::design {
namespace {

// Eigenvalues and first eigenvector components of the symmetric tridiagonal
// matrix with `diagonal` and `beside` (beside[i] couples rows i and i + 1),
// by the implicit QL method with Wilkinson shifts; only the first row of the
// eigenvector matrix is carried, as that is all the weights need. Only the
// four operations and sqrt, so the rule is the same bits on every platform.
GaussRule golub_welsch(std::vector<double> diagonal, std::vector<double> beside) {
    const std::size_t n = diagonal.size();
    beside.resize(n, 0.0);
    std::vector<double> first(n, 0.0);
    first[0] = 1.0;
    for (std::size_t l = 0; l < n; ++l) {
        for (int iteration = 0; iteration < 60; ++iteration) {
            std::size_t m = l;
            for (; m + 1 < n; ++m) {
                const double scale = std::fabs(diagonal[m]) + std::fabs(diagonal[m + 1]);
                if (std::fabs(beside[m]) + scale == scale) break;
            }
            if (m == l) break;
            double g = (diagonal[l + 1] - diagonal[l]) / (2.0 * beside[l]);
            double r = std::sqrt(g * g + 1.0);
            g = diagonal[m] - diagonal[l] + beside[l] / (g + std::copysign(r, g));
            double s = 1.0;
            double c = 1.0;
            double p = 0.0;
            bool underflow = false;
            for (std::size_t i = m; i-- > l;) {
                double f = s * beside[i];
                const double b = c * beside[i];
                r = std::sqrt(f * f + g * g);
                beside[i + 1] = r;
                if (r == 0.0) {
                    diagonal[i + 1] -= p;
                    beside[m] = 0.0;
                    underflow = true;
                    break;
                }
                s = f / r;
                c = g / r;
                g = diagonal[i + 1] - p;
                r = (diagonal[i] - g) * s + 2.0 * c * b;
                p = s * r;
                diagonal[i + 1] = g + p;
                g = c * r - b;
                f = first[i + 1];
                first[i + 1] = s * first[i] + c * f;
                first[i] = c * first[i] - s * f;
            }
            if (underflow) continue;
            diagonal[l] -= p;
            beside[l] = g;
            beside[m] = 0.0;
        }
    }
    std::vector<std::size_t> order(n);
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(),
              [&](std::size_t a, std::size_t b) { return diagonal[a] < diagonal[b]; });
    GaussRule rule;
    double total = 0.0;
    for (const std::size_t i : order) {
        rule.node.push_back(diagonal[i]);
        rule.weight.push_back(first[i] * first[i]);
        total += first[i] * first[i];
    }
    for (double& w : rule.weight) w /= total;
    return rule;
}

}  // namespace

GaussRule legendre_rule(std::size_t nodes) {
    std::vector<double> diagonal(nodes, 0.0);
    std::vector<double> beside(nodes - 1);
    for (std::size_t k = 1; k < nodes; ++k) {
        const auto kd = static_cast<double>(k);
        beside[k - 1] = kd / std::sqrt(4.0 * kd * kd - 1.0);
    }
    return golub_welsch(diagonal, beside);
}

GaussRule gamma_rule(double shape, std::size_t nodes) {
    // Laguerre polynomials for x^(shape - 1) e^(-x).
    const double alpha = shape - 1.0;
    std::vector<double> diagonal(nodes);
    std::vector<double> beside(nodes - 1);
    for (std::size_t k = 0; k < nodes; ++k) {
        const auto kd = static_cast<double>(k);
        diagonal[k] = 2.0 * kd + alpha + 1.0;
        if (k > 0) beside[k - 1] = std::sqrt(kd * (kd + alpha));
    }
    return golub_welsch(diagonal, beside);
}

GaussRule beta_rule(double a, double b, std::size_t nodes) {
    // Jacobi polynomials for (1 - x)^alpha (1 + x)^beta on [-1, 1]; with
    // F = (1 + x) / 2 that is F^(a - 1) (1 - F)^(b - 1).
    const double alpha = b - 1.0;
    const double beta = a - 1.0;
    const double ab = alpha + beta;
    std::vector<double> diagonal(nodes);
    std::vector<double> beside(nodes - 1);
    diagonal[0] = (beta - alpha) / (ab + 2.0);
    for (std::size_t k = 1; k < nodes; ++k) {
        const auto kd = static_cast<double>(k);
        const double s = 2.0 * kd + ab;
        diagonal[k] = (beta * beta - alpha * alpha) / (s * (s + 2.0));
        // For k = 1 the factor (k + ab) / (s - 1) is 1, also where both vanish.
        const double ratio = k == 1 ? 1.0 : (kd + ab) / (s - 1.0);
        beside[k - 1] =
            std::sqrt(4.0 * kd * (kd + alpha) * (kd + beta) * ratio / (s * s * (s + 1.0)));
    }
    GaussRule rule = golub_welsch(diagonal, beside);
    for (double& x : rule.node) x = 0.5 * (1.0 + x);
    return rule;
}

}  // namespace tarnek::design
