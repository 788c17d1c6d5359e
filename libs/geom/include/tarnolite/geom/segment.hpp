// Curve segments: lines, quadratic and cubic Béziers, and their numeric
// operations (evaluation, derivatives, splitting, arc length and its inverse,
// nearest point, tight bounds, signed area, winding, intersection with a line
// segment, flattening).
//
// Contract shared by every operation here:
// - a segment's parameter t runs from 0 at its start to 1 at its end;
//   operations take t as given (no clamping) unless they say otherwise;
// - nothing allocates except the flattening, which appends to the caller's list;
// - nothing reports an error: NaN and infinite coordinates are carried, and a
//   degenerate segment (zero length, coincident control points) gives the
//   answer of the point or line it collapses to;
// - `accuracy` is an absolute bound in the segment's own units (document
//   points): on arc length, on the distance of a nearest point, and on the arc
//   length reached by an inverse arc length.
#pragma once

#include <utility>
#include <variant>
#include <vector>

#include "tarnolite/geom/affine.hpp"
#include "tarnolite/geom/inline_vec.hpp"
#include "tarnolite/geom/point.hpp"
#include "tarnolite/geom/rect.hpp"

namespace tarnolite_geom {

struct CubicBez;

// The point of a segment nearest to a query point.
struct Nearest {
    double distance_sq = 0.0;  // squared distance from the query point
    double t = 0.0;            // the segment's parameter there, within 0..1
};

// One crossing of a segment with a line segment.
struct LineIntersection {
    double line_t = 0.0;     // parameter on the line segment, within 0..1
    double segment_t = 0.0;  // parameter on the curve segment, within 0..1
};
using LineIntersections = InlineVec<LineIntersection, 3>;

struct Line {
    Point p0;
    Point p1;
    constexpr bool operator==(const Line&) const = default;

    constexpr Point start() const { return p0; }
    constexpr Point end() const { return p1; }
    // p0 + t·(p1 − p0).
    constexpr Point eval(double t) const { return p0.lerp(p1, t); }
    // The constant derivative p1 − p0.
    constexpr Vec2 deriv() const { return p1 - p0; }
    // The part of the line over t0..t1 (reversed when t1 < t0).
    Line subsegment(double t0, double t1) const;
    // The parts over 0..t and t..1, sharing the point at t exactly.
    std::pair<Line, Line> split(double t) const;
    std::pair<Line, Line> subdivide() const { return split(0.5); }
    constexpr Line reversed() const { return {p1, p0}; }
    double arclen() const;
    // The parameter at which the length from p0 reaches s: s / length, not
    // clamped; 0 for a zero-length line.
    double inv_arclen(double s) const;
    // t = ((p − p0)·(p1 − p0)) / |p1 − p0|², 0 when that is not a number (a
    // zero-length line), clamped to 0..1.
    Nearest nearest(Point p) const;
    Rect bounding_box() const;
    // ∫ (x·dy − y·dx)/2 along the line: (p0 × p1)/2.
    double signed_area() const;
    // Signed count of crossings with the ray from p toward +x (see CubicBez::winding).
    int winding(Point p) const;
    LineIntersections intersect_line(const Line& line) const;
    Line transformed(const Affine& m) const;
};

struct QuadBez {
    Point p0;
    Point p1;
    Point p2;
    constexpr bool operator==(const QuadBez&) const = default;

    constexpr Point start() const { return p0; }
    constexpr Point end() const { return p2; }
    Point eval(double t) const;
    // B'(t) = 2·(1 − t)·(p1 − p0) + 2·t·(p2 − p1).
    Vec2 deriv_at(double t) const;
    // The constant B'' = 2·(p2 − 2·p1 + p0).
    Vec2 second_deriv() const;
    // The exact sub-curve over t0..t1 (reversed when t1 < t0).
    QuadBez subsegment(double t0, double t1) const;
    // De Casteljau split at t: the parts over 0..t and t..1 share their joint exactly.
    std::pair<QuadBez, QuadBez> split(double t) const;
    std::pair<QuadBez, QuadBez> subdivide() const { return split(0.5); }
    constexpr QuadBez reversed() const { return {p2, p1, p0}; }
    // The same curve as a cubic (degree elevation).
    CubicBez raise() const;
    // Parameters strictly inside 0..1 where x or y has a local extremum, ascending.
    InlineVec<double, 2> extrema() const;
    // Exact arc length (closed form, with a quadrature for nearly straight curves).
    double arclen() const;
    // The parameter at which the arc length from p0 reaches s, within
    // `accuracy` of s; clamped to 0..1.
    double inv_arclen(double s, double accuracy) const;
    // Exact nearest point: the roots of the cubic (B(t) − p)·B'(t) = 0 and the
    // two ends are compared.
    Nearest nearest(Point p) const;
    // Tight box: the end points and the extrema.
    Rect bounding_box() const;
    double signed_area() const;
    int winding(Point p) const;
    LineIntersections intersect_line(const Line& line) const;
    QuadBez transformed(const Affine& m) const;
};

struct CubicBez {
    Point p0;
    Point p1;
    Point p2;
    Point p3;
    constexpr bool operator==(const CubicBez&) const = default;

