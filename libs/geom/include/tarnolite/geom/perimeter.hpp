// The length of a whole element list, for the tests that weigh an outline's
// area against its length (slivers, thin faces).
#pragma once

#include <span>

#include "tarnolite/geom/bez_path.hpp"

namespace tarnolite_geom {

// The total length of the segments the walk yields (closing lines included),
// each curve measured within `accuracy`.
double perimeter(std::span<const PathEl> elements, double accuracy);

}  // namespace tarnolite_geom
