// Live corners: the sharp corners of a path found and cut round, inverted
// round or chamfered, while the sharp outline stays the one that is edited.
//
// Corners are addressed by the global index of their anchor, counted through
// all contours of the uncut path in order. Cutting never fails: a corner
// without a usable radius stays sharp, and a radius too large for its sides
// is reduced so that the cut points stay within half the shorter side.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "tarnolite/geom/corner_kind.hpp"
#include "tarnolite/geom/path_data.hpp"
#include "tarnolite/geom/point.hpp"

namespace tarnolite_geom::corners {

// A corner that can be cut: a `Corner` anchor with retracted handles between
// two straight, non-degenerate, non-collinear sides.
struct PathCorner {
    Point point;
    Vec2 to_prev;  // unit vector towards the previous anchor's point
    Vec2 to_next;  // unit vector towards the next anchor's point
    std::size_t index = 0;  // global anchor index
    double prev_len = 0.0;
    double next_len = 0.0;
    bool operator==(const PathCorner&) const = default;
};

struct CutResult {
    path::PathData path;
    // Per result contour, for each of its anchors the global index (in the
    // uncut path) of the anchor it came from.
    std::vector<std::vector<std::size_t>> origin_map;
};

// The cuttable corners, ordered by index.
std::vector<PathCorner> path_corners(const path::PathData& path);

// Cuts every corner whose radius (by global index; missing, negative or NaN
// means none) is usable, by its kind (missing means round). The result has
// as many contours as `path`, each with its closed flag.
CutResult cut_corners(const path::PathData& path, std::span<const double> radii,
                      std::span<const shapes::CornerKind> kinds);

}  // namespace tarnolite_geom::corners
