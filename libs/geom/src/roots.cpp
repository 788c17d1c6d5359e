#include "tarnolite/geom/roots.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tarnolite_geom {
namespace {

void push_sorted(Roots& roots, double x) {
    if (!std::isfinite(x)) return;
    for (double r : roots)
        if (r == x) return;
    roots.push_back(x);
    for (std::size_t j = roots.size() - 1; j > 0 && roots[j] < roots[j - 1]; --j) std::swap(roots[j], roots[j - 1]);
}

double eval_cubic(double c0, double c1, double c2, double c3, double x) {
    return ((c3 * x + c2) * x + c1) * x + c0;
}

// A few Newton steps on the full cubic, each kept only when it lowers the
// residual: the closed forms lose digits to cancellation, Newton wins them back.
double polish(double c0, double c1, double c2, double c3, double x) {
    double fx = eval_cubic(c0, c1, c2, c3, x);
    for (int i = 0; i < 4 && fx != 0.0; ++i) {
        const double dfx = (3.0 * c3 * x + 2.0 * c2) * x + c1;
        if (dfx == 0.0 || !std::isfinite(dfx)) break;
        const double nx = x - fx / dfx;
        const double nfx = eval_cubic(c0, c1, c2, c3, nx);
        if (!(std::fabs(nfx) < std::fabs(fx))) break;
        x = nx;
        fx = nfx;
    }
    return x;
}

}  // namespace

Roots solve_linear(double c0, double c1) {
    Roots roots;
    if (c1 != 0.0) push_sorted(roots, -c0 / c1);
    return roots;
}

Roots solve_quadratic(double c0, double c1, double c2) {
    const double sc0 = c0 / c2, sc1 = c1 / c2;
    if (c2 == 0.0 || !std::isfinite(sc0) || !std::isfinite(sc1)) return solve_linear(c0, c1);
    Roots roots;
    // x² + sc1·x + sc0 = 0; the larger root from the formula without
    // cancellation, the other from the product of the roots.
    const double disc = sc1 * sc1 - 4.0 * sc0;
    double r1;
    if (!std::isfinite(disc)) {
        r1 = -sc1;  // sc1 dominates: the roots are about −sc1 and −sc0/sc1
    } else if (disc < 0.0) {
        return roots;
    } else if (disc == 0.0) {
        push_sorted(roots, -0.5 * sc1);
        return roots;
    } else {
        r1 = -0.5 * (sc1 + std::copysign(std::sqrt(disc), sc1));
    }
    const double r2 = sc0 / r1;
    push_sorted(roots, r1);
    if (std::isfinite(r2)) push_sorted(roots, r2);
    return roots;
}

Roots solve_cubic(double c0, double c1, double c2, double c3) {
    const double scale = std::max({std::fabs(c0), std::fabs(c1), std::fabs(c2)});
    Roots roots;
    if (!(std::fabs(c3) > 1e-14 * scale)) {
        for (double r : solve_quadratic(c0, c1, c2)) push_sorted(roots, polish(c0, c1, c2, c3, r));
        return roots;
    }
    // Monic x³ + a·x² + b·x + c, depressed by x = y − a/3 to y³ + p·y + q.
    const double a = c2 / c3, b = c1 / c3, c = c0 / c3;
    if (!std::isfinite(a) || !std::isfinite(b) || !std::isfinite(c)) {
        for (double r : solve_quadratic(c0, c1, c2)) push_sorted(roots, polish(c0, c1, c2, c3, r));
        return roots;
    }
    const double shift = a / 3.0;
    const double p = b - a * shift;
    const double q = (2.0 * shift * shift - b) * shift + c;
    const double half_q = 0.5 * q, third_p = p / 3.0;
    const double disc = half_q * half_q + third_p * third_p * third_p;
    if (disc > 0.0) {
        // One real root; u is taken on the side where the sum does not cancel.
        const double u = std::cbrt(-half_q - std::copysign(std::sqrt(disc), half_q));
        const double y = u != 0.0 ? u - third_p / u : 0.0;
        push_sorted(roots, polish(c0, c1, c2, c3, y - shift));
    } else if (p == 0.0) {
        push_sorted(roots, polish(c0, c1, c2, c3, -shift));  // triple root
    } else {
        // Three real roots (two of them equal when disc is 0): trigonometric form.
        const double r = std::sqrt(-third_p);
        const double cos_arg = std::clamp(-half_q / (r * r * r), -1.0, 1.0);
        const double phi = std::acos(cos_arg) / 3.0;
        constexpr double TWO_THIRDS_PI = 2.0 * std::numbers::pi / 3.0;
        for (int k = 0; k < 3; ++k) {
            const double y = 2.0 * r * std::cos(phi - TWO_THIRDS_PI * k);
            push_sorted(roots, polish(c0, c1, c2, c3, y - shift));
        }
    }
    return roots;
}

}  // namespace tarnolite_geom
