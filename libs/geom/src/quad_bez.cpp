#include <algorithm>
#include <cmath>

#include "curve_internal.hpp"
#include "tarnolite/geom/roots.hpp"
#include "tarnolite/geom/segment.hpp"

namespace tarnolite_geom {
namespace {

// (x·√(x² + h²) + h²·asinh(x/h)) / 2, the antiderivative of √(x² + h²),
// written so that h → 0 gives x·|x|/2 without 0·∞.
double sqrt_sum_antiderivative(double x, double h) {
    const double h2 = h * h;
    const double root = std::sqrt(x * x + h2);
    double log_term = 0.0;
    if (h2 > 0.0) {
        const double ratio = x / h;
        if (std::isfinite(ratio)) log_term = h2 * std::asinh(ratio);
    }
    return 0.5 * (x * root + log_term);
}

// The control box, enough for the quick decisions of the winding.
Rect control_box(const QuadBez& q) { return Rect::from_points(q.p0, q.p1).union_pt(q.p2); }

}  // namespace

Point QuadBez::eval(double t) const {
    const double mt = 1.0 - t;
    const double a = mt * mt, b = 2.0 * mt * t, c = t * t;
    return {a * p0.x + b * p1.x + c * p2.x, a * p0.y + b * p1.y + c * p2.y};
}

Vec2 QuadBez::deriv_at(double t) const { return (p1 - p0) * (2.0 * (1.0 - t)) + (p2 - p1) * (2.0 * t); }

Vec2 QuadBez::second_deriv() const { return ((p2 - p1) - (p1 - p0)) * 2.0; }

QuadBez QuadBez::subsegment(double t0, double t1) const {
    const Point a = eval(t0), c = eval(t1);
    return {a, a + deriv_at(t0) * (0.5 * (t1 - t0)), c};
}

std::pair<QuadBez, QuadBez> QuadBez::split(double t) const {
    const Point p01 = p0.lerp(p1, t), p12 = p1.lerp(p2, t);
    const Point m = p01.lerp(p12, t);
    return {{p0, p01, m}, {m, p12, p2}};
}

CubicBez QuadBez::raise() const {
    constexpr double TWO_THIRDS = 2.0 / 3.0;
    return {p0, p0 + (p1 - p0) * TWO_THIRDS, p2 + (p1 - p2) * TWO_THIRDS, p2};
}

InlineVec<double, 2> QuadBez::extrema() const {
    InlineVec<double, 2> out;
    auto axis = [&](double a, double b, double c) {
        const double denom = a - 2.0 * b + c;
        if (denom == 0.0) return;
        const double t = (a - b) / denom;
        if (t > 0.0 && t < 1.0) out.push_back(t);
    };
    axis(p0.x, p1.x, p2.x);
    axis(p0.y, p1.y, p2.y);
    if (out.size() == 2 && out[1] < out[0]) std::swap(out[0], out[1]);
    return out;
}

double QuadBez::arclen() const {
    // B'(t) = 2·(b + t·a); the length is 2·∫₀¹ |b + t·a| dt.
    const Vec2 b = p1 - p0, a = (p2 - p1) - (p1 - p0);
    const double a_len = a.hypot(), b_len = b.hypot();
    if (!(a_len > 0.25 * b_len)) {
        // Nearly straight: the speed's nearest complex singularity lies far
        // from 0..1 and a fixed quadrature is exact to rounding.
        if (a_len == 0.0) return 2.0 * b_len;
        return detail::gauss_legendre(detail::GAUSS_LEGENDRE_16, 0.0, 1.0,
                                      [&](double t) { return deriv_at(t).hypot(); });
    }
    // Along a's direction b + t·a = (x0 + t·|a|, h) with h the constant
    // perpendicular part, so the integrand is √(x² + h²).
    const Vec2 u = a / a_len;
    const double x0 = b.dot(u), h = std::fabs(b.cross(u));
    const double x1 = x0 + a_len;
    return 2.0 * (sqrt_sum_antiderivative(x1, h) - sqrt_sum_antiderivative(x0, h)) / a_len;
}

double QuadBez::inv_arclen(double s, double accuracy) const {
    return detail::solve_inv_arclen(*this, s, accuracy,
                                    [&](double t) { return subsegment(0.0, t).arclen(); });
}

Nearest QuadBez::nearest(Point p) const {
    // (B(t) − p)·B'(t)/2 = c·b + t·(c·a + 2·b·b) + 3·t²·(a·b) + t³·(a·a).
    const Vec2 a = (p2 - p1) - (p1 - p0), b = p1 - p0, c = p0 - p;
    Nearest best{c.hypot2(), 0.0};
    auto consider = [&](double t) {
        const double d = (eval(t) - p).hypot2();
        if (d < best.distance_sq) best = {d, t};
    };
    for (double t : solve_cubic(c.dot(b), c.dot(a) + 2.0 * b.dot(b), 3.0 * a.dot(b), a.dot(a)))
        if (t > 0.0 && t < 1.0) consider(t);
    consider(1.0);
    return best;
}

Rect QuadBez::bounding_box() const {
    Rect r = Rect::from_points(p0, p2);
    for (double t : extrema()) r = r.union_pt(eval(t));
    return r;
}

double QuadBez::signed_area() const {
    // The chord's area plus two thirds of the control triangle's.
    const double c01 = p0.x * p1.y - p0.y * p1.x;
    const double c12 = p1.x * p2.y - p1.y * p2.x;
    const double c02 = p0.x * p2.y - p0.y * p2.x;
    return (c01 + c12) / 3.0 + c02 / 6.0;
}

int QuadBez::winding(Point p) const {
    const Rect box = control_box(*this);
    if (!(p.y >= box.y0 && p.y < box.y1) || p.x >= box.x1) return 0;
    const double denom = p0.y - 2.0 * p1.y + p2.y;
    const double te = denom != 0.0 ? (p0.y - p1.y) / denom : -1.0;
    if (te > 0.0 && te < 1.0) {
        const Point m = eval(te);
        return detail::monotone_winding(*this, box, 0.0, p0, te, m, p) +
               detail::monotone_winding(*this, box, te, m, 1.0, p2, p);
    }
    return detail::monotone_winding(*this, box, 0.0, p0, 1.0, p2, p);
}

LineIntersections QuadBez::intersect_line(const Line& line) const {
    LineIntersections out;
    const Vec2 d = line.p1 - line.p0;
    if (d.hypot2() == 0.0) return out;
    const Vec2 a = (p2 - p1) - (p1 - p0), b = p1 - p0;
    const double h0 = (p0 - line.p0).cross(d), h1 = 2.0 * b.cross(d), h2 = a.cross(d);
    if (h0 == 0.0 && h1 == 0.0 && h2 == 0.0) {
        detail::collinear_crossings(*this, line, out);
        return out;
    }
    detail::crossings_from_roots(*this, line, solve_quadratic(h0, h1, h2), out);
    return out;
}

QuadBez QuadBez::transformed(const Affine& m) const { return {m * p0, m * p1, m * p2}; }

}  // namespace tarnolite_geom
