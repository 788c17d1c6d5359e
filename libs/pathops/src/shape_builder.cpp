#include "tarnolite/pathops/shape_builder.hpp"

#include <algorithm>
#include <cmath>

#include "tarnolite/geom/perimeter.hpp"
#include "tarnolite/pathops/planar_helpers.hpp"
#include "tarnolite/pathops/regions.hpp"
#include "tarnolite/pathops/tidy.hpp"
#include "total_order.hpp"

namespace tarnolite_pathops::planar {

using pathfinder::Shape;
using tarnolite_geom::BezPath;
using tarnolite_geom::CubicBez;
using tarnolite_geom::Point;
using tarnolite_geom::path::Anchor;
using tarnolite_geom::path::SubPath;

namespace {

std::size_t segment_count(const SubPath& sp) { return sp.anchors.size() < 2 ? 0 : sp.segment_count(); }

}  // namespace

ShapeBuilderMap shape_builder(std::span<const Shape> shapes, bool planar) {
    bool open = false;
    std::size_t size = 0;
    for (const Shape& s : shapes)
        for (const SubPath& sp : s.path.subpaths) {
            open = open || (!sp.closed && sp.anchors.size() >= 2);
            size += segment_count(sp);
        }
    if ((planar || open) && size <= 4096) {
        std::vector<Shape> copies(shapes.begin(), shapes.end());
        for (std::size_t i = 0; i < copies.size(); ++i) copies[i].style = i;
        auto map = build(copies);
        if (map && !(map->faces.empty() && map->edges.empty())) {
            ShapeBuilderMap out;
            std::vector<Shape> open_edges, closed_edges;
            for (Shape& e : map->edges) {
                bool closed_input = e.style >= shapes.size();
                if (!closed_input)
                    for (const SubPath& sp : shapes[e.style].path.subpaths) closed_input = closed_input || sp.closed;
                (closed_input ? closed_edges : open_edges).push_back(std::move(e));
            }
            if (open) {
                out.faces = std::move(map->faces);
                out.open_edges = std::move(open_edges);
                if (planar) out.closed_edges = std::move(closed_edges);
            } else {
                out.faces = pathfinder::regions(shapes);
                out.closed_edges = std::move(closed_edges);
            }
            return out;
        }
    }
    return {pathfinder::regions(shapes), {}, {}};
}

PlanarMap live_paint(std::span<const Shape> shapes) {
    auto map = build(shapes);
    return map ? std::move(*map) : PlanarMap{};
}

bool encloses_area(const SubPath& subpath) {
    SubPath closed{subpath.anchors, true};
    BezPath path;
    closed.to_bezpath_into(path);
    const tarnolite_geom::Rect box = tarnolite_geom::bounding_box(path);
    const double w = box.width(), h = box.height();
    const double a = tarnolite_geom::signed_area(path);
    return std::fabs(a) > 1e-9 * (w * w + h * h);
}

std::optional<std::vector<SubPath>> cut_out(std::span<const SubPath> outline, const SubPath& contour, bool filled,
                                            double tolerance) {
    const double eps = tolerance;
    const std::size_t cn = contour.anchors.size();
    if (cn < 2) return std::nullopt;
    // The probe: the middle of the contour's longest segment (the last of equals).
    std::size_t longest = 0;
    double longest_len = -1.0;
    for (std::size_t i = 0; i < contour.segment_count(); ++i) {
        const double len = contour.segment(i).arclen(0.001);
        if (len >= longest_len) {
            longest_len = len;
            longest = i;
        }
    }
    const CubicBez ls = contour.segment(longest);
    const Point M{(ls.p0.x + 3 * ls.p1.x + 3 * ls.p2.x + ls.p3.x) / 8.0, (ls.p0.y + 3 * ls.p1.y + 3 * ls.p2.y + ls.p3.y) / 8.0};
    BezPath cpath;
    contour.to_bezpath_into(cpath);
    if (eps >= tarnolite_geom::perimeter(cpath, 1e-6)) return std::nullopt;
    const Point cfirst = contour.anchors.front().p, clast = contour.anchors.back().p;
    const bool contour_closed = contour.closed || (cfirst - clast).hypot() <= eps;

    // The subpath the contour runs along.
    std::optional<std::size_t> k;
    double best = 0.0, u = 0.0;
    SubPath work;
    for (std::size_t i = 0; i < outline.size(); ++i) {
        SubPath s{outline[i].anchors, outline[i].closed || (filled && encloses_area(outline[i]))};
        const auto near = nearest_u(s, M);
        if (!near || !(near->second <= eps)) continue;
        if (!k || detail::total_less(near->second, best)) {
            k = i;
            best = near->second;
            u = near->first;
            work = std::move(s);
        }
    }
    if (!k) return std::nullopt;
    const double n1 = static_cast<double>(segment_count(work));           // n'
    const double n0 = static_cast<double>(segment_count(outline[*k]));   // n

    std::vector<std::pair<double, double>> stretches;
    if (!contour_closed) {
        const auto ts = nearest_u(work, cfirst), te = nearest_u(work, clast);
        if (!ts || !te || !(ts->second <= eps) || !(te->second <= eps)) return std::nullopt;
        const double t_s = ts->first, t_e = te->first;
        if (!work.closed) {
            const double lo = std::min(t_s, t_e), hi = std::max(t_s, t_e);
            if (u < lo - 1e-9 || u > hi + 1e-9) return std::nullopt;
            for (auto iv : {std::pair{0.0, lo}, std::pair{hi, n1}})
                if (iv.second - iv.first > 1e-9) stretches.push_back(iv);
        } else {
            auto mod = [&](double x) {
                double r = std::fmod(x, n1);
                if (r < 0.0) r += n1;
                return r;
            };
            const double m = mod(u - t_s), h = mod(t_e - t_s);
            double B, g;
            if (m <= h) {
                B = t_e;
                g = mod(t_s - t_e);
            } else {
                B = t_s;
                g = mod(t_e - t_s);
            }
            if (!(g <= 1e-9) && !(n1 - g <= 1e-9)) {
                std::vector<std::pair<double, double>> windows;
                if (n0 >= n1)
                    windows = {{0.0, 2.0 * n1}};
                else
                    windows = {{0.0, n0}, {n1, n1 + n0}};
                for (const auto& [w0, w1] : windows) {
                    const double a = std::fmax(w0, B), b = std::fmin(w1, B + g);
                    if (b - a > 1e-9) stretches.push_back({a, b});
                }
            }
        }
    }

    std::vector<SubPath> pieces;
    const std::size_t count = work.anchors.size();
    for (const auto& [t0, t1] : stretches) {
        if (!std::isfinite(t0) || !std::isfinite(t1)) continue;
        const double i0 = std::max(std::floor(t0), 0.0);
        const double i1 = std::min(std::max(std::ceil(t1), 0.0), i0 + 2.0 * n1);
        std::vector<boolean::Seg> segs;
        for (double i = i0; i < i1; i += 1.0) {
            const double a = std::clamp(t0 - i, 0.0, 1.0), b = std::clamp(t1 - i, 0.0, 1.0);
            if (!(b - a > 1e-12)) continue;
            const auto s = static_cast<std::size_t>(std::fmod(i, n1));
            const Anchor& from = work.anchors[s % count];
            const Anchor& to = work.anchors[(s + 1) % count];
            const CubicBez part = work.segment(s).subsegment(a, b);
            const bool straight = (from.out - from.p).hypot() <= 1e-9 && (to.in - to.p).hypot() <= 1e-9;
            segs.push_back({part.p0, part.p1, part.p2, part.p3, straight});
        }
        auto piece = boolean::segs_to_subpath(segs, false);
        if (!piece) continue;
        auto snap_end = [&](Anchor& a) {
            for (Point target : {cfirst, clast})
                if ((a.p - target).hypot() <= eps) {
                    const tarnolite_geom::Vec2 d = target - a.p;
                    a.p = target;
                    a.in += d;
                    a.out += d;
                    return;
                }
        };
        snap_end(piece->anchors.front());
        snap_end(piece->anchors.back());
        pieces.push_back(std::move(*piece));
    }
    std::vector<SubPath> out(outline.begin(), outline.begin() + static_cast<std::ptrdiff_t>(*k));
    for (SubPath& p : pieces) out.push_back(std::move(p));
    out.insert(out.end(), outline.begin() + static_cast<std::ptrdiff_t>(*k) + 1, outline.end());
    return out;
}

}  // namespace tarnolite_pathops::planar
