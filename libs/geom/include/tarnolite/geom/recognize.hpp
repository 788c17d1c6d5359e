// Recognition of a freehand stroke as a clean shape.
//
// Contract: `recognize` takes the pointer positions of one drag, in drawing
// order, and answers a line, a rectangle, an ellipse, a regular polygon or a
// scribble, or none when the stroke is none of these (or is too small, or
// holds a non-finite coordinate). It is deterministic and every threshold is
// relative to the stroke's size, so a gesture is recognised at any zoom. After
// the bounding box and the length, the work is done on a fixed resampling of
// 256 points, so the cost does not grow with the number of pointer samples.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <variant>
#include <vector>

#include "tarnolite/geom/point.hpp"
#include "tarnolite/geom/rect.hpp"

namespace tarnolite_geom::recognize {

// The segment from the first to the last input point.
struct Line {
    Point start;
    Point end;
    bool operator==(const Line&) const = default;
};

// `rect` is the shape's own box, unrotated and centred on the shape; the shape
// is `rect` turned by `rotation` degrees (clockwise on the page) about its
// centre. Rectangle rotations are 0, 45 or 135.
struct Rectangle {
    double rotation = 0.0;
    Rect rect;
    bool operator==(const Rectangle&) const = default;
};

// The ellipse inscribed in `rect`, turned as a `Rectangle` is; rotations are
// 0, 45, 90 or 135.
struct Ellipse {
    double rotation = 0.0;
    Rect rect;
    bool operator==(const Ellipse&) const = default;
};

// The regular polygon that shapes::polygon builds from these values (first
// vertex straight up at rotation 0). Rotations are 0 or 180 for triangles,
// 0 or 90 for hexagons, 0 otherwise.
struct Polygon {
    std::uint32_t sides = 3;
    double radius = 0.0;
    double rotation = 0.0;
    Point center;
    bool operator==(const Polygon&) const = default;
};

// A back-and-forth zigzag; the caller passes the input points themselves on.
struct Scribble {
    Rect bounds;
    bool operator==(const Scribble&) const = default;
};

using RecognizedShape = std::variant<Line, Rectangle, Ellipse, Polygon, Scribble>;

std::optional<RecognizedShape> recognize(std::span<const Point> points);

// The building blocks of the classifier.

// Ramer–Douglas–Peucker reduction: keeps the first and last points and every
// point farther than `tolerance` from the chord of its range.
std::vector<Point> simplify(std::span<const Point> points, double tolerance);
// The corners of the stroke read as a closed outline: never fewer than 3 once
// pruning starts, in outline order.
std::vector<Point> closed_corners(std::span<const Point> points, double tolerance);
// True when the mean distance of the points from the closed polygon's edges
// is below factor·scale (false for fewer than 3 vertices).
bool is_polygonal(std::span<const Point> points, std::span<const Point> polygon, double scale,
                  double factor);
// The four corners fit the points, no side is short, every angle is near 90°.
bool is_rectangle(std::span<const Point> points, std::span<const Point> corners, double scale);
// The unsigned area of the list taken as a closed polygon.
double area(std::span<const Point> points);
// The box of the points in the frame turned by `rotation` degrees, given
// unrotated and centred on the shape.
Rect oriented_bounds(std::span<const Point> points, double rotation);
// The major axis direction, 0, 45, 90 or 135 degrees (0 when too round).
double ellipse_rotation(std::span<const Point> points);
// The mean side direction of a quadrilateral, 0, 45 or 135 degrees.
double rectangle_rotation(std::span<const Point> corners);
// The rotation among 0, 90, 180 and 270 (those whose remainder modulo
// `period` is 0) that best puts a vertex of the n-gon straight up.
double polygon_rotation(std::span<const Point> corners, std::uint32_t sides, double period);

}  // namespace tarnolite_geom::recognize
