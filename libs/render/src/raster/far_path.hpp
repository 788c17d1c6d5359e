// Paths that reach far outside the device: the backend holds device
// coordinates as 24.8 fixed-point numbers, so a path whose device image goes
// beyond a few million pixels is first cut down to a region around the
// target. Fills are flattened and clipped as polygons (which keeps their
// winding inside the region); strokes are cut into the runs that come near
// the region, each keeping its place in the dash pattern.
#pragma once

#include <vector>

#include "tarnolite/geom/affine.hpp"
#include "tarnolite/geom/bez_path.hpp"
#include "tarnolite/geom/rect.hpp"

namespace tarnolite_render::raster::detail {

// Device coordinates the backend holds safely.
inline constexpr double FAR_LIMIT = 4194304.0;

// Some point of `path` mapped by `m` lies beyond ±FAR_LIMIT.
bool is_far(const tarnolite_geom::BezPath& path, const tarnolite_geom::Affine& m);

// The device-space polygons of `path` mapped by `m`, clipped to `box`.
tarnolite_geom::BezPath clip_fill(const tarnolite_geom::BezPath& path, const tarnolite_geom::Affine& m,
                                  const tarnolite_geom::Rect& box);

struct StrokeRun {
    // In user space, flattened.
    tarnolite_geom::BezPath path;
    // Distance along the original contour (user units) where the run starts.
    double start = 0.0;
};

// The runs of `path` (user space) whose device image under `m` comes within
// `box`; closed contours that lie wholly inside stay closed.
std::vector<StrokeRun> clip_stroke(const tarnolite_geom::BezPath& path, const tarnolite_geom::Affine& m,
                                   const tarnolite_geom::Rect& box);

}  // namespace tarnolite_render::raster::detail
