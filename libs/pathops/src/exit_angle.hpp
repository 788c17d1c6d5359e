// The direction in which a chain of curves leaves a point, measured where it
// first crosses a small circle around the point rather than by its tangent:
// curves that leave along the same tangent are thus ordered by where they
// actually go.
#pragma once

#include <algorithm>
#include <cmath>
#include <span>

#include "tarnolite/geom/bez_path.hpp"
#include "tarnolite/geom/segment.hpp"

namespace tarnolite_pathops::detail {

// The angle atan2(dy, dx) from v to where the chain of cubics (each given by
// four points, the first starting at or near v) first reaches distance r from
// v, the chain flattened at max(r·1e-4, 1e-12). When it never gets that far,
// the direction toward the first control point of the first cubic that
// differs from its start (its end when none does); v itself without cubics.
inline double exit_angle(std::span<const tarnolite_geom::CubicBez> chain, tarnolite_geom::Point v, double r) {
    using namespace tarnolite_geom;
    if (chain.empty()) return 0.0;
    BezPath path;
    path.reserve(chain.size() + 1);
    path.emplace_back(MoveTo{chain[0].p0});
    for (const CubicBez& c : chain) path.emplace_back(CurveTo{c.p1, c.p2, c.p3});
    BezPath flat;
    flatten(path, std::max(r * 1e-4, 1e-12), flat);
    Point prev = chain[0].p0;
    for (const PathEl& el : flat) {
        const auto* l = std::get_if<LineTo>(&el);
        if (l == nullptr) continue;
        const Point q = l->p;
        if ((q - v).hypot() >= r) {
            const Vec2 d = q - prev, f = prev - v;
            const double a = d.hypot2(), b = 2.0 * d.dot(f), c = f.hypot2() - r * r;
            double t = 1.0;
            if (a > 0.0) t = std::clamp((std::sqrt(std::max(b * b - 4.0 * a * c, 0.0)) - b) / (2.0 * a), 0.0, 1.0);
            const Point exit = prev + d * t;
            return (exit - v).atan2();
        }
        prev = q;
    }
    const CubicBez& c = chain[0];
    Point dir = c.p3;
    for (Point p : {c.p1, c.p2, c.p3})
        if ((p - c.p0).hypot2() > 0.0) {
            dir = p;
            break;
        }
    return (dir - v).atan2();
}

}  // namespace tarnolite_pathops::detail
