// Bézier element lists: move-to, line-to, quad-to, curve-to and close, and
// the operations over a whole list (segment walk, bounds, area, winding,
// flattening, transforming).
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <variant>
#include <vector>

#include "tarnolite/geom/affine.hpp"
#include "tarnolite/geom/point.hpp"
#include "tarnolite/geom/rect.hpp"
#include "tarnolite/geom/segment.hpp"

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

// The segment walk of an element list, one segment per call, without
// allocating. A move-to sets the subpath's start and the current point and
// yields nothing; line-to, quad-to and curve-to yield a line, a quadratic and
// a cubic from the current point; a close yields the line from the current
// point back to the subpath's start when the two differ (exactly), and nothing
// when they are equal, and the current point becomes the start. Drawing
// elements before any move-to start from the origin.
class SegmentWalk {
public:
    explicit SegmentWalk(std::span<const PathEl> elements) : m_elements(elements) {}
    // The next segment, or none when the list is exhausted.
    std::optional<PathSeg> next();

private:
    std::span<const PathEl> m_elements;
    std::size_t m_index = 0;
    Point m_start;
    Point m_current;
};

// The tight bounding box: the union of the segments' tight boxes; the zero
// rectangle at the origin when the walk yields no segment.
Rect bounding_box(std::span<const PathEl> elements);
// The sum of the segments' exact signed areas, ∫ (x·dy − y·dx)/2; open
// subpaths are not closed. Positive for an outline running clockwise on the
// page (y down).
double signed_area(std::span<const PathEl> elements);
// The winding number of p: the sum of the segments' windings, every subpath
// counted as closed (an open one by a line from its last point back to its
// start), as a fill sees it. Positive inside an outline of positive signed area.
int winding(std::span<const PathEl> elements, Point p);
// Appends to `out` a list of move-to, line-to and close elements whose lines
// stay within `tolerance` of the curves.
void flatten(std::span<const PathEl> elements, double tolerance, BezPath& out);
// Maps every point of every element.
void transform(BezPath& elements, const Affine& m);
PathEl transformed(const PathEl& element, const Affine& m);

}  // namespace tarnolite_geom
