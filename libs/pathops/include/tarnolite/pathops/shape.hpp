// The shapes and regions that the pathfinder, the region services and the
// planar map take and answer.
#pragma once

#include <cstdint>
#include <vector>

#include "tarnolite/geom/path_data.hpp"

namespace tarnolite_pathops::pathfinder {

// One input or result shape: its geometry, a key the caller assigns (only
// compared and copied here) and the rule it is filled under. Lists of shapes
// run back to front.
struct Shape {
    tarnolite_geom::path::PathData path;
    std::uint64_t style = 0;
    tarnolite_geom::path::FillRule fill_rule = tarnolite_geom::path::FillRule::NonZero;
    bool operator==(const Shape&) const = default;
};

// A piece of the plane: its outline, holes and what lies nested in them, and
// the inputs that cover it (strictly ascending).
struct Region {
    tarnolite_geom::path::PathData path;
    std::vector<std::uint32_t> sources;
    bool operator==(const Region&) const = default;
};

}  // namespace tarnolite_pathops::pathfinder
