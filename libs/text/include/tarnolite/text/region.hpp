// Area regions: the cells of an area text frame's grid and the horizontal
// spans each leaves free for a line band, around (or, inverted, inside) the
// outlines that text wraps. Plain geometry in logical layout space.
#pragma once

#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "tarnolite/doc/text_object.hpp"
#include "tarnolite/geom/bez_path.hpp"
#include "tarnolite/geom/point.hpp"

namespace tarnolite_text::layout {

// At least three points, closed implicitly.
using Polygon = std::vector<tarnolite_geom::Point>;
using Interval = std::pair<double, double>;

struct WrapCell {
    std::vector<Polygon> polygons;
    double offset = 0.0;
    bool invert = false;
};

struct Region {
    // Shared by every region of a frame: the frame flattened, and the wrap
    // cells.
    std::shared_ptr<const std::vector<Polygon>> polygons = std::make_shared<const std::vector<Polygon>>();
    std::shared_ptr<const std::vector<WrapCell>> cells = std::make_shared<const std::vector<WrapCell>>();
    double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;
    double inset = 0.0;
    double first_shift = 0.0;
    double line_gap = 0.0;
    bool is_rect = false;

    // The wrap cells of the shapes, each shape's path taken as it is.
    static std::vector<WrapCell> cells_of(std::span<const tarnolite_doc::text::WrapShape> shapes);
    // Free spans, left to right, for a line whose ink fills [top, bottom].
    std::vector<Interval> spans(double top, double bottom) const;
};

// The path flattened within 0.1 into polygons of three points or more.
std::vector<Polygon> polygons(std::span<const tarnolite_geom::PathEl> path);
// Crossings of all polygons with the line at y, paired left to right
// (even-odd).
std::vector<Interval> poly_intervals(std::span<const Polygon> polys, double y);
// Disjoint intervals covering the same ground; touching ones merge.
std::vector<Interval> union_intervals(std::vector<Interval> intervals);

// The regions of an area frame (already in logical space) and its wrap
// shapes: a grid of rows × columns cells with the gutter, filled column by
// column.
std::vector<Region> build_regions(const tarnolite_geom::BezPath& frame, std::vector<WrapCell> cells,
                                  std::uint64_t rows, std::uint64_t columns, double gutter, double inset);

}  // namespace tarnolite_text::layout