    constexpr Point start() const { return p0; }
    constexpr Point end() const { return p3; }
    // (1 − t)³·p0 + 3·(1 − t)²·t·p1 + 3·(1 − t)·t²·p2 + t³·p3.
    Point eval(double t) const;
    // B'(t) = 3·(1 − t)²·(p1 − p0) + 6·(1 − t)·t·(p2 − p1) + 3·t²·(p3 − p2).
    Vec2 deriv_at(double t) const;
    Vec2 second_deriv_at(double t) const;
    // The exact sub-curve over t0..t1 (reversed when t1 < t0).
    CubicBez subsegment(double t0, double t1) const;
    // De Casteljau split at t: the parts over 0..t and t..1 share their joint exactly.
    std::pair<CubicBez, CubicBez> split(double t) const;
    std::pair<CubicBez, CubicBez> subdivide() const { return split(0.5); }
    constexpr CubicBez reversed() const { return {p3, p2, p1, p0}; }
    // Parameters strictly inside 0..1 where x or y has a local extremum, ascending.
    InlineVec<double, 4> extrema() const;
    // Arc length within `accuracy` (adaptive Gauss–Legendre quadrature).
    double arclen(double accuracy) const;
    // The parameter at which the arc length from p0 reaches s, within
    // `accuracy` of s; clamped to 0..1.
    double inv_arclen(double s, double accuracy) const;
    // Nearest point whose distance is within `accuracy` of the true minimum:
    // the stationary points of |B(t) − p|² are isolated by subdividing the
    // quintic in Bernstein form, then compared with the two ends.
    Nearest nearest(Point p, double accuracy) const;
    // Tight box: the end points and the extrema.
    Rect bounding_box() const;
    // Exact ∫ (x·dy − y·dx)/2 along the curve.
    double signed_area() const;
    // Signed count of crossings with the ray from p toward +x: +1 where the
    // curve crosses it moving toward +y, −1 toward −y. Each y-monotonic piece
    // is half-open (it holds its lower-y end, not its upper one) so that
    // joined segments count a shared end once. Summed over a closed outline it
    // is the winding number, positive where the outline has positive signed area.
    int winding(Point p) const;
    LineIntersections intersect_line(const Line& line) const;
    CubicBez transformed(const Affine& m) const;
};

// One segment of an element list.
using PathSeg = std::variant<Line, QuadBez, CubicBez>;

// The operations above for any segment; `accuracy` is used by cubics (and by
// the inverse arc length of quadratics) and ignored where the answer is exact.
Point start_point(const PathSeg& seg);
Point end_point(const PathSeg& seg);
Point eval(const PathSeg& seg, double t);
Vec2 deriv_at(const PathSeg& seg, double t);
PathSeg subsegment(const PathSeg& seg, double t0, double t1);
std::pair<PathSeg, PathSeg> split(const PathSeg& seg, double t);
PathSeg reversed(const PathSeg& seg);
double arclen(const PathSeg& seg, double accuracy);
double inv_arclen(const PathSeg& seg, double s, double accuracy);
Nearest nearest(const PathSeg& seg, Point p, double accuracy);
Rect bounding_box(const PathSeg& seg);
double signed_area(const PathSeg& seg);
int winding(const PathSeg& seg, Point p);
LineIntersections intersect_line(const PathSeg& seg, const Line& line);
PathSeg transformed(const PathSeg& seg, const Affine& m);
// The segment as a cubic with the same parameterisation (a line's inner
// control points at thirds, a quadratic raised).
CubicBez to_cubic(const PathSeg& seg);
// Appends points of a polyline that stays within `tolerance` of the segment,
// from just after its start up to and including its end point. A tolerance
// that is not positive is treated as a tiny positive one; the number of
// points per segment is capped.
void flatten(const PathSeg& seg, double tolerance, std::vector<Point>& out);

}  // namespace tarnolite_geom
