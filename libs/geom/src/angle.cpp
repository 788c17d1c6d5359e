#include "tarnolite/geom/angle.hpp"

#include <algorithm>
#include <cmath>

namespace tarnolite_geom {
namespace {

constexpr double DEG_TO_RAD = 0.017453292519943295;

// v turned to k·σ − β with k = round((θ + β)/σ), halves away from zero.
// Without a usable step or base (zero, not finite, or so small that the
// quotient overflows) there is no direction to snap to and v is kept.
Vec2 snap(Vec2 v, double step, double base) {
    const double len = v.hypot();
    if (len < 1e-9) return v;
    const double sigma = step * DEG_TO_RAD, beta = base * DEG_TO_RAD;
    const double q = (v.atan2() + beta) / sigma;
    if (sigma == 0.0 || !std::isfinite(sigma) || !std::isfinite(beta) || !std::isfinite(q)) return v;
    const double theta = std::round(q) * sigma - beta;
    return {len * std::cos(theta), len * std::sin(theta)};
}

}  // namespace

Vec2 constrain_angle(Vec2 v, double step) { return snap(v, step, 0.0); }

Vec2 constrain_angle_from(Vec2 v, double step, double base) { return snap(v, step, base); }

Point reference_point(const Rect& rect, std::size_t index) {
    const double xs[3] = {rect.x0, (rect.x0 + rect.x1) / 2.0, rect.x1};
    const double ys[3] = {rect.y0, (rect.y0 + rect.y1) / 2.0, rect.y1};
    return {xs[index % 3], ys[std::min<std::size_t>(index / 3, 2)]};
}

}  // namespace tarnolite_geom
