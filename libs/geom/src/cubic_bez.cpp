#include <algorithm>
#include <array>
#include <cmath>

#include "curve_internal.hpp"
#include "tarnolite/geom/roots.hpp"
#include "tarnolite/geom/segment.hpp"

namespace tarnolite_geom {
namespace {

Rect control_box(const CubicBez& c) {
    return Rect::from_points(c.p0, c.p1).union_pt(c.p2).union_pt(c.p3);
}

// Parameters strictly inside 0..1 where one coordinate's derivative vanishes,
// appended unsorted.
template <class Out>
void axis_extrema(double a, double b, double c, double d, Out& out) {
    // B'(t)/3 = (b − a) + 2·t·((c − b) − (b − a)) + t²·((d − c) − 2·(c − b) + (b − a)).
    const double d0 = b - a, d1 = c - b, d2 = d - c;
    for (double t : solve_quadratic(d0, 2.0 * (d1 - d0), d0 - 2.0 * d1 + d2))
        if (t > 0.0 && t < 1.0) out.push_back(t);
}

// Insertion sort for the few extrema (std::sort trips GCC's array-bounds
// analysis on these fixed-size lists).
template <class Vec>
void sort_small(Vec& v) {
    for (std::size_t i = 1; i < v.size(); ++i)
        for (std::size_t j = i; j > 0 && v[j] < v[j - 1]; --j) std::swap(v[j], v[j - 1]);
}

// Adaptive Gauss–Legendre integration of f over a..b, where `whole` is the
// 16-point rule over a..b: the two halves are integrated with the same rule
// and accepted when their sum agrees with `whole` within `tol_per_unit`·(b − a)
// (or within rounding). `budget` bounds the nodes visited, so a hard or
// non-finite integrand cannot make the work explode.
template <class F>
double integrate_adaptive(F& f, double a, double b, double whole, double tol_per_unit, int depth, int& budget) {
    const double m = 0.5 * (a + b);
    const double left = detail::gauss_legendre(detail::GAUSS_LEGENDRE_16, a, m, f);
    const double right = detail::gauss_legendre(detail::GAUSS_LEGENDRE_16, m, b, f);
    const double sum = left + right;
    const double err = std::fabs(sum - whole);
    --budget;
    if (!(err > tol_per_unit * (b - a)) || err <= 1e-14 * std::fabs(sum) || depth >= 48 || budget <= 0)
        return sum;
    return integrate_adaptive(f, a, m, left, tol_per_unit, depth + 1, budget) +
           integrate_adaptive(f, m, b, right, tol_per_unit, depth + 1, budget);
}

// Where the speed nearly vanishes at a parameter t0, |B'|² ≈ ε² + α²·x²
// (x = t − t0, ε = |B'|, α = |B''| at t0): a function whose complex
// singularities at x = ±i·ε/α make quadrature converge slowly and its error
// estimates unreliable. δ = ε/α is the scale of that structure; it matters
// when it is small against the range integrated (an exact cusp, δ = 0, is a
// plain |x| on either side and needs nothing).
double near_singular_scale(const CubicBez& c, double t0) {
    return c.deriv_at(t0).hypot() / c.second_deriv_at(t0).hypot();
}

bool needs_substitution(double delta, double width) {
    return delta > 0.0 && std::isfinite(delta) && width > 2.0 * delta && width < 1e12 * delta;
}

double plain_arclen(const CubicBez& c, double lo, double hi, double accuracy, int& budget) {
    auto speed = [&c](double t) { return c.deriv_at(t).hypot(); };
    const double whole = detail::gauss_legendre(detail::GAUSS_LEGENDRE_16, lo, hi, speed);
    return integrate_adaptive(speed, lo, hi, whole, accuracy, 0, budget);
}

// The arc length from `anchor` to `far` with the speed nearly vanishing at
// `anchor` (scale `delta`): the substitution x = δ·sinh(v) turns the model
// above into δ·ε·cosh²(v), which quadrature integrates easily.
double substituted_arclen(const CubicBez& c, double anchor, double far, double delta, double accuracy,
                          int& budget) {
    const double width = std::fabs(far - anchor);
    const double sign = far > anchor ? 1.0 : -1.0;
    auto g = [&](double v) { return c.deriv_at(anchor + sign * delta * std::sinh(v)).hypot() * delta * std::cosh(v); };
    const double v_max = std::asinh(width / delta);
    const double whole = detail::gauss_legendre(detail::GAUSS_LEGENDRE_16, 0.0, v_max, g);
    return integrate_adaptive(g, 0.0, v_max, whole, accuracy * width / v_max, 0, budget);
}

// The arc length over a..b, either end possibly nearly singular.
double piece_arclen(const CubicBez& c, double a, double b, double accuracy, int& budget) {
    const double width = b - a;
    if (!(width > 0.0)) return 0.0;
    const double da = near_singular_scale(c, a), db = near_singular_scale(c, b);
    const bool at_a = needs_substitution(da, width), at_b = needs_substitution(db, width);
    if (at_a && at_b) {
        const double m = 0.5 * (a + b);
        return piece_arclen(c, a, m, accuracy, budget) + piece_arclen(c, m, b, accuracy, budget);
    }
    if (at_a) return substituted_arclen(c, a, b, da, accuracy, budget);
    if (at_b) return substituted_arclen(c, b, a, db, accuracy, budget);
    return plain_arclen(c, a, b, accuracy, budget);
}

// f(t) = (B(t) − p)·B'(t) in Bernstein form of degree 5.
using Quintic = std::array<double, 6>;

double bernstein_eval(const Quintic& c, double t) {
    Quintic w = c;
    for (int n = 5; n > 0; --n)
        for (int i = 0; i < n; ++i) w[i] = w[i] + (w[i + 1] - w[i]) * t;
    return w[0];
}

void bernstein_halves(const Quintic& c, Quintic& left, Quintic& right) {
    Quintic w = c;
    left[0] = w[0];
    right[5] = w[5];
    for (int n = 5; n > 0; --n) {
        for (int i = 0; i < n; ++i) w[i] = 0.5 * (w[i] + w[i + 1]);
        left[6 - n] = w[0];
        right[n - 1] = w[n - 1];
    }
}

// Finds the stationary points of the distance that are minima: the roots of
// f where it goes from negative to positive. An interval whose control
// polygon has one sign change from − to + holds exactly one such root, found
// by the Illinois variant of regula falsi; other intervals are halved until
// they are narrower than t_tol, when their midpoint is taken.
struct MinimaFinder {
    const Quintic& global;
    double t_tol;
    int budget = 400;

