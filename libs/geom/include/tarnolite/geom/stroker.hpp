// The steps of a stroker: a stroke context walks a path segment by segment,
// keeping the two sides of the band (the forward side at p − n, the backward
// side at p + n, n being the half-width normal (−t.y, t.x)·w/2/|t|), adds the
// joins between segments and the caps, and writes closed outlines of the
// band to its output. The driver (which segments to feed, which tangents to
// use) is the caller's; these steps do the geometry.
#pragma once

#include <cstdint>

#include "tarnolite/geom/bez_path.hpp"
#include "tarnolite/geom/point.hpp"
#include "tarnolite/geom/segment.hpp"

namespace tarnolite_geom::stroke {

enum class Cap : std::uint8_t { Butt = 0, Square = 1, Round = 2 };
enum class Join : std::uint8_t { Bevel = 0, Miter = 1, Round = 2 };

struct Style {
    double width = 1.0;
    Join join = Join::Miter;
    double miter_limit = 4.0;  // at least 1
    Cap start_cap = Cap::Butt;
    Cap end_cap = Cap::Butt;
};

class Context {
public:
    // `join_threshold`: the sine below which a turn of less than a right
    // angle gets no join at all (2 × tolerance / width).
    explicit Context(double join_threshold) : join_threshold(join_threshold) {}

    // Before a segment with start tangent t: on the first segment of a
    // subpath it starts both sides; otherwise it adds the join between the
    // last tangent and t on both sides.
    void join(const Style& style, Vec2 t);
    // A straight segment to p1 along t.
    void line(const Style& style, Vec2 t, Point p1);
    // The cubic's offset curves at half the width on both sides, within
    // `tolerance`.
    void curve(const Style& style, const CubicBez& c, double tolerance);
    // Writes an open subpath's outline: forward side, end cap, backward side
    // reversed, start cap (a round start cap leaves the contour without its
    // close element); nothing when nothing was stroked since the last finish.
    void finish(const Style& style);
    // Writes a closed subpath's outline: the seam join, then the forward
    // side and the backward side reversed, each a closed contour.
    void finish_closed(const Style& style);

    Point start_point;
    Point last_point;
    Vec2 start_tangent;
    Vec2 start_normal;
    Vec2 last_tangent;
    BezPath forward;
    BezPath backward;
    BezPath output;
    double join_threshold = 0.0;
};

}  // namespace tarnolite_geom::stroke
