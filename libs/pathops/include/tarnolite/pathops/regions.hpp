// Region services: the boolean arrangement of a list of shapes, its split
// into disjoint regions each covered by exactly the same inputs, and the
// merging of chosen regions back into one clean path.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "tarnolite/pathops/arrangement.hpp"
#include "tarnolite/pathops/shape.hpp"

namespace tarnolite_pathops::pathfinder {

// The arrangement of the shapes' fills, each under its own rule; none when
// it cannot be built.
std::optional<boolean::Arrangement> arrangement(std::span<const Shape> shapes);
// Every piece of the plane that some input covers, ordered by coverage (input
// 0 most significant, unset before set), the pieces of one coverage in the
// order they were traced.
std::vector<Region> regions_of(const boolean::Arrangement& arrangement);
std::vector<Region> regions(std::span<const Shape> shapes);
// The plain union of the regions' paths.
tarnolite_geom::path::PathData merge_regions(std::span<const std::reference_wrapper<const Region>> regions);

class FaceMerger {
public:
    static FaceMerger create(std::span<const Shape> shapes);
    // The chosen regions (from `regions` over the same shapes) joined into
    // one path traced from the arrangement: borders they share vanish, areas
    // they surround stay holes. Falls back to the plain union where that
    // cannot be done.
    tarnolite_geom::path::PathData merge(std::span<const std::reference_wrapper<const Region>> regions) const;
    // A predicate true on a side whose coverage is exactly `set` (ascending).
    static boolean::CoveragePredicate exact(std::vector<std::uint32_t> set);

    std::optional<boolean::Arrangement> arrangement;
    std::size_t inputs = 0;
};

}  // namespace tarnolite_pathops::pathfinder
