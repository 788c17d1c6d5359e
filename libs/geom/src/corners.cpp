#include "tarnolite/geom/corners.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "tarnolite/geom/shapes.hpp"

namespace tarnolite_geom::corners {

namespace {

using path::Anchor;
using path::AnchorKind;
using path::PathData;
using path::SubPath;
using shapes::CornerKind;

constexpr double DEGENERATE = 1e-9;
constexpr double COLLINEAR = 1e-6;
constexpr double RIGHT_ANGLE_COS = 1e-12;

// Unlike Anchor::in_extended, a NaN handle is not retracted here: such an
// anchor is left as it is rather than replaced by a clean cut.
bool retracted(Point handle, Point p) { return handle.distance(p) <= path::HANDLE_EPSILON; }

// The two anchors that replace a cut corner; none when the radius leaves the
// corner sharp.
struct Cut {
    Anchor a;  // on the incoming side
    Anchor b;  // on the outgoing side
};

std::optional<Cut> cut(const PathCorner& corner, double requested, CornerKind kind) {
    const double radius = requested > 0.0 ? requested : 0.0;  // negative and NaN count as 0
    const Vec2 u = corner.to_prev, w = corner.to_next;
    const double cos_phi = u.dot(w);
    const double sin_phi = std::fabs(u.cross(w));
    const double max_radius = (std::min(corner.prev_len, corner.next_len) / 2.0) * sin_phi / (1.0 + cos_phi);
    const double r = std::isnan(max_radius) ? radius : std::min(radius, max_radius);
    if (!(r > DEGENERATE)) return std::nullopt;

    const double d = (1.0 + cos_phi) * r / sin_phi;
    const Point p = corner.point;
    const Point pa = p + u * d;
    const Point pb = p + w * d;
    const double c = std::sqrt(std::max(0.0, (1.0 + cos_phi) / 2.0));
    const double s = std::sqrt(std::max(0.0, (1.0 - cos_phi) / 2.0));
    const bool right_angle = std::fabs(cos_phi) < RIGHT_ANGLE_COS;

    Cut out{Anchor::at(pa), Anchor::at(pb)};
    switch (kind) {
        case CornerKind::Round: {
            const double h = right_angle ? r * shapes::KAPPA : r * (4.0 / 3.0) * c / (1.0 + s);
            out.a.out = pa - u * h;
            out.b.in = pb - w * h;
            break;
        }
        case CornerKind::InvertedRound: {
            const double h = right_angle ? d * shapes::KAPPA : d * (4.0 / 3.0) * s / (1.0 + c);
            out.a.out = pa + (w - u * cos_phi).normalized() * h;
            out.b.in = pb + (u - w * cos_phi).normalized() * h;
            break;
        }
        case CornerKind::Chamfer:
            break;
    }
    return out;
}

}  // namespace

std::vector<PathCorner> path_corners(const PathData& path) {
    std::vector<PathCorner> found;
    std::size_t base = 0;
    for (const SubPath& sub : path.subpaths) {
        const std::size_t n = sub.anchors.size();
        for (std::size_t v = 0; v < n; ++v) {
            if (!sub.closed && (v == 0 || v + 1 == n)) continue;
            const Anchor& a = sub.anchors[v];
            const Anchor& prev = sub.anchors[(v + n - 1) % n];
            const Anchor& next = sub.anchors[(v + 1) % n];
            if (a.kind != AnchorKind::Corner || !retracted(a.in, a.p) || !retracted(a.out, a.p)) continue;
            // Both sides must be straight.
            if (!retracted(prev.out, prev.p) || !retracted(next.in, next.p)) continue;
            const Vec2 to_prev = prev.p - a.p, to_next = next.p - a.p;
            const double prev_len = to_prev.hypot(), next_len = to_next.hypot();
            if (!std::isfinite(prev_len) || !(prev_len > DEGENERATE)) continue;
            if (!std::isfinite(next_len) || !(next_len > DEGENERATE)) continue;
            const Vec2 u = to_prev / prev_len, w = to_next / next_len;
            if (!(std::fabs(u.cross(w)) > COLLINEAR)) continue;
            found.push_back({a.p, u, w, base + v, prev_len, next_len});
        }
        base += n;
    }
    return found;
}

CutResult cut_corners(const PathData& path, std::span<const double> radii, std::span<const CornerKind> kinds) {
    const std::vector<PathCorner> corners = path_corners(path);
    auto next_corner = corners.begin();

    CutResult result;
    result.path.subpaths.reserve(path.subpaths.size());
    result.origin_map.reserve(path.subpaths.size());
    std::size_t g = 0;
    for (const SubPath& sub : path.subpaths) {
        SubPath out;
        out.closed = sub.closed;
        std::vector<std::size_t> origins;
        out.anchors.reserve(sub.anchors.size());
        origins.reserve(sub.anchors.size());
        const std::size_t first = g;
        std::optional<Anchor> wrapped;  // the first corner's A, placed last
        for (std::size_t v = 0; v < sub.anchors.size(); ++v, ++g) {
            std::optional<Cut> c;
            if (next_corner != corners.end() && next_corner->index == g) {
                const double radius = g < radii.size() ? radii[g] : 0.0;
                const CornerKind kind = g < kinds.size() ? kinds[g] : CornerKind::Round;
                c = cut(*next_corner, radius, kind);
                ++next_corner;
            }
            if (!c) {
                out.anchors.push_back(sub.anchors[v]);
                origins.push_back(g);
            } else if (v == 0 && sub.closed) {
                // The contour still starts where the first corner was, and its
                // closing segment becomes that corner's arc.
                out.anchors.push_back(c->b);
                origins.push_back(g);
                wrapped = c->a;
            } else {
                out.anchors.push_back(c->a);
                out.anchors.push_back(c->b);
                origins.push_back(g);
                origins.push_back(g);
            }
        }
        if (wrapped) {
            out.anchors.push_back(*wrapped);
            origins.push_back(first);
        }
        result.path.subpaths.push_back(std::move(out));
        result.origin_map.push_back(std::move(origins));
    }
    return result;
}

}  // namespace tarnolite_geom::corners
