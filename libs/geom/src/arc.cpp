#include "tarnolite/geom/arc.hpp"

#include <algorithm>
#include <cmath>

namespace tarnolite_geom::arc {
namespace {

constexpr double ARC_ACCURACY = 1e-4;

// The total order of doubles on squared distances: a NaN counts as larger
// than every number.
bool total_less(double a, double b) {
    if (std::isnan(a)) return false;
    if (std::isnan(b)) return true;
    return a < b;
}

}  // namespace

ArcPath::ArcPath(const path::PathData& path) {
    const BezPath elements = path.to_bezpath();
    SegmentWalk walk(elements);
    while (const auto seg = walk.next()) {
        const double length = arclen(*seg, ARC_ACCURACY);
        if (!(std::isfinite(length) && length > 1e-9)) continue;
        segments.push_back({*seg, total, length});
        total += length;
    }
    closed = path.is_closed();
}

ArcPosition ArcPath::at(double s) const {
    if (closed && total > 0.0) {
        s = std::fmod(s, total);
        if (s < 0.0) s += total;
    } else {
        s = std::clamp(s, 0.0, total);
    }
    if (segments.empty()) return {};
    // The last entry starting at or before s (the first when s precedes all).
    auto it = std::upper_bound(segments.begin(), segments.end(), s,
                               [](double v, const ArcEntry& e) { return v < e.start; });
    const ArcEntry& e = it == segments.begin() ? *it : *std::prev(it);
    const double local = std::min(s - e.start, e.length);
    const double t = std::clamp(inv_arclen(e.segment, local, ARC_ACCURACY), 0.0, 1.0);
    const Vec2 v = eval(e.segment, std::min(t + 1e-4, 1.0)) - eval(e.segment, std::max(t - 1e-4, 0.0));
    return {eval(e.segment, t), v.normalized()};
}

std::optional<double> ArcPath::nearest(Point q) const {
    std::optional<double> best_s;
    double best_d2 = 0.0;
    for (const ArcEntry& e : segments) {
        const Nearest n = tarnolite_geom::nearest(e.segment, q, ARC_ACCURACY);
        if (best_s && !total_less(n.distance_sq, best_d2)) continue;
        const double part = arclen(subsegment(e.segment, 0.0, n.t), ARC_ACCURACY);
        best_s = e.start + std::min(part, e.length);
        best_d2 = n.distance_sq;
    }
    return best_s;
}

std::optional<double> ArcPath::fraction_at(Point q) const {
    if (!(total > 0.0)) return std::nullopt;
    const std::optional<double> s = nearest(q);
    if (!s) return std::nullopt;
    return std::clamp(*s / total, 0.0, 1.0);
}

}  // namespace tarnolite_geom::arc