    template <class Consider>
    void isolate(const Quintic& c, double a, double b, int depth, Consider& consider) {
        if (--budget < 0) return;
        int changes = 0, last_sign = 0;
        for (double v : c) {
            const int s = (v > 0.0) - (v < 0.0);
            if (s != 0 && last_sign != 0 && s != last_sign) ++changes;
            if (s != 0) last_sign = s;
        }
        if (c[0] == 0.0) consider(a);
        if (changes == 0) return;
        if (changes == 1 && c[0] < 0.0 && c[5] > 0.0) {
            consider(refine(a, b, c[0], c[5]));
            return;
        }
        if (changes == 1 && c[0] > 0.0 && c[5] < 0.0) return;  // a maximum only
        if (b - a <= t_tol || depth >= 60) {
            consider(0.5 * (a + b));
            return;
        }
        Quintic left, right;
        bernstein_halves(c, left, right);
        const double m = 0.5 * (a + b);
        isolate(left, a, m, depth + 1, consider);
        isolate(right, m, b, depth + 1, consider);
    }

    double refine(double lo, double hi, double flo, double fhi) const {
        int side = 0;
        for (int i = 0; i < 100 && hi - lo > t_tol; ++i) {
            double t = (lo * fhi - hi * flo) / (fhi - flo);
            if (!(t > lo && t < hi)) t = 0.5 * (lo + hi);
            const double ft = bernstein_eval(global, t);
            if (ft == 0.0) return t;
            if (ft < 0.0) {
                lo = t;
                flo = ft;
                if (side == -1) fhi *= 0.5;
                side = -1;
            } else {
                hi = t;
                fhi = ft;
                if (side == 1) flo *= 0.5;
                side = 1;
            }
        }
        return 0.5 * (lo + hi);
    }
};

}  // namespace

Point CubicBez::eval(double t) const {
    const double mt = 1.0 - t;
    const double a = mt * mt * mt, b = 3.0 * mt * mt * t, c = 3.0 * mt * t * t, d = t * t * t;
    return {a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y};
}

Vec2 CubicBez::deriv_at(double t) const {
    const double mt = 1.0 - t;
    return (p1 - p0) * (3.0 * mt * mt) + (p2 - p1) * (6.0 * mt * t) + (p3 - p2) * (3.0 * t * t);
}

Vec2 CubicBez::second_deriv_at(double t) const {
    return ((p2 - p1) - (p1 - p0)) * (6.0 * (1.0 - t)) + ((p3 - p2) - (p2 - p1)) * (6.0 * t);
}

CubicBez CubicBez::subsegment(double t0, double t1) const {
    // The blossom: the inner control points follow from the end tangents.
    const Point a = eval(t0), d = eval(t1);
    const double scale = (t1 - t0) / 3.0;
    return {a, a + deriv_at(t0) * scale, d - deriv_at(t1) * scale, d};
}

std::pair<CubicBez, CubicBez> CubicBez::split(double t) const {
    const Point p01 = p0.lerp(p1, t), p12 = p1.lerp(p2, t), p23 = p2.lerp(p3, t);
    const Point p012 = p01.lerp(p12, t), p123 = p12.lerp(p23, t);
    const Point m = p012.lerp(p123, t);
    return {{p0, p01, p012, m}, {m, p123, p23, p3}};
}

InlineVec<double, 4> CubicBez::extrema() const {
    InlineVec<double, 4> out;
    axis_extrema(p0.x, p1.x, p2.x, p3.x, out);
    axis_extrema(p0.y, p1.y, p2.y, p3.y, out);
    sort_small(out);
    return out;
}

double CubicBez::arclen(double accuracy) const {
    const double acc = accuracy > 0.0 ? accuracy : 0.0;
    // The speed |B'| has a kink, or nearly one, where B' passes through or
    // near zero (a cusp). The range is cut at the speed's minima, found where
    // |B'|² is stationary (the roots of B'·B''), so that each is an end of a
    // piece; a piece with a nearly singular end is integrated from that end.
    // With B'/3 = u0 + u1·t + u2·t²: B'·B''/9 = u0·u1 + (2·u0·u2 + u1·u1)·t
    // + 3·(u1·u2)·t² + 2·(u2·u2)·t³.
    const Vec2 u0 = p1 - p0, u1 = ((p2 - p1) - (p1 - p0)) * 2.0, u2 = (p3 - p0) + (p1 - p2) * 3.0;
    InlineVec<double, 5> cuts;
    cuts.push_back(0.0);
    for (double t : solve_cubic(u0.dot(u1), 2.0 * u0.dot(u2) + u1.dot(u1), 3.0 * u1.dot(u2), 2.0 * u2.dot(u2))) {
        // Only minima of the speed: half the second derivative of |B'|² is
        // |B''|² + B'·B''', with B''' = 6·u2.
        const Vec2 d2 = second_deriv_at(t);
        const bool minimum = !(d2.dot(d2) + deriv_at(t).dot(u2 * 6.0) <= 0.0);
        if (minimum && t > cuts[cuts.size() - 1] && t < 1.0) cuts.push_back(t);
    }
    cuts.push_back(1.0);
    int budget = 4000;
    double total = 0.0;
    for (std::size_t i = 0; i + 1 < cuts.size(); ++i) total += piece_arclen(*this, cuts[i], cuts[i + 1], acc, budget);
    return total;
}

double CubicBez::inv_arclen(double s, double accuracy) const {
    const double half = 0.5 * accuracy;
    return detail::solve_inv_arclen(*this, s, accuracy,
                                    [&](double t) { return subsegment(0.0, t).arclen(half); });
}

Nearest CubicBez::nearest(Point p, double accuracy) const {
    const std::array<Vec2, 4> q = {p0 - p, p1 - p, p2 - p, p3 - p};
    const std::array<Vec2, 3> d = {(p1 - p0) * 3.0, (p2 - p1) * 3.0, (p3 - p2) * 3.0};
    // The product of the degree-3 and degree-2 Bernstein forms:
    // c_k = Σ_{i+j=k} C(3,i)·C(2,j)/C(5,k) · q_i·d_j.
    constexpr std::array<double, 4> B3 = {1, 3, 3, 1};
    constexpr std::array<double, 3> B2 = {1, 2, 1};
    constexpr std::array<double, 6> B5 = {1, 5, 10, 10, 5, 1};
    Quintic c{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 3; ++j) c[i + j] += B3[i] * B2[j] * q[i].dot(d[j]);
    for (int k = 0; k < 6; ++k) c[k] /= B5[k];

    Nearest best{q[0].hypot2(), 0.0};
    auto consider = [&](double t) {
        const double dist = (eval(t) - p).hypot2();
        if (dist < best.distance_sq) best = {dist, t};
    };
    // |B'| is bounded by the largest derivative control vector, so a
    // parameter error of accuracy/speed moves the point by at most accuracy.
    const double speed = std::max({d[0].hypot(), d[1].hypot(), d[2].hypot()});
    if (speed > 0.0) {
        double t_tol = accuracy / speed;
        if (!(t_tol > 1e-16)) t_tol = 1e-16;
        if (t_tol > 0.25) t_tol = 0.25;
        MinimaFinder finder{c, t_tol};
        finder.isolate(c, 0.0, 1.0, 0, consider);
    }
    consider(1.0);
    return best;
}

Rect CubicBez::bounding_box() const {
    Rect r = Rect::from_points(p0, p3);
    for (double t : extrema()) r = r.union_pt(eval(t));
    return r;
}

double CubicBez::signed_area() const {
    const double x0 = p0.x, y0 = p0.y, x1 = p1.x, y1 = p1.y, x2 = p2.x, y2 = p2.y, x3 = p3.x, y3 = p3.y;
    return (x0 * (6.0 * y1 + 3.0 * y2 + y3) + 3.0 * (x1 * (y2 + y3 - 2.0 * y0) - x2 * (y0 + y1 - 2.0 * y3)) -
            x3 * (y0 + 3.0 * y1 + 6.0 * y2)) /
           20.0;
}

int CubicBez::winding(Point p) const {
    const Rect box = control_box(*this);
    if (!(p.y >= box.y0 && p.y < box.y1) || p.x >= box.x1) return 0;
    InlineVec<double, 2> ts;
    axis_extrema(p0.y, p1.y, p2.y, p3.y, ts);
    sort_small(ts);
    int w = 0;
    double ta = 0.0;
    Point a = p0;
    for (double tb : ts) {
        const Point b = eval(tb);
        w += detail::monotone_winding(*this, box, ta, a, tb, b, p);
        ta = tb;
        a = b;
    }
    return w + detail::monotone_winding(*this, box, ta, a, 1.0, p3, p);
}

LineIntersections CubicBez::intersect_line(const Line& line) const {
    LineIntersections out;
    const Vec2 d = line.p1 - line.p0;
    if (d.hypot2() == 0.0) return out;
    // Power basis of B(t): p0 + 3·t·(p1 − p0) + 3·t²·(p2 − 2·p1 + p0) + t³·(p3 − 3·p2 + 3·p1 − p0).
    const Vec2 c1 = (p1 - p0) * 3.0;
    const Vec2 c2 = ((p2 - p1) - (p1 - p0)) * 3.0;
    const Vec2 c3 = (p3 - p0) + (p1 - p2) * 3.0;
    const double h0 = (p0 - line.p0).cross(d), h1 = c1.cross(d), h2 = c2.cross(d), h3 = c3.cross(d);
    if (h0 == 0.0 && h1 == 0.0 && h2 == 0.0 && h3 == 0.0) {
        detail::collinear_crossings(*this, line, out);
        return out;
    }
    detail::crossings_from_roots(*this, line, solve_cubic(h0, h1, h2, h3), out);
    return out;
}

CubicBez CubicBez::transformed(const Affine& m) const { return {m * p0, m * p1, m * p2, m * p3}; }

}  // namespace tarnolite_geom
