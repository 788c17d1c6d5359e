#include "tarnolite/geom/perimeter.hpp"

#include "tarnolite/geom/segment.hpp"

namespace tarnolite_geom {

double perimeter(std::span<const PathEl> elements, double accuracy) {
    SegmentWalk walk(elements);
    double total = 0.0;
    while (const auto seg = walk.next()) total += arclen(*seg, accuracy);
    return total;
}

}  // namespace tarnolite_geom
