#include "raster/far_path.hpp"

#include <cmath>

namespace tarnolite_render::raster::detail {

using tarnolite_geom::Affine;
using tarnolite_geom::BezPath;
using tarnolite_geom::Point;
using tarnolite_geom::Rect;

namespace {

bool far_point(const Affine& m, Point p) {
    const Point d = m * p;
    return !(std::fabs(d.x) <= FAR_LIMIT) || !(std::fabs(d.y) <= FAR_LIMIT);
}

// Polylines of a flattened element list: one per contour, with its closed flag.
struct Polyline {
    std::vector<Point> points;
    bool closed = false;
};

std::vector<Polyline> polylines(const BezPath& flat) {
    std::vector<Polyline> out;
    for (const auto& el : flat) {
        if (const auto* mv = std::get_if<tarnolite_geom::MoveTo>(&el)) {
            out.push_back({{mv->p}, false});
        } else if (const auto* ln = std::get_if<tarnolite_geom::LineTo>(&el)) {
            if (out.empty()) out.push_back({{Point{}}, false});
            out.back().points.push_back(ln->p);
        } else if (std::holds_alternative<tarnolite_geom::ClosePath>(el)) {
            if (!out.empty()) {
                out.back().closed = true;
                const Point start = out.back().points.front();
                out.push_back({{start}, false});
            }
        }
    }
    return out;
}

// One Sutherland–Hodgman pass against the half-plane `inside`.
template <class Inside, class Cross>
std::vector<Point> clip_pass(const std::vector<Point>& in, Inside inside, Cross cross) {
    std::vector<Point> out;
    if (in.empty()) return out;
    Point prev = in.back();
    bool prev_in = inside(prev);
    for (const Point& p : in) {
        const bool now_in = inside(p);
        if (now_in != prev_in) out.push_back(cross(prev, p));
        if (now_in) out.push_back(p);
        prev = p;
        prev_in = now_in;
    }
    return out;
}

Point at_x(Point a, Point b, double x) {
    const double t = (x - a.x) / (b.x - a.x);
    return {x, a.y + (b.y - a.y) * t};
}

Point at_y(Point a, Point b, double y) {
    const double t = (y - a.y) / (b.y - a.y);
    return {a.x + (b.x - a.x) * t, y};
}

// The parameter range [t0, t1] of segment a→b within the box, or none.
bool clip_segment(Point a, Point b, const Rect& box, double& t0, double& t1) {
    t0 = 0.0;
    t1 = 1.0;
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x - box.x0, box.x1 - a.x, a.y - box.y0, box.y1 - a.y};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0.0) {
            if (q[i] < 0.0) return false;
            continue;
        }
        const double r = q[i] / p[i];
        if (p[i] < 0.0) {
            t0 = std::max(t0, r);
        } else {
            t1 = std::min(t1, r);
        }
        if (t0 > t1) return false;
    }
    return true;
}

}  // namespace

bool is_far(const BezPath& path, const Affine& m) {
    for (const auto& el : path) {
        bool far = false;
        std::visit(
            [&](const auto& e) {
                using E = std::decay_t<decltype(e)>;
                if constexpr (std::is_same_v<E, tarnolite_geom::MoveTo> || std::is_same_v<E, tarnolite_geom::LineTo>) {
                    far = far_point(m, e.p);
                } else if constexpr (std::is_same_v<E, tarnolite_geom::QuadTo>) {
                    far = far_point(m, e.c) || far_point(m, e.p);
                } else if constexpr (std::is_same_v<E, tarnolite_geom::CurveTo>) {
                    far = far_point(m, e.c1) || far_point(m, e.c2) || far_point(m, e.p);
                }
            },
            el);
        if (far) return true;
    }
    return false;
}

BezPath clip_fill(const BezPath& path, const Affine& m, const Rect& box) {
    BezPath device = path;
    tarnolite_geom::transform(device, m);
    BezPath flat;
    tarnolite_geom::flatten(device, 0.1, flat);
    BezPath out;
    for (const Polyline& line : polylines(flat)) {
        std::vector<Point> poly = line.points;
        poly = clip_pass(poly, [&](Point p) { return p.x >= box.x0; }, [&](Point a, Point b) { return at_x(a, b, box.x0); });
        poly = clip_pass(poly, [&](Point p) { return p.x <= box.x1; }, [&](Point a, Point b) { return at_x(a, b, box.x1); });
        poly = clip_pass(poly, [&](Point p) { return p.y >= box.y0; }, [&](Point a, Point b) { return at_y(a, b, box.y0); });
        poly = clip_pass(poly, [&](Point p) { return p.y <= box.y1; }, [&](Point a, Point b) { return at_y(a, b, box.y1); });
        if (poly.size() < 3) continue;
        out.push_back(tarnolite_geom::MoveTo{poly.front()});
        for (std::size_t i = 1; i < poly.size(); ++i) out.push_back(tarnolite_geom::LineTo{poly[i]});
        out.push_back(tarnolite_geom::ClosePath{});
    }
    return out;
}

std::vector<StrokeRun> clip_stroke(const BezPath& path, const Affine& m, const Rect& box) {
    std::vector<StrokeRun> runs;
    const auto inv = m.inverse();
    if (!inv) return runs;
    const double scale = std::max(std::sqrt(std::fabs(m.determinant())), 1e-12);
    BezPath flat;
    tarnolite_geom::flatten(path, 0.1 / scale, flat);
    for (const Polyline& line : polylines(flat)) {
        std::vector<Point> pts = line.points;
        if (line.closed) pts.push_back(pts.front());
        if (pts.size() < 2) continue;
        bool whole = true;
        for (const Point& p : pts) whole = whole && box.contains(m * p);
        if (whole) {
            StrokeRun run;
            run.path.push_back(tarnolite_geom::MoveTo{pts.front()});
            for (std::size_t i = 1; i < pts.size(); ++i) run.path.push_back(tarnolite_geom::LineTo{pts[i]});
            if (line.closed) run.path.push_back(tarnolite_geom::ClosePath{});
            runs.push_back(std::move(run));
            continue;
        }
        double travelled = 0.0;
        StrokeRun* open = nullptr;
        for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
            const Point a = pts[i], b = pts[i + 1];
            const double length = a.distance(b);
            double t0 = 0.0, t1 = 0.0;
            if (clip_segment(m * a, m * b, box, t0, t1)) {
                const Point s = a.lerp(b, t0), e = a.lerp(b, t1);
                if (!open || t0 > 0.0) {
                    runs.push_back({BezPath{tarnolite_geom::MoveTo{s}}, travelled + length * t0});
                    open = &runs.back();
                }
                open->path.push_back(tarnolite_geom::LineTo{e});
                if (t1 < 1.0) open = nullptr;
            } else {
                open = nullptr;
            }
            travelled += length;
        }
    }
    return runs;
}

}  // namespace tarnolite_render::raster::detail
