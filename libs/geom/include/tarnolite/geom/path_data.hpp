// The editable path model: paths of contours of anchors with two handles each,
// their conversion to and from element lists, areas, bounds, the nearest
// point, and the contour edits (inserting and smoothing anchors, cutting
// contours apart, reversing).
//
// Segment i of a contour of n anchors runs from anchor i to anchor
// (i + 1) mod n: n − 1 segments when open, n when closed. As a cubic it is
// (aᵢ.p, aᵢ.out, aⱼ.in, aⱼ.p), and its parameter t is always that cubic's, also
// for a straight segment. A handle is extended when it lies more than 1e-9
// from its anchor's point. Nothing here reports an error or validates
// coordinates: NaN and infinities are carried.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "tarnolite/geom/affine.hpp"
#include "tarnolite/geom/bez_path.hpp"
#include "tarnolite/geom/point.hpp"
#include "tarnolite/geom/rect.hpp"
#include "tarnolite/geom/segment.hpp"

namespace tarnolite_geom::path {

// A handle within this distance of its anchor point counts as retracted.
inline constexpr double HANDLE_EPSILON = 1e-9;

enum class AnchorKind : unsigned char { Corner, Smooth };

enum class FillRule : unsigned char { NonZero, EvenOdd };

struct Anchor {
    Point p;
    Point in;   // incoming handle; equal to `p` when retracted
    Point out;  // outgoing handle; equal to `p` when retracted
    AnchorKind kind = AnchorKind::Corner;

    // A corner anchor at `p` with both handles retracted.
    static constexpr Anchor at(Point p) { return {p, p, p, AnchorKind::Corner}; }
    // The anchor with these three points, its kind by the smooth test.
    static Anchor with_handles(Point p, Point in, Point out);

    bool in_extended() const;
    bool out_extended() const;
    constexpr bool operator==(const Anchor&) const = default;
};

// The smooth test: both handles extended, collinear within a relative
// tolerance of 1e-6 (a handle shorter than 1 counts as 1) and on opposite sides.
bool is_smooth(Point p, Point in, Point out);

struct SubPath {
    std::vector<Anchor> anchors;
    bool closed = false;

    // One corner anchor with retracted handles per point, in order.
    static SubPath polyline(const std::vector<Point>& points, bool closed);

    // Number of segments: n - 1 when open, n when closed (0 without anchors).
    std::size_t segment_count() const;
    // Segment i as a cubic, i wrapping modulo the anchor count; always a
    // cubic, also when straight. An empty contour gives the cubic with all
    // four points at the origin.
    CubicBez segment(std::size_t i) const;
    // True when segment i's two handles (aᵢ.out, aⱼ.in) are both retracted.
    bool segment_is_straight(std::size_t i) const;
    // Appends the contour's elements: move-to, then per segment a curve-to
    // when either handle is extended and a line-to otherwise, then close when
    // closed. Appends nothing for a contour without anchors, and just
    // move-to (and close) for a lone anchor.
    void to_bezpath_into(BezPath& out) const;
    // Exact signed area of the segments taken as cubics, plus the closing
    // chord when open; positive when running clockwise on the page; 0 below
    // two anchors.
    double signed_area() const;
    // The signed area of the contour's element list: no closing chord for an
    // open contour.
    double area() const;

    // Adds an anchor on segment i at parameter t without changing the
    // outline; returns the new anchor's index i + 1. A segment index of n or
    // more (an empty contour included) names no segment: nothing changes and
    // the anchor count is returned.
    std::size_t insert_anchor(std::size_t i, double t);
    // Gives anchor i handles parallel to the chord between its neighbours,
    // each a third of the distance to the neighbour on its side, and marks it
    // smooth. True when it already was smooth with both handles extended or
    // has just been smoothed; false (nothing changes) when i is out of range
    // or the neighbours coincide.
    bool smooth_anchor(std::size_t i);
    // Cuts the contour at the given anchors (ascending, without duplicates)
    // into open pieces; indices that cannot cut are ignored, and when none
    // applies the result is one unchanged copy.
    std::vector<SubPath> cut_at(const std::vector<std::size_t>& indices) const;
    // Runs the contour the other way: anchor order reversed, each anchor's
    // handles swapped; kinds and the closed flag kept.
    void reverse();

    bool operator==(const SubPath&) const = default;
};

struct NearestHit {
    Point point;
    std::size_t subpath = 0;
    std::size_t segment = 0;
    double t = 0.0;
    double distance = 0.0;
    bool operator==(const NearestHit&) const = default;
};

struct PathData {
    std::vector<SubPath> subpaths;

    static PathData from_bezpath(const BezPath& elements);
    static PathData single(SubPath contour);

    BezPath to_bezpath() const;
    void transform(const Affine& m);
    PathData transformed(const Affine& m) const;
    std::size_t anchor_count() const;
    // True when no contour holds an anchor.
    bool is_empty() const;
    // True when there is a contour and every contour is closed.
    bool is_closed() const;
    // The box of every anchor's point and handles; none without anchors.
    // NaN coordinates are passed over.
    std::optional<Rect> control_bounds() const;
    // The tight box of the curves; none without anchors; the zero-size box at
    // the point for a single anchor.
    std::optional<Rect> bounds() const;
    // The nearest point over every segment of every contour of two or more
    // anchors (cubic nearest point to 1e-6); ties keep the earlier segment.
    std::optional<NearestHit> nearest(Point q) const;
    // Reverses each contour in place, keeping the order of the contours.
    void reverse();
    bool operator==(const PathData&) const = default;
};

}  // namespace tarnolite_geom::path
