// Hit testing against what a stroke item paints along a path.
//
// The stroke is modelled as a band along each subpath (half the width on each
// side, or the full width on the painted side of an aligned closed subpath),
// scaled by the width profile; miter join regions; square cap rectangles; and
// a region around each arrowhead anchor. Round and butt caps and round and
// bevel joins need no region of their own: the band measures the distance to
// the nearest point of the path, which surrounds every vertex and open end by
// a disc. Dash gaps count as stroke; capped dashes widen the band so that it
// covers every dash's caps.
#include <cmath>

#include "tarnolite/doc/reach.hpp"
#include "tarnolite/doc/stroke.hpp"
#include "tarnolite/geom/bez.hpp"

namespace tarnolite_doc::appearance {

using tarnolite_geom::PathEl;
using tarnolite_geom::PathSeg;
using tarnolite_geom::Point;
using tarnolite_geom::Vec2;

namespace {

constexpr double SQRT_2 = 1.4142135623730951;
constexpr double CUBIC_NEAREST_ACCURACY = 1e-9;
constexpr double SEGMENT_START = 1e-9;
constexpr double SEGMENT_END = 0.999999999;
constexpr double ARC_ACCURACY = 0.001;
constexpr double STRAIGHT = 0.9998;

double arrow_size(const StrokeLayer& s, StrokeEnd end) {
    return std::fmax(s.width * s.arrow_scale[end == StrokeEnd::Start ? 0 : 1] / 100.0, 0.25);
}

// Whether p lies in the convex polygon (either orientation), within tolerance.
template <std::size_t N>
bool in_polygon(const Point (&poly)[N], Point p, double tolerance) {
    bool all_left = true;
    bool all_right = true;
    for (std::size_t i = 0; i < N; ++i) {
        const Point a = poly[i];
        const Point b = poly[(i + 1) % N];
        const Vec2 e = b - a;
        const double delta = (e.x * (p.y - a.y) - e.y * (p.x - a.x)) / std::fmax(e.hypot(), 1e-12);
        all_left = all_left && delta >= -tolerance;
        all_right = all_right && delta <= tolerance;
    }
    return all_left || all_right;
}

struct SubpathTest {
    const StrokeLayer& stroke;
    std::span<const PathEl> path;
    tarnolite_geom::path::FillRule rule;
    Point p;
    double tolerance;

    bool capped = false;  // round or square caps on dashes
    double cap_factor = 1.0;

    // Whether p lies on the side an aligned stroke paints.
    bool on_painted_side(bool painted_inside) const {
        const int w = tarnolite_geom::winding(path, p);
        const bool inside = rule == tarnolite_geom::path::FillRule::NonZero ? w != 0 : (w % 2) != 0;
        return inside == painted_inside;
    }

    // The width factor at the nearest point from the profile: the position
    // along the subpath, widened at corners to the width meeting there, and
    // the side of the path p lies on.
    double profile_factor(const std::vector<PathSeg>& segs, bool closed, std::size_t k, double t) const {
        const WidthProfile& profile = *stroke.profile;
        std::vector<double> lengths;
        lengths.reserve(segs.size());
        double total = 0.0;
        for (const PathSeg& seg : segs) {
            lengths.push_back(tarnolite_geom::arclen(seg, ARC_ACCURACY));
            total += lengths.back();
        }
        const double length = std::fmax(total, 1e-12);
        double before = 0.0;
        for (std::size_t i = 0; i < k; ++i) before += lengths[i];
        const double along = tarnolite_geom::arclen(tarnolite_geom::subsegment(segs[k], 0.0, t), ARC_ACCURACY);
        SideFactors f = profile.at((before + along) / length);
        auto widen = [&](SideFactors g) {
            f.left = std::fmax(f.left, g.left);
            f.right = std::fmax(f.right, g.right);
        };
        const std::size_t n = segs.size();
        if (n > 1) {
            auto corner = [&](const PathSeg& in, const PathSeg& out) {
                return tarnolite_geom::bez::tangent(in, 1.0).dot(tarnolite_geom::bez::tangent(out, 0.0)) < STRAIGHT;
            };
            const bool has_pred = k > 0 || closed;
            if (has_pred && corner(segs[k == 0 ? n - 1 : k - 1], segs[k])) widen(profile.at(before / length));
            const bool last = k == n - 1;
            const bool has_succ = !last || closed;
            if (has_succ && corner(segs[k], segs[last ? 0 : k + 1])) {
                widen(profile.at(last ? 0.0 : (before + lengths[k]) / length));
            }
        }
        if (t <= SEGMENT_START || t >= SEGMENT_END) return std::fmax(f.left, f.right);
        const Point b = tarnolite_geom::eval(segs[k], t);
        const Vec2 tan = tarnolite_geom::bez::tangent(segs[k], t);
        const bool right = tan.y * (p.x - b.x) - tan.x * (p.y - b.y) < 0.0;
        return right ? f.right : f.left;
    }

