#include "tarnolite/doc/reach.hpp"

#include <cmath>

#include "tarnolite/geom/bez.hpp"
#include "tarnolite/geom/rect.hpp"

namespace tarnolite_doc::reach {

using tarnolite_geom::CubicBez;
using tarnolite_geom::Line;
using tarnolite_geom::PathEl;
using tarnolite_geom::PathSeg;
using tarnolite_geom::Point;
using tarnolite_geom::QuadBez;
using tarnolite_geom::Rect;
using tarnolite_geom::Vec2;

namespace {

// Exact comparison: a coordinate that is not a number never equals.
bool draws_nothing(const PathSeg& seg) {
    if (const auto* l = std::get_if<Line>(&seg)) return l->p1 == l->p0;
    if (const auto* q = std::get_if<QuadBez>(&seg)) return q->p1 == q->p0 && q->p2 == q->p0;
    const auto& c = std::get<CubicBez>(seg);
    return c.p1 == c.p0 && c.p2 == c.p0 && c.p3 == c.p0;
}

std::span<const PathEl> elements_of(std::span<const PathEl> path, const tarnolite_geom::bez::SubpathRange& r) {
    return path.subspan(r.start, r.end - r.start);
}

}  // namespace

std::vector<PathSeg> drawn(std::span<const PathEl> subpath) {
    std::vector<PathSeg> out = tarnolite_geom::bez::segments(subpath);
    std::erase_if(out, draws_nothing);
    return out;
}

std::vector<HeadEnd> head_ends(const std::optional<appearance::Arrowhead>& start,
                               const std::optional<appearance::Arrowhead>& end, std::span<const PathEl> path) {
    std::vector<HeadEnd> out;
    if (!start && !end) return out;
    const auto subs = tarnolite_geom::bez::subpaths(path);
    if (subs.empty()) return out;
    if (start && !subs.front().closed) {
        const auto segs = drawn(elements_of(path, subs.front()));
        if (!segs.empty()) {
            out.push_back({tarnolite_geom::start_point(segs.front()), -tarnolite_geom::bez::tangent(segs.front(), 0.0),
                           appearance::StrokeEnd::Start});
        }
    }
    if (end && !subs.back().closed) {
        const auto segs = drawn(elements_of(path, subs.back()));
        if (!segs.empty()) {
            out.push_back({tarnolite_geom::end_point(segs.back()), tarnolite_geom::bez::tangent(segs.back(), 1.0),
                           appearance::StrokeEnd::End});
        }
    }
    return out;
}

}  // namespace tarnolite_doc::reach

namespace tarnolite_doc::appearance {

using tarnolite_geom::PathEl;
using tarnolite_geom::PathSeg;
using tarnolite_geom::Point;
using tarnolite_geom::Rect;
using tarnolite_geom::Vec2;

namespace {

constexpr double SQRT_2 = 1.4142135623730951;

// Grows the rectangle to hold p; a coordinate that is not a number is passed over.
void extend(Rect& r, Point p) {
    r.x0 = std::fmin(r.x0, p.x);
    r.y0 = std::fmin(r.y0, p.y);
    r.x1 = std::fmax(r.x1, p.x);
    r.y1 = std::fmax(r.y1, p.y);
}

}  // namespace

Rect StrokeLayer::bounds_on(const tarnolite_geom::BezPath& path, const Rect& geometric) const {
    const std::span<const PathEl> elements(path);
    const bool square_dashes = cap == LineCap::Square && dash && dash->is_dashed();
    const bool profiled = profile && !profile->points.empty();
    const double p_factor = profile_max();
    Rect s = geometric;
    double growth = 0.0;
    for (const auto& sub : tarnolite_geom::bez::subpaths(elements)) {
        double u = width / 2.0;
        if (align == StrokeAlign::Inside && sub.closed) continue;  // paints inside the area only
        if (align == StrokeAlign::Outside && sub.closed) u = width;
        if (profiled) u *= p_factor;
        growth = std::fmax(growth, square_dashes ? u * SQRT_2 : u);
        if (!(u > 0.0)) continue;
        const auto segs = reach::drawn(elements.subspan(sub.start, sub.end - sub.start));
        const std::size_t n = segs.size();
        if (join == LineJoin::Miter && n >= 2) {
            const std::size_t joins = sub.closed ? n : n - 1;
            for (std::size_t i = 0; i < joins; ++i) {
                const PathSeg& in = segs[i];
                const PathSeg& out = segs[(i + 1) % n];
                const Vec2 a = tarnolite_geom::bez::tangent(in, 1.0);
                const Vec2 b = tarnolite_geom::bez::tangent(out, 0.0);
                const double c = a.dot(b);
                if (c >= 0.9998) continue;  // straight on
                const double cos_half = std::sqrt(std::fmax((c + 1.0) / 2.0, 0.0));
                if (miter_limit * cos_half < 1.0) continue;  // bevelled at the limit
                const Vec2 diff = a - b;
                const double len = diff.hypot();
                const Vec2 dir = len > 1e-12 ? diff / len : Vec2{1.0, 0.0};
                extend(s, tarnolite_geom::end_point(in) + dir * (u / cos_half));
            }
        }
        if (cap == LineCap::Square && !sub.closed && n > 0) {
            const Point ends[2] = {tarnolite_geom::start_point(segs.front()), tarnolite_geom::end_point(segs.back())};
            const Vec2 dirs[2] = {-tarnolite_geom::bez::tangent(segs.front(), 0.0),
                                  tarnolite_geom::bez::tangent(segs.back(), 1.0)};
            for (int e = 0; e < 2; ++e) {
                const Vec2 d = dirs[e];
                const Vec2 nrm{-d.y, d.x};
                extend(s, ends[e] + d * u + nrm * u);
                extend(s, ends[e] + d * u - nrm * u);
            }
        }
    }
    for (const reach::HeadEnd& head : reach::head_ends(start_arrow, end_arrow, elements)) {
        const double m = head_reach(head.end);
        extend(s, head.at - Vec2{m, m});
        extend(s, head.at + Vec2{m, m});
    }
    return {std::fmin(s.x0, geometric.x0 - growth), std::fmin(s.y0, geometric.y0 - growth),
            std::fmax(s.x1, geometric.x1 + growth), std::fmax(s.y1, geometric.y1 + growth)};
}

}  // namespace tarnolite_doc::appearance
