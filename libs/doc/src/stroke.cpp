#include "tarnolite/doc/stroke.hpp"

#include <algorithm>
#include <cmath>

namespace tarnolite_doc::appearance {
namespace {

using tarnolite_geom::Point;
using tarnolite_geom::Rect;
using tarnolite_geom::Vec2;

// Line-segment approximation of a Bézier path, contour by contour. Curves are
// cut into a fixed number of pieces: enough for a bounding box, whose error
// is a small fraction of the curve's size.
struct Polyline {
    std::vector<Point> points;
    bool closed = false;
};

std::vector<Polyline> flatten(const tarnolite_geom::BezPath& path) {
    constexpr int PIECES = 16;
    std::vector<Polyline> out;
    Point current;
    auto open_new = [&](Point p) {
        out.push_back(Polyline{{p}, false});
        current = p;
    };
    for (const auto& el : path) {
        if (const auto* m = std::get_if<tarnolite_geom::MoveTo>(&el)) {
            open_new(m->p);
        } else if (const auto* l = std::get_if<tarnolite_geom::LineTo>(&el)) {
            if (out.empty()) open_new(current);
            out.back().points.push_back(l->p);
            current = l->p;
        } else if (const auto* q = std::get_if<tarnolite_geom::QuadTo>(&el)) {
            if (out.empty()) open_new(current);
            const Point p0 = current;
            for (int i = 1; i <= PIECES; ++i) {
                const double t = static_cast<double>(i) / PIECES, u = 1.0 - t;
                out.back().points.push_back({u * u * p0.x + 2 * u * t * q->c.x + t * t * q->p.x,
                                             u * u * p0.y + 2 * u * t * q->c.y + t * t * q->p.y});
            }
            current = q->p;
        } else if (const auto* c = std::get_if<tarnolite_geom::CurveTo>(&el)) {
            if (out.empty()) open_new(current);
            const Point p0 = current;
            for (int i = 1; i <= PIECES; ++i) {
                const double t = static_cast<double>(i) / PIECES, u = 1.0 - t;
                const double b0 = u * u * u, b1 = 3 * u * u * t, b2 = 3 * u * t * t, b3 = t * t * t;
                out.back().points.push_back({b0 * p0.x + b1 * c->c1.x + b2 * c->c2.x + b3 * c->p.x,
                                             b0 * p0.y + b1 * c->c1.y + b2 * c->c2.y + b3 * c->p.y});
            }
            current = c->p;
        } else {
            if (!out.empty()) {
                out.back().closed = true;
                current = out.back().points.front();
            }
        }
    }
    // Drop repeated points so that every segment has a direction.
    for (auto& pl : out) {
        std::vector<Point> pts;
        for (const Point& p : pl.points) {
            if (pts.empty() || p.distance_squared(pts.back()) > 0.0) pts.push_back(p);
        }
        if (pl.closed && pts.size() > 1 && pts.front().distance_squared(pts.back()) == 0.0) pts.pop_back();
        pl.points = std::move(pts);
    }
    return out;
}

Vec2 unit(Vec2 v) {
    const double len = v.hypot();
    return len > 0.0 ? v / len : Vec2{};
}
Vec2 perp(Vec2 d) { return {-d.y, d.x}; }

void add_point(std::optional<Rect>& box, Point p) {
    if (!p.is_finite()) return;
    box = box ? box->union_pt(p) : Rect{p.x, p.y, p.x, p.y};
}
void add_disc(std::optional<Rect>& box, Point c, double r) {
    add_point(box, {c.x - r, c.y - r});
    add_point(box, {c.x + r, c.y + r});
}

}  // namespace

double WidthProfile::max_factor() const {
    if (points.empty()) return 1.0;
    double m = 0.0;
    for (const auto& p : points) m = std::max({m, p.left, p.right});
    return m;
}

StrokeLayer StrokeLayer::with(tarnolite_color::Paint paint, double width) {
    StrokeLayer s;
    s.paint = std::move(paint);
    s.width = width;
    return s;
}

double StrokeLayer::reach() const {
    const double w = width;
    const double p = profile && !profile->points.empty() ? profile->max_factor() : 1.0;
    const double h = w / 2.0 * p;
    double s = 0.0;
    switch (align) {
        case StrokeAlign::Center: s = w / 2.0 * p; break;
        case StrokeAlign::Outside: s = w * p; break;
        case StrokeAlign::Inside: s = 0.0; break;
    }
    const double join_factor = join == LineJoin::Miter ? std::max(miter_limit, 1.0) : 1.0;
    const double cap_factor = cap == LineCap::Square ? std::sqrt(2.0) : 1.0;
    double result = std::max(s, h) * std::max(join_factor, cap_factor);
    if (start_arrow) result = std::max(result, w / 2.0 + std::max(w * arrow_scale[0] / 100.0, 0.25) * 4.6);
    if (end_arrow) result = std::max(result, w / 2.0 + std::max(w * arrow_scale[1] / 100.0, 0.25) * 4.6);
    return result;
}

// Everything the stroke paints along the outline, measured on a line-segment
// approximation: the offset edges of every segment, miter tips within the
// limit, round joins and caps as discs, square caps as projected corners and
// arrowheads as discs of their reach. Dashes only take paint away and are not
// measured: the box of the undashed stroke holds the dashed one.
Rect StrokeLayer::bounds_on(const tarnolite_geom::BezPath& outline, const Rect& geometric) const {
    std::optional<Rect> box = geometric;
    const double p = profile && !profile->points.empty() ? profile->max_factor() : 1.0;
    const auto contours = flatten(outline);
    for (std::size_t ci = 0; ci < contours.size(); ++ci) {
        const auto& pl = contours[ci];
        const auto& pts = pl.points;
        double side = width / 2.0 * p;
        if (align == StrokeAlign::Outside && pl.closed) side = width * p;
        if (align == StrokeAlign::Inside && pl.closed) continue;
        if (!(side > 0.0)) continue;
        if (pts.size() == 1) {
            if (cap == LineCap::Round) add_disc(box, pts[0], side);
            if (cap == LineCap::Square) add_disc(box, pts[0], side);
            continue;
        }
        const std::size_t n = pts.size();
        const std::size_t segs = pl.closed ? n : n - 1;
        for (std::size_t i = 0; i < segs; ++i) {
            const Point a = pts[i], b = pts[(i + 1) % n];
            const Vec2 nrm = perp(unit(b - a)) * side;
            add_point(box, a + nrm);
            add_point(box, a - nrm);
            add_point(box, b + nrm);
            add_point(box, b - nrm);
        }
        // Joins at every vertex between two segments.
        for (std::size_t i = 0; i < n; ++i) {
            if (!pl.closed && (i == 0 || i == n - 1)) continue;
            const Point v = pts[i];
            const Vec2 d1 = unit(v - pts[(i + n - 1) % n]);
            const Vec2 d2 = unit(pts[(i + 1) % n] - v);
            if (join == LineJoin::Round) {
                add_disc(box, v, side);
            } else if (join == LineJoin::Miter) {
                for (double sign : {1.0, -1.0}) {
                    const Vec2 n1 = perp(d1) * sign, n2 = perp(d2) * sign;
                    if (n1.dot(d2) >= 0.0) continue;  // inner side
                    const double c = n1.dot(n2);
                    if (c <= -1.0) continue;
                    if (std::sqrt(2.0 / (1.0 + c)) <= miter_limit) add_point(box, v + (n1 + n2) * (side / (1.0 + c)));
                }
            }
        }
        if (!pl.closed) {
            const Point ends[2] = {pts.front(), pts.back()};
            const Vec2 dirs[2] = {unit(pts.front() - pts[1]), unit(pts.back() - pts[n - 2])};
            for (int e = 0; e < 2; ++e) {
                if (cap == LineCap::Round) {
                    add_disc(box, ends[e], side);
                } else if (cap == LineCap::Square) {
                    const Vec2 nrm = perp(dirs[e]) * side;
                    const Point tip = ends[e] + dirs[e] * side;
                    add_point(box, tip + nrm);
                    add_point(box, tip - nrm);
                }
            }
        }
    }
    // Arrowheads sit at the start of the first contour and the end of the last.
    if (!contours.empty() && !contours.front().points.empty() && start_arrow) {
        add_disc(box, contours.front().points.front(),
                 width / 2.0 + std::max(width * arrow_scale[0] / 100.0, 0.25) * 4.6);
    }
    if (!contours.empty() && !contours.back().points.empty() && end_arrow) {
        add_disc(box, contours.back().points.back(),
                 width / 2.0 + std::max(width * arrow_scale[1] / 100.0, 0.25) * 4.6);
    }
    return *box;
}

}  // namespace tarnolite_doc::appearance
