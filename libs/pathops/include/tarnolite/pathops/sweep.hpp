// The sweep-line arrangement: closed Bézier paths, every segment tagged with
// its input, are cut where they cross or touch into output segments that meet
// only at their ends; coincident pieces are merged, and a sweep in y gives
// every output segment the winding value on both of its sides. Region
// queries then trace the contours where a predicate on those values holds.
//
// Contract:
// - Coordinates must be finite (callers check first); the work is done at a
//   tolerance eps: points closer than eps are one vertex, a vertex within eps
//   of a segment splits it, and pieces within eps of each other between the
//   same vertices are one piece.
// - Output segments are exact pieces of the input curves between their end
//   points, with the ends moved onto the shared vertices (never by more than
//   a few eps).
// - Everything is deterministic: the same input gives the same output
//   segments, values and contours in the same order, whatever the platform's
//   hashing.
// - A failure of the sweep's own invariants (a contour that cannot be closed,
//   work beyond its bounds) throws `SweepError`; nothing ever loops without
//   bound.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include "tarnolite/base/internal_error.hpp"
#include "tarnolite/geom/bez_path.hpp"
#include "tarnolite/geom/segment.hpp"
#include "tarnolite/pathops/contour.hpp"

namespace tarnolite_pathops::sweep {

using tarnolite_geom::BezPath;
using tarnolite_geom::CubicBez;
using tarnolite_geom::PathEl;
using tarnolite_geom::Point;

inline constexpr std::uint32_t NONE = std::numeric_limits<std::uint32_t>::max();

// The sweep could not complete: a broken invariant of its own, contained by
// the arrangement and the planar map and otherwise reaching the command's guard.
class SweepError : public tarnolite_base::InternalError {
public:
    explicit SweepError(const std::string& what) : tarnolite_base::InternalError("sweep: " + what) {}
};

// One input segment as a cubic (lines keep their ends as inner points).
struct SourceSegment {
    CubicBez curve;
    bool straight = false;
    std::uint32_t tag = 0;
};

// The segments handed to a sweep, in the order added.
class Input {
public:
    // Adds every segment of the path with the given tag. False, and nothing
    // added, when a subpath neither ends with a close element nor returns
    // exactly to its start.
    bool add_closed(std::span<const PathEl> path, std::uint32_t tag);
    const std::vector<SourceSegment>& segments() const { return m_segments; }

private:
    std::vector<SourceSegment> m_segments;
};

// One input segment's share of an output segment: its tag and whether it runs
// against the output segment's direction (from `v1` to `v0`).
struct Contribution {
    std::uint32_t tag = 0;
    bool reversed = false;
};

// An output segment, directed in sweep order: `v0` comes before `v1` when
// points are ordered by y, then x.
struct OutputSegment {
    std::uint32_t v0 = 0;
    std::uint32_t v1 = 0;
    std::uint32_t contributions_begin = 0;
    std::uint32_t contributions_end = 0;
    // The output segment met just left of this one where the sweep inserted
    // it (NONE when nothing lies to its left there).
    std::uint32_t left = NONE;
    // Its position: the line v0–v1, or a cubic from v0 to v1 cut from the source curve.
    CubicBez position;
    bool straight = true;
};

// The noded, swept arrangement, independent of the winding type.
class Graph {
public:
    static Graph build(const Input& input, double eps);

    double eps = 1e-6;
    std::vector<Point> points;
    std::vector<OutputSegment> segments;
    std::vector<Contribution> contributions;
    // Output segments in the order the sweep inserted them: by their first
    // vertex, left to right at that vertex. Every segment's `left` comes
    // earlier in this order.
    std::vector<std::uint32_t> order;

    std::span<const Contribution> contributions_of(std::uint32_t s) const {
        const OutputSegment& seg = segments[s];
        return {contributions.data() + seg.contributions_begin, seg.contributions_end - seg.contributions_begin};
    }
    // The position as a path segment from v0 to v1.
    tarnolite_geom::PathSeg position(std::uint32_t s) const;

    // The contours of the region on whose side `inside_left[s]` and
    // `inside_right[s]` tell, per output segment ("left" toward −x, for a
    // horizontal segment the side below it on the page). A segment lies on a
    // contour when its two flags differ.
    ContourList contours(std::span<const std::uint8_t> inside_left, std::span<const std::uint8_t> inside_right) const;
    // Points where three or more ends of live output segments meet.
    std::vector<Point> junctions(std::span<const std::uint8_t> live) const;
};

// A graph with a winding value on both sides of every output segment:
// crossing segment s from its left side to its right side adds the sum of
// `unit(tag, reversed)` over its contributions. A segment whose two sides
// come out equal is deleted: it lies on no contour and counts as no end.
template <class W>
struct Topology {
    Graph graph;
    std::vector<W> left;
    std::vector<W> right;
    std::vector<std::uint8_t> deleted;

    template <class Unit>
    static Topology build(Graph graph, Unit&& unit) {
        Topology t;
        t.graph = std::move(graph);
        const std::size_t n = t.graph.segments.size();
        t.left.resize(n);
        t.right.resize(n);
        t.deleted.assign(n, 0);
        for (std::uint32_t s : t.graph.order) {
            const OutputSegment& seg = t.graph.segments[s];
            t.left[s] = seg.left == NONE ? W{} : t.right[seg.left];
            W value = t.left[s];
            for (const Contribution& c : t.graph.contributions_of(s)) value = value + unit(c.tag, c.reversed);
            t.deleted[s] = value == t.left[s];
            t.right[s] = std::move(value);
        }
        return t;
    }
};

}  // namespace tarnolite_pathops::sweep
