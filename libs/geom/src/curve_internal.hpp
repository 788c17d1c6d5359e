// Private helpers shared by the curve sources: quadrature tables, the
// flattening step count, the monotone-piece winding and the common
// line-intersection core.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

#include "tarnolite/geom/point.hpp"
#include "tarnolite/geom/roots.hpp"
#include "tarnolite/geom/segment.hpp"

namespace tarnolite_geom::detail {

// Gauss–Legendre nodes on −1..1 as symmetric pairs {weight, ±abscissa}.
inline constexpr std::array<std::array<double, 2>, 8> GAUSS_LEGENDRE_16 = {{
    {0.18945061045506849629, 0.095012509837637440185},
    {0.18260341504492358887, 0.28160355077925891323},
    {0.16915651939500253819, 0.45801677765722738634},
    {0.14959598881657673208, 0.61787624440264374845},
    {0.12462897125553387205, 0.7554044083550030339},
    {0.09515851168249278481, 0.86563120238783174388},
    {0.062253523938647892863, 0.94457502307323257608},
    {0.027152459411754094852, 0.9894009349916499326},
}};

// ∫ f over a..b by the symmetric Gauss–Legendre table.
template <std::size_t N, class F>
double gauss_legendre(const std::array<std::array<double, 2>, N>& table, double a, double b, F&& f) {
    const double half = 0.5 * (b - a), mid = 0.5 * (a + b);
    double sum = 0.0;
    for (const auto& [w, x] : table) sum += w * (f(mid - half * x) + f(mid + half * x));
    return sum * half;
}

// Most points a single segment flattens into; bounds the work on huge or
// non-finite input.
inline constexpr std::size_t MAX_FLATTEN_STEPS = 100000;

// The number of equal parameter steps whose chords stay within `tolerance`
// of a curve whose second derivative is bounded by `max_second_deriv`: the
// chord over a step dt deviates at most max|B''|·dt²/8.
inline std::size_t flatten_steps(double max_second_deriv, double tolerance) {
    const double tol = tolerance > 1e-12 ? tolerance : 1e-12;
    const double n = std::ceil(std::sqrt(max_second_deriv / (8.0 * tol)));
    if (!(n >= 1.0)) return 1;  // NaN or a straight curve
    if (n >= static_cast<double>(MAX_FLATTEN_STEPS)) return MAX_FLATTEN_STEPS;
    return static_cast<std::size_t>(n);
}

// Calls emit(point) for the points of a polyline within `tolerance` of the
// segment: equal parameter steps, then the exact end point.
template <class Emit>
void flatten_each(const PathSeg& seg, double tolerance, Emit&& emit) {
    auto uniform = [&](const auto& c, std::size_t n) {
        for (std::size_t i = 1; i < n; ++i) emit(c.eval(static_cast<double>(i) / static_cast<double>(n)));
        emit(c.end());
    };
    if (const auto* l = std::get_if<Line>(&seg)) {
        emit(l->p1);
    } else if (const auto* q = std::get_if<QuadBez>(&seg)) {
        uniform(*q, flatten_steps(q->second_deriv().hypot(), tolerance));
    } else {
        const auto& c = std::get<CubicBez>(seg);
        // |B''| ≤ 6·max(|p0 − 2·p1 + p2|, |p1 − 2·p2 + p3|).
        const double m = std::max(((c.p2 - c.p1) - (c.p1 - c.p0)).hypot(), ((c.p3 - c.p2) - (c.p2 - c.p1)).hypot());
        uniform(c, flatten_steps(6.0 * m, tolerance));
    }
}

// Winding contribution of the curve piece over ta..tb, along which y is
// monotonic, for the ray from p toward +x. The piece holds its lower-y end and
// not its upper one, so pieces joined end to end count a shared point once.
// `box` is a box holding the whole curve, for the quick decisions.
template <class Curve>
int monotone_winding(const Curve& c, const Rect& box, double ta, Point a, double tb, Point b, Point p) {
    if (a.y == b.y) return 0;
    const int dir = a.y < b.y ? 1 : -1;
    const double lo = std::min(a.y, b.y), hi = std::max(a.y, b.y);
    if (!(lo <= p.y && p.y < hi)) return 0;
    if (p.x < box.x0) return dir;
    if (p.x >= box.x1) return 0;
    // Bisection on the monotone y: robust also next to an extremum, where a
    // root of the polynomial is badly conditioned.
    double t0 = ta, t1 = tb;
    for (int i = 0; i < 80; ++i) {
        const double tm = 0.5 * (t0 + t1);
        if (tm <= t0 || tm >= t1) break;
        const double ym = c.eval(tm).y;
        if ((ym < p.y) == (dir > 0)) t0 = tm; else t1 = tm;
    }
    const double x = c.eval(0.5 * (t0 + t1)).x;
    return x > p.x ? dir : 0;
}

// Crossings of a curve with a line segment from the roots of
// (B(t) − l0) × (l1 − l0): roots inside 0..1 (with a rounding slack) whose
// projection onto the line also falls within it are kept.
template <class Curve>
void crossings_from_roots(const Curve& c, const Line& line, const Roots& roots, LineIntersections& out) {
    const Vec2 d = line.p1 - line.p0;
    const double dd = d.hypot2();
    constexpr double SLACK = 1e-12;
    for (double t : roots) {
        if (!(t >= -SLACK && t <= 1.0 + SLACK)) continue;
        t = std::clamp(t, 0.0, 1.0);
        double u = (c.eval(t) - line.p0).dot(d) / dd;
        if (!(u >= -SLACK && u <= 1.0 + SLACK)) continue;
        u = std::clamp(u, 0.0, 1.0);
        out.push_back({u, t});
    }
}

// Crossings of a segment lying along the line (the cross product with the
// line's direction vanishes identically): the segment's ends that lie within
// the line segment, and the line's ends that lie on the segment.
template <class Curve>
void collinear_crossings(const Curve& c, const Line& line, LineIntersections& out) {
    const Vec2 d = line.p1 - line.p0;
    const double dd = d.hypot2();
    auto add = [&](double u, double t) {
        for (const LineIntersection& e : out)
            if (std::fabs(e.line_t - u) <= 1e-12 && std::fabs(e.segment_t - t) <= 1e-12) return;
        if (out.size() < out.capacity()) out.push_back({u, t});
    };
    for (double t : {0.0, 1.0}) {
        const double u = (c.eval(t) - line.p0).dot(d) / dd;
        if (u >= 0.0 && u <= 1.0) add(u, t);
    }
    for (double u : {0.0, 1.0}) {
        const Nearest n = nearest(PathSeg{c}, line.eval(u), 1e-9);
        if (n.distance_sq <= 1e-18 * std::max(1.0, dd)) add(u, n.t);
    }
}

// The parameter at which the length from the start reaches s: Newton steps
// on len_upto(t) − s kept inside a shrinking bracket, bisection when a step
// leaves it. `len_upto(t)` is the length over 0..t, accurate to half the
// requested accuracy; the other half is the stopping tolerance.
template <class Curve, class LenUpTo>
double solve_inv_arclen(const Curve& c, double s, double accuracy, LenUpTo&& len_upto) {
    if (!(s > 0.0)) return 0.0;
    const double total = len_upto(1.0);
    if (!(s < total)) return 1.0;
    const double tol = 0.5 * (accuracy > 1e-12 ? accuracy : 1e-12);
    double lo = 0.0, hi = 1.0, t = s / total;
    for (int i = 0; i < 64; ++i) {
        const double err = len_upto(t) - s;
        if (!(std::fabs(err) > tol)) break;
        if (err < 0.0) lo = t; else hi = t;
        if (!(hi - lo > 1e-15)) break;
        double next = t - err / c.deriv_at(t).hypot();
        if (!(next > lo && next < hi)) next = 0.5 * (lo + hi);
        t = next;
    }
    return std::clamp(t, 0.0, 1.0);
}

}  // namespace tarnolite_geom::detail
