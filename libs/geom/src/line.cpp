#include <algorithm>
#include <cmath>

#include "curve_internal.hpp"
#include "tarnolite/geom/segment.hpp"

namespace tarnolite_geom {

Line Line::subsegment(double t0, double t1) const { return {eval(t0), eval(t1)}; }

std::pair<Line, Line> Line::split(double t) const {
    const Point m = eval(t);
    return {{p0, m}, {m, p1}};
}

double Line::arclen() const { return p0.distance(p1); }

double Line::inv_arclen(double s) const {
    const double len = arclen();
    return len > 0.0 ? s / len : 0.0;
}

Nearest Line::nearest(Point p) const {
    const Vec2 d = p1 - p0;
    double t = (p - p0).dot(d) / d.hypot2();
    if (std::isnan(t)) t = 0.0;
    t = std::clamp(t, 0.0, 1.0);
    return {(p - p0 - d * t).hypot2(), t};
}

Rect Line::bounding_box() const { return Rect::from_points(p0, p1); }

double Line::signed_area() const { return (p0.x * p1.y - p0.y * p1.x) * 0.5; }

int Line::winding(Point p) const {
    if (p0.y == p1.y) return 0;
    const int dir = p0.y < p1.y ? 1 : -1;
    const double lo = std::min(p0.y, p1.y), hi = std::max(p0.y, p1.y);
    if (!(lo <= p.y && p.y < hi)) return 0;
    if (p.x < std::min(p0.x, p1.x)) return dir;
    if (p.x >= std::max(p0.x, p1.x)) return 0;
    const double x = p0.x + (p.y - p0.y) * (p1.x - p0.x) / (p1.y - p0.y);
    return x > p.x ? dir : 0;
}

LineIntersections Line::intersect_line(const Line& line) const {
    LineIntersections out;
    const Vec2 d = line.p1 - line.p0;
    if (d.hypot2() == 0.0) return out;
    const double h0 = (p0 - line.p0).cross(d), h1 = (p1 - p0).cross(d);
    if (h1 == 0.0 && h0 == 0.0) {
        detail::collinear_crossings(*this, line, out);
        return out;
    }
    detail::crossings_from_roots(*this, line, solve_linear(h0, h1), out);
    return out;
}

Line Line::transformed(const Affine& m) const { return {m * p0, m * p1}; }

}  // namespace tarnolite_geom
