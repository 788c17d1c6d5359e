// The planar map of a list of shapes: the plane divided by all their
// outlines into faces (the smallest enclosed areas, with their holes) and
// edges (curve pieces between points where more than two pieces meet or the
// curve changes owner). Every face lists the inputs that fill it, every edge
// the input it belongs to. Open subpaths take part as walls: they split what
// they cross and yield edges, but fill nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "tarnolite/pathops/shape.hpp"

namespace tarnolite_pathops::planar {

// The value the map's sweep keeps on each side of a segment in place of a
// winding number: counter 2k + d counts the crossings of input k's segments
// with direction flag d. Counters only grow (saturating), so a boundary an
// input passes twice in opposite directions still has different values on
// its two sides. Held sparsely; trailing zeros make no difference.
class Crossings {
public:
    Crossings() = default;
    static Crossings single(std::uint32_t tag, bool flag);
    std::uint32_t operator[](std::size_t i) const;
    friend Crossings operator+(const Crossings& a, const Crossings& b);
    bool operator==(const Crossings&) const = default;

private:
    std::vector<std::pair<std::uint32_t, std::uint32_t>> m_counts;  // (counter, value), ascending, no zeros
};

struct PlanarMap {
    std::vector<pathfinder::Region> faces;
    std::vector<pathfinder::Shape> edges;
};

// The map, or none when there is nothing to map, a coordinate is not
// finite, or its sweep fails.
std::optional<PlanarMap> build(std::span<const pathfinder::Shape> shapes);

}  // namespace tarnolite_pathops::planar
