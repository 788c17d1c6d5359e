// Stroke outlining and offsetting: the outline of a stroke's band (caps at
// open ends, joins at corners) turned into a clean filled region, and paths
// grown or shrunk by a distance. Cap codes: 0 butt, 1 square, 2 round; join
// codes: 0 bevel, 1 miter, 2 round.
#pragma once

#include <cstdint>
#include <span>

#include "tarnolite/geom/bez_path.hpp"
#include "tarnolite/geom/path_data.hpp"

namespace tarnolite_pathops::offset {

// The stroke outline of the path: closed contours around the band, which may
// overlap one another and themselves. The width is trusted.
tarnolite_geom::BezPath stroke_bez(std::span<const tarnolite_geom::PathEl> path, double width, std::uint8_t cap,
                                   std::uint8_t join, double miter_limit);
// The elements with a close element added wherever a subpath lacks one.
tarnolite_geom::BezPath close_all(std::span<const tarnolite_geom::PathEl> path);
// The area any of the outlines covers, as non-crossing contours; the empty
// path when they cover nothing or the work fails.
tarnolite_geom::path::PathData stroke_region(std::span<const tarnolite_geom::BezPath> outlines);
// The filled region of the path's stroke; empty for a width that is not a
// finite number above 0 and for a path without anchors.
tarnolite_geom::path::PathData outline_stroke(const tarnolite_geom::path::PathData& path, double width, std::uint8_t cap,
                                              std::uint8_t join, double miter_limit);
// The path's closed area grown (distance ≥ 0) or shrunk (< 0) by |distance|,
// open subpaths grown into bands; only closed subpaths in the result, empty
// on every failure.
tarnolite_geom::path::PathData offset_path(const tarnolite_geom::path::PathData& path, double distance, std::uint8_t join,
                                           double miter_limit);

}  // namespace tarnolite_pathops::offset
