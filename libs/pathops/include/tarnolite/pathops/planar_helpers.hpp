// Small services shared by the planar map, face merging and contour cutting:
// a point inside a filled path, the map's shear undone with snapping onto
// input anchors, an edge's segments in either direction, and the place on a
// subpath nearest to a point.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "tarnolite/geom/path_data.hpp"
#include "tarnolite/pathops/planar_edge.hpp"

namespace tarnolite_pathops::planar {

// The planar map works on input mapped by (x, y) → (x, y + x/32).
inline constexpr double SHEAR = 0.03125;

// A point strictly inside the path's fill under the nonzero rule: the
// midpoint of the widest span, over nine scan lines, whose midpoint winds.
std::optional<tarnolite_geom::Point> interior_point(const tarnolite_geom::path::PathData& path);
// Undoes the shear, then moves every anchor (with its handles) onto the first
// snap point (sorted by x) within `tolerance` of it in x and in y.
tarnolite_geom::path::PathData unshear(tarnolite_geom::path::PathData path, std::span<const tarnolite_geom::Point> snap,
                                       double tolerance);
// The segments of half-edge h: edge h / 2, forward when h is even, backward
// (segments and their points reversed) when odd; empty beyond the list.
std::vector<boolean::Seg> half_segs(std::span<const Edge> edges, std::size_t h);
// (segment index + parameter, distance) of the place on the subpath nearest
// to p; none below two anchors. Among equal distances the lower segment wins.
std::optional<std::pair<double, double>> nearest_u(const tarnolite_geom::path::SubPath& subpath,
                                                   tarnolite_geom::Point p);

}  // namespace tarnolite_pathops::planar
