// Constructors of the primitive shapes as editable paths.
//
// Contract: every function is pure and cannot fail; each returns a path of
// exactly one contour (the grids a list of such paths). Anchor counts, their
// order, the first anchor, handle lengths and closed flags are fixed, since
// other components address anchors by index and saved documents hold the
// results: a rectangle's corners are 0 top-left, 1 top-right, 2 bottom-right,
// 3 bottom-left; a polygon's run from its first vertex. Rectangles are given
// by two opposite corners in either order; a NaN on one side of an axis
// yields the other side's value. Angles are in degrees.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "tarnolite/geom/corner_kind.hpp"
#include "tarnolite/geom/path_data.hpp"
#include "tarnolite/geom/point.hpp"
#include "tarnolite/geom/rect.hpp"

namespace tarnolite_geom::shapes {

// 4(√2 − 1)/3, the handle factor of a quarter circle.
inline constexpr double KAPPA = 0.5522847498307936;

// Open, 2 anchors.
path::PathData line(Point start, Point end);
// Closed, 4 corner anchors clockwise on the page from the top-left.
path::PathData rectangle(const Rect& r);
// Closed, 4 smooth anchors on the box's edge midpoints, from the left, clockwise.
path::PathData ellipse(const Rect& r);
// The closed wedge between two angles (degrees from 3 o'clock, counter-clockwise
// on the page): the centre, then 2 to 5 arc points. A sweep of nothing or of a
// full turn, or a non-finite angle, gives the whole `ellipse`.
path::PathData ellipse_pie(const Rect& r, double start_degrees, double end_degrees);
// A quarter-ellipse arc from `start` to `end` bulging towards (end.x, start.y);
// closed, it is the quarter pie centred on (start.x, end.y).
path::PathData arc(Point start, Point end, bool closed);
// Closed; at least 3 sides; rotation 0 puts the first vertex straight up, the
// others following clockwise on the page.
path::PathData polygon(Point center, double radius, std::uint32_t sides, double rotation_degrees);
// Closed, 2n anchors alternating between the two radii (n at least 2), the
// first at `first_radius`, placed as `polygon`'s vertices are.
path::PathData star(Point center, double first_radius, double second_radius, std::uint32_t points,
                    double rotation_degrees);
// Open chain of quarter turns shrinking by decay percent per turn (clamped to
// 5 .. 99.99), from the innermost point out to (center.x + radius, center.y).
path::PathData spiral(Point center, double radius, double decay_percent, std::uint32_t segments,
                      bool clockwise);
// The horizontal dividers top to bottom, then the vertical ones left to
// right, then the frame when asked for; n dividers make n + 1 bands.
std::vector<path::PathData> rectangular_grid(const Rect& r, std::uint32_t rows, std::uint32_t columns,
                                             bool frame);
// The concentric ellipses innermost first (the last is the full ellipse), then
// the radial lines from the centre, the first straight up (at least one).
std::vector<path::PathData> polar_grid(const Rect& r, std::uint32_t concentric, std::uint32_t radial);

// The rectangle with each corner cut by its radius and kind (order top-left,
// top-right, bottom-right, bottom-left).
path::PathData rectangle_with_corners(const Rect& r, const std::array<double, 4>& radii,
                                      const std::array<CornerKind, 4>& kinds);
// All four corners rounded with one radius.
path::PathData rounded_rectangle(const Rect& r, double radius);

}  // namespace tarnolite_geom::shapes
