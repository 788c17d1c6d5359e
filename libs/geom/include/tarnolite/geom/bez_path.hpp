// Bézier element lists: move-to, line-to, quad-to, curve-to and close.
#pragma once

#include <variant>
#include <vector>

#include "tarnolite/geom/point.hpp"

namespace tarnolite_geom {

struct MoveTo {
    Point p;
    constexpr bool operator==(const MoveTo&) const = default;
};
struct LineTo {
    Point p;
    constexpr bool operator==(const LineTo&) const = default;
};
struct QuadTo {
    Point c;
    Point p;
    constexpr bool operator==(const QuadTo&) const = default;
};
struct CurveTo {
    Point c1;
    Point c2;
    Point p;
    constexpr bool operator==(const CurveTo&) const = default;
};
struct ClosePath {
    constexpr bool operator==(const ClosePath&) const = default;
};

using PathEl = std::variant<MoveTo, LineTo, QuadTo, CurveTo, ClosePath>;

// An ordered list of elements. A plain vector: callers append to one list for
// many contours instead of building a list per contour.
using BezPath = std::vector<PathEl>;

}  // namespace tarnolite_geom
