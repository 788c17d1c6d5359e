// Functions over element lists used by the stroke model, stroke effects and
// document hit testing: segments, subpath ranges, tangents and kinks.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "tarnolite/geom/bez_path.hpp"
#include "tarnolite/geom/point.hpp"
#include "tarnolite/geom/segment.hpp"

namespace tarnolite_geom::bez {

// A range [start, end) of element indices forming one subpath.
struct SubpathRange {
    std::size_t start = 0;
    std::size_t end = 0;
    bool closed = false;
    constexpr bool operator==(const SubpathRange&) const = default;
};

// The segments of the list in order, as SegmentWalk yields them.
std::vector<PathSeg> segments(std::span<const PathEl> elements);
// The subpaths as index ranges: a move-to after the range's start ends an open
// range, a close ends a closed one (itself included); ranges of fewer than two
// elements are dropped.
std::vector<SubpathRange> subpaths(std::span<const PathEl> elements);
// The unit direction of the segment at t, with fallbacks where the derivative
// vanishes (toward the next distinct control point, then the chord), and
// (1, 0) when every fallback vanishes.
Vec2 tangent(const PathSeg& seg, double t);
// True when the direction turns where `a` ends and `b` begins: the dot product
// of their unit tangents there is below 0.9998 (about 1.146 degrees).
bool kink(const PathSeg& a, const PathSeg& b);

}  // namespace tarnolite_geom::bez
