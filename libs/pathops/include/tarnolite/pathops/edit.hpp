// Edits of the path model that need more than bookkeeping: simplification
// within a tolerance, anchor removal with refitting, anchors added at segment
// midpoints, and a rectangle cut into a grid of cells.
#pragma once

#include <cstddef>
#include <vector>

#include "tarnolite/geom/path_data.hpp"
#include "tarnolite/geom/rect.hpp"

namespace tarnolite_pathops::edit {

struct SimplifySettings {
    double tolerance = 1.0;     // points
    double corner_angle = 30.0; // degrees; an anchor turning strictly more is a corner
    bool straight_lines = false;
};

// A path with fewer anchors within the tolerance of the given one; subpaths
// that simplify to nothing are left out.
tarnolite_geom::path::PathData simplify_with(const tarnolite_geom::path::PathData& path,
                                             const SimplifySettings& settings);
// Removes anchor `index`, refitting the two segments that met there as one
// cubic; false (and no change) when the index names no anchor.
bool remove_anchor(tarnolite_geom::path::SubPath& subpath, std::size_t index);
// A copy with a new anchor at parameter 0.5 of every segment.
tarnolite_geom::path::PathData add_anchor_points(const tarnolite_geom::path::PathData& path);
// rows × columns rectangular cells separated by `gutter`, row by row; empty
// when a count is 0 or a cell would have no positive size.
std::vector<tarnolite_geom::path::PathData> split_into_grid(const tarnolite_geom::Rect& rect, unsigned rows,
                                                           unsigned columns, double gutter);

}  // namespace tarnolite_pathops::edit
