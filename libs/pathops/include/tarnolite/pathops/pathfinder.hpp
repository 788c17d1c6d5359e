// The ten pathfinder operations on a back-to-front list of styled shapes.
// Results carry the style key of the input whose appearance they take and
// the nonzero rule; no operation fails (an empty list stands for nothing).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "tarnolite/pathops/arrangement.hpp"
#include "tarnolite/pathops/shape.hpp"

namespace tarnolite_pathops::pathfinder {

enum class PathfinderOp : std::uint8_t {
    Unite = 0,
    MinusFront = 1,
    Intersect = 2,
    Exclude = 3,
    Divide = 4,
    Trim = 5,
    Merge = 6,
    Crop = 7,
    Outline = 8,
    MinusBack = 9,
};

std::vector<Shape> pathfinder(PathfinderOp op, std::span<const Shape> inputs);
// A list of one shape (that path, that style, nonzero) when some subpath has
// an anchor; empty otherwise.
std::vector<Shape> one(tarnolite_geom::path::PathData path, std::uint64_t style);
// The Outline operation: every input's outline cut at the junctions of the
// arrangement into open edges, edges that several inputs share fused into
// one with the frontmost owner's style.
std::vector<Shape> outline_edges(const boolean::Arrangement& arrangement, std::span<const Shape> inputs);

}  // namespace tarnolite_pathops::pathfinder
