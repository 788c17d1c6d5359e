#include "tarnolite/pathops/fit.hpp"

#include <algorithm>
#include <cmath>

namespace tarnolite_pathops::fit {
namespace {

struct Measure {
    double error = 0.0;
    std::size_t index = 0;
};

// The largest distance between a sample and the curve at its parameter; the
// index starts in the middle and moves only for a strictly greater error.
Measure measure(const CubicBez& c, std::span<const Point> points, std::span<const double> params) {
    Measure m{0.0, points.size() / 2};
    const std::size_t n = std::min(points.size(), params.size());
    for (std::size_t i = 0; i < n; ++i) {
        const double e = (c.eval(params[i]) - points[i]).hypot();
        if (e > m.error) {
            m.error = e;
            m.index = i;
        }
    }
    return m;
}

bool usable(Vec2 v) {
    const double len = v.hypot();
    return len > 1e-12 && std::isfinite(len);
}

}  // namespace

CubicBez generate(std::span<const Point> points, std::span<const double> params, Vec2 t1, Vec2 t2) {
    if (points.empty()) return CubicBez{};
    const Point p0 = points.front(), p3 = points.back();
    const double dist = (p3 - p0).hypot();
    double c11 = 0.0, c12 = 0.0, c22 = 0.0, x1 = 0.0, x2 = 0.0;
    const std::size_t n = std::min(points.size(), params.size());
    for (std::size_t i = 0; i < n; ++i) {
        const double u = params[i], mu = 1.0 - u;
        const double b0 = mu * mu * mu, b1 = 3.0 * u * mu * mu, b2 = 3.0 * u * u * mu, b3 = u * u * u;
        const Vec2 a1 = t1 * b1;
        const Vec2 a2 = t2 * -b2;
        const Point base{(b0 + b1) * p0.x + (b2 + b3) * p3.x, (b0 + b1) * p0.y + (b2 + b3) * p3.y};
        const Vec2 r = points[i] - base;
        c11 += a1.dot(a1);
        c12 += a1.dot(a2);
        c22 += a2.dot(a2);
        x1 += a1.dot(r);
        x2 += a2.dot(r);
    }
    const double det = c11 * c22 - c12 * c12;
    double alpha1 = dist / 3.0, alpha2 = dist / 3.0;
    if (std::fabs(det) > 1e-12) {
        alpha1 = (x1 * c22 - x2 * c12) / det;
        alpha2 = (c11 * x2 - c12 * x1) / det;
    }
    if (!std::isfinite(alpha1) || !std::isfinite(alpha2) || alpha1 < 1e-6 * dist || alpha2 < 1e-6 * dist)
        alpha1 = alpha2 = dist / 3.0;
    const double cap = 4.0 * dist + 1e-9;
    alpha1 = std::min(alpha1, cap);
    alpha2 = std::min(alpha2, cap);
    return {p0, p0 + t1 * alpha1, p3 - t2 * alpha2, p3};
}

FitResult fit_single_from(std::span<const Point> points, std::vector<double> params, Vec2 t1, Vec2 t2) {
    CubicBez current = generate(points, params, t1, t2);
    Measure best = measure(current, points, params);
    std::vector<double> next(params.size());
    for (int accepted = 0; accepted < 6;) {
        for (std::size_t i = 0; i < params.size(); ++i) {
            double u = params[i];
            if (i < points.size()) {
                const Vec2 d = current.eval(u) - points[i];
                const Vec2 q1 = current.deriv_at(u), q2 = current.second_deriv_at(u);
                const double num = d.dot(q1), den = q1.dot(q1) + d.dot(q2);
                if (!(std::fabs(den) < 1e-12)) {
                    const double v = u - num / den;
                    if (std::isfinite(v)) u = std::clamp(v, 0.0, 1.0);
                }
            }
            next[i] = u;
        }
        const CubicBez candidate = generate(points, next, t1, t2);
        const Measure m = measure(candidate, points, next);
        if (!(m.error < best.error)) break;
        current = candidate;
        best = m;
        params.swap(next);
        ++accepted;
    }
    return {current, best.error, best.index};
}

FitResult fit_single(std::span<const Point> points, Vec2 t1, Vec2 t2) {
    std::vector<double> params(points.size(), 0.0);
    for (std::size_t i = 1; i < points.size(); ++i) params[i] = params[i - 1] + (points[i] - points[i - 1]).hypot();
    const double total = params.empty() ? 0.0 : params.back();
    if (total > 0.0)
        for (double& u : params) u /= total;
    return fit_single_from(points, std::move(params), t1, t2);
}

void fit_rec(std::span<const Point> points, Vec2 t1, Vec2 t2, double tolerance, std::vector<CubicBez>& out,
             unsigned depth) {
    const std::size_t n = points.size();
    if (n < 2) return;
    if (n == 2) {
        const Point p0 = points[0], p1 = points[1];
        const double d = (p1 - p0).hypot() / 3.0;
        out.push_back({p0, p0 + t1 * d, p1 - t2 * d, p1});
        return;
    }
    const FitResult fit = fit_single(points, t1, t2);
    if (depth > 40 || tolerance >= fit.error) {
        out.push_back(fit.cubic);
        return;
    }
    const std::size_t k = std::clamp<std::size_t>(fit.index, 1, n - 2);
    Vec2 centre = points[k + 1] - points[k - 1];
    if (usable(centre))
        centre = centre / centre.hypot();
    else
        centre = t1;
    fit_rec(points.subspan(0, k + 1), t1, centre, tolerance, out, depth + 1);
    fit_rec(points.subspan(k), centre, t2, tolerance, out, depth + 1);
}

}  // namespace tarnolite_pathops::fit
