// Axis-aligned rectangles given by two corners.
#pragma once

#include <algorithm>

#include "tarnolite/geom/point.hpp"

namespace tarnolite_geom {

struct Rect {
    double x0 = 0.0;
    double y0 = 0.0;
    double x1 = 0.0;
    double y1 = 0.0;

    static constexpr Rect from_points(Point a, Point b) {
        return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    }
    static constexpr Rect from_origin_size(Point origin, double width, double height) {
        return from_points(origin, Point{origin.x + width, origin.y + height});
    }
    constexpr bool operator==(const Rect&) const = default;

    constexpr double width() const { return x1 - x0; }
    constexpr double height() const { return y1 - y0; }
    constexpr double area() const { return width() * height(); }
    constexpr Point origin() const { return {x0, y0}; }
    constexpr Point center() const { return {0.5 * (x0 + x1), 0.5 * (y0 + y1)}; }
    // The smallest rectangle holding both.
    constexpr Rect union_with(const Rect& o) const {
        return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
    }
    constexpr Rect union_pt(Point p) const {
        return {std::min(x0, p.x), std::min(y0, p.y), std::max(x1, p.x), std::max(y1, p.y)};
    }
    // Half-open containment: x0 <= x < x1 and y0 <= y < y1.
    constexpr bool contains(Point p) const { return p.x >= x0 && p.x < x1 && p.y >= y0 && p.y < y1; }
    constexpr Rect inflate(double dx, double dy) const { return {x0 - dx, y0 - dy, x1 + dx, y1 + dy}; }
    // The overlap of both; its width or height is negative when they are
    // disjoint, and zero when they only touch.
    constexpr Rect intersect(const Rect& o) const {
        return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
    }
    // The rectangle with x0 <= x1 and y0 <= y1.
    constexpr Rect abs() const { return from_points(Point{x0, y0}, Point{x1, y1}); }
    constexpr Point min_point() const { return {x0, y0}; }
    constexpr Point max_point() const { return {x1, y1}; }
};

}  // namespace tarnolite_geom
