// Curve segments: lines, quadratic and cubic Béziers.
//
// The numeric operations (evaluation, subdivision, extrema, arc length,
// nearest point, ...) are declared beside each type and defined in src/.
#pragma once

#include <optional>
#include <variant>
#include <vector>

#include "tarnolite/geom/point.hpp"
#include "tarnolite/geom/rect.hpp"

namespace tarnolite_geom {

struct Line {
    Point p0;
    Point p1;
    constexpr bool operator==(const Line&) const = default;
};

struct QuadBez {
    Point p0;
    Point p1;
    Point p2;
    constexpr bool operator==(const QuadBez&) const = default;
};

struct CubicBez {
    Point p0;
    Point p1;
    Point p2;
    Point p3;
    constexpr bool operator==(const CubicBez&) const = default;
};

// One segment of an element list.
using PathSeg = std::variant<Line, QuadBez, CubicBez>;

}  // namespace tarnolite_geom
