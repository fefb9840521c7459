/*
 * Looks up a Student's t critical value in Boost and turns its exceptions into NaN.
 */
#include "design/student_t.h"

#include <exception>
#include <limits>

#include <boost/math/distributions/students_t.hpp>

namespace tarnek::design {

double t_quantile_upper(double df, double tail) {
    try {
        const boost::math::students_t_distribution<double> t(df);
        // The complement takes the upper tail directly, since forming 1 - tail would round away
        // digits of a small tail.
        return boost::math::quantile(boost::math::complement(t, tail));
    } catch (const std::exception&) {
        return std::numeric_limits<double>::quiet_NaN();
    }
}

}  // namespace tarnek::design
