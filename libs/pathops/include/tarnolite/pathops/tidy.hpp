// The bridge between the editable path model and the Bézier paths the sweep
// works on, in both directions, and the clean-up that makes sweep output look
// like the input again.
//
// Before a sweep, `fill_bezpath` turns a path into closed Bézier subpaths for
// filling and `snap_horizontals` makes nearly equal on-curve heights equal.
// After it, each contour is a chain of short pieces of the input curves:
// `tidy_segments` drops pieces too small to matter and joins smoothly
// connected runs back into single lines and curves, restoring an input curve
// where one matches and refitting where none does, never across an input
// vertex; `segs_to_subpath` turns the result into anchors.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "tarnolite/geom/bez_path.hpp"
#include "tarnolite/geom/path_data.hpp"
#include "tarnolite/geom/rect.hpp"
#include "tarnolite/geom/segment.hpp"
#include "tarnolite/pathops/contour.hpp"

namespace tarnolite_pathops::boolean {

using tarnolite_geom::BezPath;
using tarnolite_geom::CubicBez;
using tarnolite_geom::PathEl;
using tarnolite_geom::Point;
using tarnolite_geom::Rect;
using tarnolite_geom::path::PathData;
using tarnolite_geom::path::SubPath;

// One segment in cubic form. A straight segment is the line p0–p3 whatever
// p1 and p2 hold.
struct Seg {
    Point p0;
    Point p1;
    Point p2;
    Point p3;
    bool straight = false;

    CubicBez cubic() const { return {p0, p1, p2, p3}; }
    bool operator==(const Seg&) const = default;
};

// An input curve that tidying may restore, with its tight box grown by 1e-6.
struct ReferenceCurve {
    Rect box;
    CubicBez curve;
};

namespace detail {
struct CurveIndex;
}

// What tidying must respect: the kept points (segment starts of the inputs,
// sorted by x under the total order, stably), the reference curves in input
// order, and the tolerance.
struct Tidy {
    std::vector<Point> kept;
    std::vector<ReferenceCurve> curves;
    double tolerance = 0.01;
    // A spatial index over `curves` built by `keeping`; it answers the same
    // first-in-list curve as a scan and is ignored once `curves` changes size.
    std::shared_ptr<const detail::CurveIndex> index;

    static Tidy keeping(std::span<const BezPath> paths);
};

// The path as closed Bézier subpaths for filling: subpaths of fewer than two
// anchors are left out, open ones closed through their end handles.
BezPath fill_bezpath(const PathData& path);
// A line, quadratic or cubic in cubic form with its straight flag.
Seg to_seg(const tarnolite_geom::PathSeg& segment);
// `to_seg` of every segment of an element list (closing lines included).
std::vector<Seg> to_segs(std::span<const PathEl> elements);
// Makes on-curve heights that differ by less than eps exactly equal across all
// the paths, a cluster measured from its lowest member; control points move
// with their end points.
void snap_horizontals(std::span<BezPath> paths, double eps);
std::vector<Seg> tidy_segments(std::vector<Seg> segments, bool closed, const Tidy& tidy);
std::optional<SubPath> segs_to_subpath(std::span<const Seg> segments, bool closed);
std::optional<SubPath> tidy_bezpath(std::span<const PathEl> contour, const Tidy& tidy);
// The listed contours (or all of them) tidied into one path, contours thinner
// than the tolerance (2·|area| / perimeter) left out.
PathData contours_to_path(const sweep::ContourList& contours, std::vector<std::size_t> indices, const Tidy& tidy);
PathData all_contours_to_path(const sweep::ContourList& contours, const Tidy& tidy);

// The unit start and end directions of a segment: the first usable (longer
// than 1e-12 and finite) of p1 − p0, p2 − p0, p3 − p0 (end: p3 − p2, p3 − p1,
// p3 − p0), normalised; (1, 0) when none is.
tarnolite_geom::Vec2 start_direction(const Seg& s);
tarnolite_geom::Vec2 end_direction(const Seg& s);

}  // namespace tarnolite_pathops::boolean
