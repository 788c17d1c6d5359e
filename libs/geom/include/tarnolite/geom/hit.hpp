// Geometric hit tests: a point inside a fill or on a stroke, the distance to
// an outline, a path touching a marquee rectangle. They hold no state and
// report no errors: empty input gives the negative answer. Curves are never
// flattened; the cheap box rejections run before any curve work.
#pragma once

#include <span>

#include "tarnolite/geom/bez_path.hpp"
#include "tarnolite/geom/path_data.hpp"
#include "tarnolite/geom/point.hpp"
#include "tarnolite/geom/rect.hpp"

namespace tarnolite_geom::hit {

// Whether p is inside the fill of the element list under the fill rule.
bool fill_contains(std::span<const PathEl> elements, path::FillRule rule, Point p);
// Whether p lies within width/2 + tolerance of the outline (no caps, joins or
// dashes). The grown tight box rejects first, half-open like a rectangle.
bool stroke_contains(std::span<const PathEl> elements, double width, double tolerance, Point p);
// The distance from p to the nearest point of the outline; +infinity when the
// list yields no segment. NaN distances are passed over.
double distance_to_outline(std::span<const PathEl> elements, Point p);
// Whether the path touches the rectangle (x0 <= x1, y0 <= y1): an anchor in
// it, an edge crossing a segment, or, when every contour is closed, the
// rectangle lying wholly inside the outline.
bool intersects_rect(const path::PathData& path, const Rect& rect);

}  // namespace tarnolite_geom::hit