    bool band(const std::vector<PathSeg>& segs, bool closed, double u, double radius, bool aligned,
              bool painted_inside) const {
        std::size_t k = 0;
        tarnolite_geom::Nearest best{INFINITY, 0.0};
        for (std::size_t i = 0; i < segs.size(); ++i) {
            const auto hit = tarnolite_geom::nearest(segs[i], p, CUBIC_NEAREST_ACCURACY);
            if (hit.distance_sq < best.distance_sq) {
                best = hit;
                k = i;
            }
        }
        const double d = std::sqrt(best.distance_sq);
        if (d > radius + tolerance) return false;
        double f = 1.0;
        if (capped) {
            f = radius / std::fmax(u, 1e-12);
        } else if (stroke.profile) {
            f = profile_factor(segs, closed, k, best.t);
        }
        f = std::fmax(f, 0.0);
        if (!(u * f + tolerance >= d)) return false;
        if (!aligned || d <= tolerance) return true;
        return on_painted_side(painted_inside);
    }

    bool joins(const std::vector<PathSeg>& segs, bool closed, double radius, bool aligned, bool painted_inside) const {
        const std::size_t n = segs.size();
        if (n < 2) return false;
        const std::size_t count = closed ? n : n - 1;
        for (std::size_t i = 0; i < count; ++i) {
            const PathSeg& in = segs[i];
            const Vec2 a = tarnolite_geom::bez::tangent(in, 1.0);
            const Vec2 b = tarnolite_geom::bez::tangent(segs[(i + 1) % n], 0.0);
            const double c = a.dot(b);
            if (c >= STRAIGHT) continue;
            const double s = std::sqrt(std::fmax((c + 1.0) / 2.0, 0.0));
            if (stroke.miter_limit * s < 1.0) continue;
            const Vec2 diff = a - b;
            const double len = diff.hypot();
            const Vec2 m = len > 1e-12 ? diff / len : Vec2{1.0, 0.0};
            // The normal of each segment on the miter's side.
            auto normal_toward_miter = [&](Vec2 v) {
                return v.x * m.y - v.y * m.x >= 0.0 ? Vec2{-v.y, v.x} : Vec2{v.y, -v.x};
            };
            const Point j = tarnolite_geom::end_point(in);
            const Point region[4] = {j, j + normal_toward_miter(a) * radius, j + m * (radius / s),
                                     j + normal_toward_miter(b) * radius};
            if (!in_polygon(region, p, tolerance)) continue;
            if (!aligned || on_painted_side(painted_inside)) return true;
        }
        return false;
    }

    bool square_caps(const std::vector<PathSeg>& segs, double radius) const {
        const Point ends[2] = {tarnolite_geom::start_point(segs.front()), tarnolite_geom::end_point(segs.back())};
        const Vec2 dirs[2] = {-tarnolite_geom::bez::tangent(segs.front(), 0.0),
                              tarnolite_geom::bez::tangent(segs.back(), 1.0)};
        for (int e = 0; e < 2; ++e) {
            const Vec2 d = dirs[e] * radius;
            const Vec2 n = Vec2{-dirs[e].y, dirs[e].x} * radius;
            const Point rect[4] = {ends[e] + n, ends[e] + n + d, ends[e] - n + d, ends[e] - n};
            if (in_polygon(rect, p, tolerance)) return true;
        }
        return false;
    }
};

}  // namespace

bool StrokeLayer::hits(const tarnolite_geom::BezPath& path, tarnolite_geom::path::FillRule rule, Point p,
                       double tolerance) const {
    if (!(width > 0.0)) return false;
    const std::span<const PathEl> elements(path);

    // Quick rejection by the box grown by the reach: lower limits inclusive,
    // upper ones exclusive.
    const double r = reach() + tolerance;
    const tarnolite_geom::Rect box = tarnolite_geom::bounding_box(elements);
    if (!(box.x0 - r <= p.x && p.x < box.x1 + r && box.y0 - r <= p.y && p.y < box.y1 + r)) return false;

    for (const reach::HeadEnd& head : reach::head_ends(start_arrow, end_arrow, elements)) {
        const double s = arrow_size(*this, head.end);
        const Vec2 v = p - head.at;
        if (arrow_align == ArrowAlign::Tip) {
            if (v.hypot() <= 4.6 * s + tolerance) return true;
        } else {
            const double across = std::fabs(v.x * head.direction.y - v.y * head.direction.x);
            const double along = v.dot(head.direction);
            if (across <= 2.0 * s + tolerance && -(4.6 * s + tolerance) <= along &&
                along <= 4.0 * s + width / 2.0 + tolerance) {
                return true;
            }
        }
    }

    SubpathTest test{*this, elements, rule, p, tolerance};
    test.capped = cap != LineCap::Butt && dash && dash->is_dashed();
    test.cap_factor = test.capped && cap == LineCap::Square ? SQRT_2 : 1.0;
    const double p_factor = profile_max();

    for (const auto& sub : tarnolite_geom::bez::subpaths(elements)) {
        const auto segs = reach::drawn(elements.subspan(sub.start, sub.end - sub.start));
        const bool aligned = sub.closed && align != StrokeAlign::Center;
        const double u = aligned ? width : width / 2.0;
        const bool painted_inside = align == StrokeAlign::Inside;
        double radius = u * p_factor;
        if (test.capped) radius *= test.cap_factor;
        if (!segs.empty() && test.band(segs, sub.closed, u, radius, aligned, painted_inside)) return true;
        if (radius > 0.0) {
            if (join == LineJoin::Miter && test.joins(segs, sub.closed, radius, aligned, painted_inside)) return true;
            if (cap == LineCap::Square && !sub.closed && !segs.empty() && test.square_caps(segs, radius)) return true;
        }
    }
    return false;
}

}  // namespace tarnolite_doc::appearance
