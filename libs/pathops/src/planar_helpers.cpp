#include "tarnolite/pathops/planar_helpers.hpp"

#include <algorithm>
#include <cmath>

#include "total_order.hpp"

namespace tarnolite_pathops::planar {

using tarnolite_geom::BezPath;
using tarnolite_geom::Point;
using tarnolite_geom::path::PathData;
using tarnolite_geom::path::SubPath;

std::optional<Point> interior_point(const PathData& path) {
    const auto box = path.bounds();
    if (!box) return std::nullopt;
    const double y0 = box->y0, w = box->width(), h = box->height();
    const double tol = std::fmax(0.001 * std::fmax(w, h), 0.0001);
    BezPath curves;
    for (const SubPath& sp : path.subpaths) sp.to_bezpath_into(curves);
    BezPath flat;
    tarnolite_geom::flatten(curves, tol, flat);
    // Line segments, every subpath closed.
    std::vector<std::pair<Point, Point>> segs;
    Point first, current;
    bool open = false;
    auto close = [&] {
        if (open && !(current == first)) segs.push_back({current, first});
        current = first;
    };
    for (const auto& el : flat) {
        if (const auto* m = std::get_if<tarnolite_geom::MoveTo>(&el)) {
            close();
            first = current = m->p;
            open = true;
        } else if (const auto* l = std::get_if<tarnolite_geom::LineTo>(&el)) {
            segs.push_back({current, l->p});
            current = l->p;
        } else if (std::holds_alternative<tarnolite_geom::ClosePath>(el)) {
            close();
        }
    }
    close();
    static constexpr double FRACTIONS[] = {0.5, 0.25, 0.75, 0.125, 0.375, 0.625, 0.875, 0.0625, 0.9375};
    std::optional<Point> best;
    double best_width = 0.0;
    std::vector<double> xs;
    for (double f : FRACTIONS) {
        const double y = y0 + (f + 0.0061803) * h;
        xs.clear();
        for (const auto& [a, b] : segs)
            if ((y >= a.y) != (y >= b.y)) xs.push_back(a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y));
        if (xs.size() < 2) continue;
        std::sort(xs.begin(), xs.end(), detail::total_less);
        for (std::size_t k = 0; k + 1 < xs.size(); ++k) {
            const double width = xs[k + 1] - xs[k];
            if (!(width > best_width)) continue;
            const Point m{(xs[k] + xs[k + 1]) / 2.0, y};
            if (tarnolite_geom::winding(curves, m) != 0) {
                best = m;
                best_width = width;
            }
        }
    }
    return best;
}

PathData unshear(PathData path, std::span<const Point> snap, double tolerance) {
    auto back = [](Point p) { return Point{p.x, p.y - SHEAR * p.x}; };
    for (SubPath& sp : path.subpaths)
        for (auto& a : sp.anchors) {
            a.p = back(a.p);
            a.in = back(a.in);
            a.out = back(a.out);
        }
    if (snap.empty()) return path;
    for (SubPath& sp : path.subpaths)
        for (auto& a : sp.anchors) {
            const double lo = a.p.x - tolerance, hi = a.p.x + tolerance;
            auto it = std::partition_point(snap.begin(), snap.end(), [&](const Point& s) { return s.x < lo; });
            for (; it != snap.end() && !(it->x > hi); ++it) {
                if (std::fabs(it->y - a.p.y) <= tolerance) {
                    const tarnolite_geom::Vec2 d = *it - a.p;
                    a.p = *it;
                    a.in += d;
                    a.out += d;
                    break;
                }
            }
        }
    return path;
}

std::vector<boolean::Seg> half_segs(std::span<const Edge> edges, std::size_t h) {
    const std::size_t e = h / 2;
    if (e >= edges.size()) return {};
    std::vector<boolean::Seg> out = edges[e].segs;
    if (h % 2 == 1) {
        std::reverse(out.begin(), out.end());
        for (boolean::Seg& s : out) s = {s.p3, s.p2, s.p1, s.p0, s.straight};
    }
    return out;
}

std::optional<std::pair<double, double>> nearest_u(const SubPath& subpath, Point p) {
    const std::size_t n = subpath.anchors.size();
    if (n < 2) return std::nullopt;
    std::optional<std::pair<double, double>> best;
    const std::size_t segs = subpath.segment_count();
    for (std::size_t i = 0; i < segs; ++i) {
        const auto near = subpath.segment(i).nearest(p, 1e-9);
        const double d = std::sqrt(near.distance_sq);
        if (!best || detail::total_less(d, best->second)) best = {static_cast<double>(i) + near.t, d};
    }
    return best;
}

}  // namespace tarnolite_pathops::planar
