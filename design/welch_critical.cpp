/*
 * Fits a Chebyshev series to the log of the t quantile once, in the constructor, so that each
 * later call costs one short recurrence and one exponential. The constructor samples the quantile
 * at the nodes and projects the samples onto each polynomial; the call operator sums the
 * coefficients.
 */
#include "design/welch_critical.h"

#include <cmath>

#include "design/portable_math.h"
#include "design/student_t.h"

namespace tarnek::design {

WelchCritical::WelchCritical(double n1, double n2, double tail) : df1_(n1 - 2.0), df2_(n2 - 2.0) {
    // Chebyshev nodes of the first kind on [-1, 1], w = (x + 1) / 2.
    constexpr double pi = 3.141592653589793;
    constexpr auto m = static_cast<double>(welch_terms);
    std::array<double, welch_terms> node{};
    std::array<double, welch_terms> value{};
    for (std::size_t k = 0; k < welch_terms; ++k) {
        node[k] = portable_cos(pi * (static_cast<double>(k) + 0.5) / m);
        const double df = degrees_of_freedom(0.5 * (node[k] + 1.0));
        value[k] = portable_log(t_quantile_upper(df, tail));
    }
    for (std::size_t j = 0; j < welch_terms; ++j) {
        double sum = 0.0;
        for (std::size_t k = 0; k < welch_terms; ++k) {
            // T_j(x) by its recurrence: the same bits everywhere.
            double previous = 1.0;
            double current = node[k];
            double t = 1.0;
            // The loop below starts at degree 2, so degree 0 keeps t = 1 and degree 1 takes x
            // here.
            if (j == 1) t = current;
            for (std::size_t i = 2; i <= j; ++i) {
                const double next = 2.0 * node[k] * current - previous;
                previous = current;
                current = next;
                t = next;
            }
            sum = sum + value[k] * t;
        }
        coefficient_[j] = 2.0 * sum / m;
    }
    // The constant term needs the weight 1 / m, not 2 / m: if every value were 0.7, the sum 16.8
    // would give 1.4, halved back to 0.7.
    coefficient_[0] = 0.5 * coefficient_[0];
}

double WelchCritical::operator()(double share) const {
    // Clenshaw's recurrence for sum c_j T_j(x).
    const double x = 2.0 * share - 1.0;
    double b1 = 0.0;
    double b2 = 0.0;
    // Stops before j = 0, because the constant term enters with x * b1 instead of 2 * x * b1.
    for (std::size_t j = welch_terms - 1; j > 0; --j) {
        const double b = 2.0 * x * b1 - b2 + coefficient_[j];
        b2 = b1;
        b1 = b;
    }
    return portable_exp(x * b1 - b2 + coefficient_[0]);
}

}  // namespace tarnek::design
