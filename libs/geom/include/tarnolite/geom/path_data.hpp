// The editable path model: paths of contours of anchors with two handles each.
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

struct SubPath {
    std::vector<Anchor> anchors;
    bool closed = false;

    static SubPath polyline(const std::vector<Point>& points, bool closed);

    // Number of segments: n - 1 when open, n when closed (0 without anchors).
    std::size_t segment_count() const;
    // Segment i as a cubic (wrapping modulo the anchor count); needs an anchor.
    CubicBez segment(std::size_t i) const;
    void to_bezpath_into(BezPath& out) const;
    double signed_area() const;
    double area() const;
    bool operator==(const SubPath&) const = default;
};

struct NearestHit {
    Point point;
    std::size_t subpath = 0;
    std::size_t segment = 0;
    double t = 0.0;
    double distance = 0.0;
};

struct PathData {
    std::vector<SubPath> subpaths;

    static PathData from_bezpath(const BezPath& elements);
    static PathData single(SubPath contour);

    BezPath to_bezpath() const;
    void transform(const Affine& m);
    PathData transformed(const Affine& m) const;
    std::size_t anchor_count() const;
    bool is_empty() const;
    bool is_closed() const;
    std::optional<Rect> control_bounds() const;
    std::optional<Rect> bounds() const;
    std::optional<NearestHit> nearest(Point q) const;
    bool operator==(const PathData&) const = default;
};

}  // namespace tarnolite_geom::path
