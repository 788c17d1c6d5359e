// Arc-length parameterisation of a path: the point and direction at a
// distance along it, and the distance along it of the point nearest to a
// given point. Built once from a path and then only read; it holds copies of
// the segments. Arc length runs on across contours in path order; segments of
// length 1e-9 or less (or not finite) are left out.
#pragma once

#include <optional>
#include <vector>

#include "tarnolite/geom/path_data.hpp"
#include "tarnolite/geom/point.hpp"
#include "tarnolite/geom/segment.hpp"

namespace tarnolite_geom::arc {

// One segment with the arc length at which it begins and its own length.
struct ArcEntry {
    PathSeg segment;
    double start = 0.0;
    double length = 0.0;
};

// A point on the path and the unit tangent there.
struct ArcPosition {
    Point point;
    Vec2 tangent{1.0, 0.0};
    bool operator==(const ArcPosition&) const = default;
};

struct ArcPath {
    std::vector<ArcEntry> segments;
    double total = 0.0;
    // True when the source path had a contour and every contour was closed.
    bool closed = false;

    ArcPath() = default;
    explicit ArcPath(const path::PathData& path);

    // The point and unit tangent at arc length s: wrapped onto a closed path,
    // clamped to 0..total on an open one; the origin with (1, 0) without entries.
    ArcPosition at(double s) const;
    // The arc length of the point of the path nearest to q; none without entries.
    std::optional<double> nearest(Point q) const;
    // nearest(q) / total clamped to 0..1; none when total is not above 0.
    std::optional<double> fraction_at(Point q) const;
};

}  // namespace tarnolite_geom::arc
