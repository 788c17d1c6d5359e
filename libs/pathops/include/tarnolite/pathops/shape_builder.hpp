// The maps behind Shape Builder and Live Paint, the test whether a subpath
// once closed encloses area, and the cutting of a contour out of an outline.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "tarnolite/pathops/planar_map.hpp"
#include "tarnolite/pathops/shape.hpp"

namespace tarnolite_pathops::planar {

struct ShapeBuilderMap {
    std::vector<pathfinder::Region> faces;
    // Edge paths of inputs without any closed subpath, and of the others;
    // each edge's style is the index of its input.
    std::vector<pathfinder::Shape> open_edges;
    std::vector<pathfinder::Shape> closed_edges;
};

// The planar map when the inputs have open paths or the caller asks for it
// (up to 4096 segments in all), else the boolean regions.
ShapeBuilderMap shape_builder(std::span<const pathfinder::Shape> shapes, bool planar);
// The planar map's faces and edges, or two empty lists.
PlanarMap live_paint(std::span<const pathfinder::Shape> shapes);
// Whether the subpath, closed, encloses more than a billionth of its box's
// squared diagonal.
bool encloses_area(const tarnolite_geom::path::SubPath& subpath);
// The outline with the stretch that the contour runs along removed, the rest
// of that subpath left as open pieces; none when the contour is not found on
// the outline (the caller keeps it unchanged).
std::optional<std::vector<tarnolite_geom::path::SubPath>> cut_out(std::span<const tarnolite_geom::path::SubPath> outline,
                                                                  const tarnolite_geom::path::SubPath& contour, bool filled,
                                                                  double tolerance);

}  // namespace tarnolite_pathops::planar
