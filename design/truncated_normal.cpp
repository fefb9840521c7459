#include "design/truncated_normal.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <vector>

#include "design/gauss_rule.h"
#include "design/portable_math.h"

namespace tarnek::design {
namespace {

constexpr std::size_t panel_nodes = 12;
constexpr double clip_fall = 40.0;  // the density's fall at which a window is cut
constexpr double panel_fall = 2.0;  // its fall across one panel

// The 12-node Legendre rule on [0, 1]. Built once by the eigenvalue method,
// whose arithmetic is the four operations, hypot and sqrt: correctly rounded
// or exact on every platform.
const GaussRule& unit_rule() {
    static const GaussRule rule = [] {
        GaussRule r = legendre_rule(panel_nodes);
        for (double& x : r.node) x = 0.5 * (x + 1.0);
        return r;
    }();
    return rule;
}

// A quadrature point as its offset from the window's point nearest 0: far out
// in a tail the offsets keep the precision that the points themselves lose.
struct Point {
    double offset;
    double weight;
};

// The quadrature points of [start, end] (0 <= start < end <= +inf) for the
// density exp(-(x^2 - start^2) / 2), as offsets x - start, negated when
// `mirror` (the piece then stands for [-end, -start]).
void add_piece(double start, double end, bool mirror, std::vector<Point>& points) {
    const double start2 = start * start;
    double fall = clip_fall;
    if (std::isfinite(end)) fall = std::min(fall, 0.5 * (end - start) * (end + start));
    const auto panels = static_cast<std::size_t>(std::max(1.0, std::ceil(fall / panel_fall)));
    const GaussRule& rule = unit_rule();
    double left = 0.0;
    for (std::size_t p = 1; p <= panels; ++p) {
        const double step_fall = fall * static_cast<double>(p) / static_cast<double>(panels);
        // The offset at which (x^2 - start^2) / 2 = step_fall.
        const double right = p == panels && std::isfinite(end) && fall < clip_fall
                                 ? end - start
                                 : 2.0 * step_fall / (start + std::sqrt(start2 + 2.0 * step_fall));
        const double width = right - left;
        for (std::size_t i = 0; i < panel_nodes; ++i) {
            const double y = left + width * rule.node[i];
            const double density = portable_exp(-0.5 * y * (y + 2.0 * start));
            points.push_back({mirror ? -y : y, width * rule.weight[i] * density});
        }
        left = right;
    }
}

}  // namespace

TruncatedMoments truncated_moments(double low, double high) {
    std::vector<Point> points;
    points.reserve(2 * panel_nodes * static_cast<std::size_t>(clip_fall / panel_fall));
    TruncatedMoments m;
    if (low >= 0.0) {
        m.nearest = low;
        add_piece(low, high, false, points);
    } else if (high <= 0.0) {
        m.nearest = high;
        add_piece(-high, -low, true, points);
    } else {
        m.nearest = 0.0;
        add_piece(0.0, high, false, points);
        add_piece(0.0, -low, true, points);
    }
    double mass = 0.0;
    double first = 0.0;
    for (const Point& p : points) {
        mass = mass + p.weight;
        first = first + p.weight * p.offset;
    }
    m.mass_over_density = mass;
    const double mean_offset = first / mass;
    m.mean = m.nearest + mean_offset;
    double second = 0.0, third = 0.0, fourth = 0.0, sixth = 0.0;
    for (const Point& p : points) {
        const double e = p.offset - mean_offset;
        const double e2 = e * e;
        second = second + p.weight * e2;
        third = third + p.weight * e2 * e;
        fourth = fourth + p.weight * e2 * e2;
        sixth = sixth + p.weight * e2 * e2 * e2;
    }
    m.variance = second / mass;
    m.third = third / mass;
    m.fourth = fourth / mass;
    m.sixth = sixth / mass;
    return m;
}

}  // namespace tarnek::design
