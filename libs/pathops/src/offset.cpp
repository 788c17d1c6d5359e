#include "tarnolite/pathops/offset.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "tarnolite/geom/stroker.hpp"
#include "tarnolite/pathops/arrangement.hpp"
#include "tarnolite/pathops/normalize.hpp"
#include "tarnolite/pathops/tidy.hpp"
#include "total_order.hpp"

namespace tarnolite_pathops::offset {

using tarnolite_geom::BezPath;
using tarnolite_geom::ClosePath;
using tarnolite_geom::CubicBez;
using tarnolite_geom::CurveTo;
using tarnolite_geom::LineTo;
using tarnolite_geom::MoveTo;
using tarnolite_geom::PathEl;
using tarnolite_geom::Point;
using tarnolite_geom::QuadTo;
using tarnolite_geom::Vec2;
using tarnolite_geom::path::FillRule;
using tarnolite_geom::path::PathData;
using tarnolite_geom::path::SubPath;
namespace stroke = tarnolite_geom::stroke;

namespace {

// A tidy that keeps nothing: merged curved runs are always refitted.
boolean::Tidy stroke_tidy() { return boolean::Tidy{}; }

stroke::Cap cap_of(std::uint8_t code) {
    return code == 1 ? stroke::Cap::Square : code == 2 ? stroke::Cap::Round : stroke::Cap::Butt;
}
stroke::Join join_of(std::uint8_t code) {
    return code == 0 ? stroke::Join::Bevel : code == 2 ? stroke::Join::Round : stroke::Join::Miter;
}

}  // namespace

BezPath stroke_bez(std::span<const PathEl> path, double width, std::uint8_t cap, std::uint8_t join, double miter_limit) {
    stroke::Style style;
    style.width = width;
    style.join = join_of(join);
    style.miter_limit = std::isnan(miter_limit) ? 1.0 : std::max(miter_limit, 1.0);
    style.start_cap = style.end_cap = cap_of(cap);
    stroke::Context ctx(0.002 / width);
    auto first_usable = [](Vec2 a, Vec2 b, Vec2 fallback) {
        if (a.hypot2() > 1e-12) return a;
        if (b.hypot2() > 1e-12) return b;
        return fallback;
    };
    for (const PathEl& el : path) {
        const Point p0 = ctx.last_point;
        if (const auto* m = std::get_if<MoveTo>(&el)) {
            ctx.finish(style);
            ctx.start_point = ctx.last_point = m->p;
        } else if (const auto* l = std::get_if<LineTo>(&el)) {
            if (l->p == p0) continue;
            const Vec2 t = l->p - p0;
            ctx.join(style, t);
            ctx.last_tangent = t;
            ctx.line(style, t, l->p);
        } else if (const auto* q = std::get_if<QuadTo>(&el)) {
            if (q->c == p0 && q->p == p0) continue;
            const Vec2 t0 = first_usable(q->c - p0, q->p - p0, q->p - p0);
            const Vec2 t1 = first_usable(q->p - q->c, q->p - p0, q->p - p0);
            ctx.join(style, t0);
            const CubicBez c{p0, p0 + (q->c - p0) * (2.0 / 3.0), q->p + (q->c - q->p) * (2.0 / 3.0), q->p};
            ctx.curve(style, c, 0.001);
            ctx.last_tangent = t1;
        } else if (const auto* c = std::get_if<CurveTo>(&el)) {
            if (c->c1 == p0 && c->c2 == p0 && c->p == p0) continue;
            const Vec2 t0 = first_usable(c->c1 - p0, c->c2 - p0, c->p - p0);
            const Vec2 t1 = first_usable(c->p - c->c2, c->p - c->c1, c->p - p0);
            ctx.join(style, t0);
            ctx.curve(style, CubicBez{p0, c->c1, c->c2, c->p}, 0.001);
            ctx.last_tangent = t1;
        } else {
            if (!(p0 == ctx.start_point)) {
                const Vec2 t = ctx.start_point - p0;
                ctx.join(style, t);
                ctx.last_tangent = t;
                ctx.line(style, t, ctx.start_point);
            }
            ctx.finish_closed(style);
        }
    }
    ctx.finish(style);
    return close_all(ctx.output);
}

BezPath close_all(std::span<const PathEl> path) {
    BezPath out;
    out.reserve(path.size() + 4);
    bool open = false;
    for (const PathEl& el : path) {
        if (std::holds_alternative<MoveTo>(el)) {
            if (open) out.emplace_back(ClosePath{});
            open = true;
        } else if (std::holds_alternative<ClosePath>(el)) {
            open = false;
        }
        out.push_back(el);
    }
    if (open) out.emplace_back(ClosePath{});
    return out;
}

PathData stroke_region(std::span<const BezPath> outlines) {
    std::vector<BezPath> closed;
    for (const BezPath& o : outlines) {
        BezPath c = close_all(o);
        if (!c.empty()) closed.push_back(std::move(c));
    }
    if (closed.empty()) return {};
    const boolean::Tidy tidy = stroke_tidy();
    if (closed.size() == 1) {
        const auto contours = boolean::normalize_bez(closed[0], FillRule::NonZero);
        if (!contours) return {};
        return boolean::all_contours_to_path(*contours, tidy);
    }
    BezPath collection;
    for (const BezPath& c : closed) {
        const auto contours = boolean::normalize_bez(c, FillRule::NonZero);
        if (!contours) continue;
        for (const auto& k : *contours) collection.insert(collection.end(), k.path.begin(), k.path.end());
    }
    if (collection.empty()) return {};
    const auto contours = boolean::normalize_bez(collection, FillRule::NonZero);
    if (!contours) return {};
    return boolean::all_contours_to_path(*contours, tidy);
}

PathData outline_stroke(const PathData& path, double width, std::uint8_t cap, std::uint8_t join, double miter_limit) {
    if (!(std::isfinite(width) && width > 0.0)) return {};
    if (path.is_empty()) return {};
    BezPath bez;
    for (const SubPath& sp : path.subpaths) sp.to_bezpath_into(bez);
    const BezPath outline = stroke_bez(bez, width, cap, join, miter_limit);
    return stroke_region(std::span<const BezPath>(&outline, 1));
}

namespace {

// The widest span, over three scan lines of the contour's box, between
// paired crossings of its flattened outline: a point well inside it.
std::optional<Point> sample_point(const BezPath& contour) {
    const tarnolite_geom::Rect box = tarnolite_geom::bounding_box(contour);
    const double w = box.width(), h = box.height();
    if (!(w > 0.0) || !(h > 0.0)) return std::nullopt;
    const double t = 0.01 * std::max(std::min(w, h), 0.000001);
    BezPath flat;
    tarnolite_geom::flatten(contour, t, flat);
    std::optional<Point> best;
    double best_width = 0.0;
    std::vector<double> xs;
    for (double f : {0.5, 0.3, 0.7}) {
        const double y = box.y0 + f * h;
        xs.clear();
        Point start, current;
        auto cross = [&](Point c, Point q) {
            if ((c.y <= y) != (q.y <= y)) xs.push_back(c.x + (y - c.y) / (q.y - c.y) * (q.x - c.x));
        };
        for (const PathEl& el : flat) {
            if (const auto* m = std::get_if<MoveTo>(&el)) {
                start = current = m->p;
            } else if (const auto* l = std::get_if<LineTo>(&el)) {
                cross(current, l->p);
                current = l->p;
            } else if (std::holds_alternative<ClosePath>(el)) {
                cross(current, start);
                current = start;
            }
        }
        std::sort(xs.begin(), xs.end(), detail::total_less);
        for (std::size_t k = 0; k + 1 < xs.size(); k += 2) {
            const double span = xs[k + 1] - xs[k];
            if (!best || span > best_width) {
                best = Point{(xs[k] + xs[k + 1]) * 0.5, y};
                best_width = span;
            }
        }
    }
    return best;
}

double distance_to(const BezPath& source, Point p) {
    double best = std::numeric_limits<double>::infinity();
    tarnolite_geom::SegmentWalk walk(source);
    while (const auto seg = walk.next()) best = std::min(best, std::sqrt(tarnolite_geom::nearest(*seg, p, 0.000001).distance_sq));
    return best;
}

}  // namespace

PathData offset_path(const PathData& path, double distance, std::uint8_t join, double miter_limit) {
    if (!std::isfinite(distance) || path.is_empty()) return {};
    PathData closed, open;
    for (const SubPath& sp : path.subpaths) {
        if (sp.anchors.size() < 2) continue;
        (sp.closed ? closed : open).subpaths.push_back(sp);
    }
    const double width = 2.0 * std::fabs(distance);
    BezPath closed_band, open_band;
    if (distance != 0.0) {
        BezPath b;
        for (const SubPath& sp : closed.subpaths) sp.to_bezpath_into(b);
        closed_band = stroke_bez(b, width, 0, join, miter_limit);
        if (!open.subpaths.empty()) {
            BezPath o;
            for (const SubPath& sp : open.subpaths) sp.to_bezpath_into(o);
            open_band = stroke_bez(o, width, 0, join, miter_limit);
        }
    }
    std::vector<boolean::ArrangementInput> inputs;
    inputs.push_back({boolean::fill_bezpath(closed), FillRule::NonZero});
    inputs.push_back({std::move(closed_band), FillRule::NonZero});
    inputs.push_back({std::move(open_band), FillRule::NonZero});
    const auto arrangement = boolean::Arrangement::create(std::move(inputs));
    if (!arrangement) return {};
    const bool outward = distance >= 0.0;
    const sweep::ContourList contours = arrangement->contours([outward](const boolean::Coverage& c) {
        return outward ? (c[0] || c[1] || c[2]) : (c[0] && !c[1]);
    });
    if (contours.empty()) return {};

    BezPath source;
    for (const SubPath& sp : path.subpaths) sp.to_bezpath_into(source);
    std::vector<std::uint8_t> marked(contours.size(), 0);
    bool any = false;
    const double limit = 0.9999 * std::fabs(distance) - 0.000001;
    for (std::size_t k = 0; k < contours.size(); ++k) {
        if (contours[k].hole != outward) continue;  // holes outward, outlines inward
        const auto p = sample_point(contours[k].path);
        if (!p) continue;
        if (distance_to(source, *p) < limit) {
            marked[k] = 1;
            any = true;
        }
    }
    const boolean::Tidy tidy = stroke_tidy();
    if (!any) return boolean::all_contours_to_path(contours, tidy);
    std::vector<std::size_t> survivors;
    for (std::size_t k = 0; k < contours.size(); ++k) {
        bool gone = marked[k] != 0;
        for (auto p = contours[k].parent; p && !gone; p = contours[*p].parent) gone = marked[*p] != 0;
        if (!gone) survivors.push_back(k);
    }
    return boolean::contours_to_path(contours, std::move(survivors), tidy);
}

}  // namespace tarnolite_pathops::offset
