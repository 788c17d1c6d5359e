// One edge of the planar map.
#pragma once

#include <cstdint>
#include <vector>

#include "tarnolite/pathops/tidy.hpp"

namespace tarnolite_pathops::planar {

// Its segments in its forward direction (in the map's sheared frame), the
// vertices of its first and last point, and the input that owns it.
struct Edge {
    std::vector<boolean::Seg> segs;
    std::uint32_t start = 0;
    std::uint32_t end = 0;
    std::uint32_t source = 0;
};

}  // namespace tarnolite_pathops::planar
