// Invariants of the swept graph on seeded random inputs: integer-grid polygons
// (collinear overlaps, T-junctions, repeated vertices) and circles. Output
// segments meet only at their ends, vertices stay apart, and the winding
// value the sweep gives each side of a segment is the inputs' own winding
// number at a point just beside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "pathops_testing.hpp"
#include "tarnolite/geom/bez_path.hpp"
#include "tarnolite/geom/segment.hpp"
#include "tarnolite/pathops/sweep.hpp"

namespace {

using namespace pathops_testing;
using tarnolite_geom::PathSeg;
using tarnolite_geom::Vec2;
namespace sweep = tarnolite_pathops::sweep;

constexpr double EPS = 1e-6;

struct Case {
    std::vector<BezPath> paths;
    BezPath all;  // every path in one list, for the reference winding number
};

Case random_case(Rng& rng, bool with_curves) {
    Case c;
    const int count = rng.integer(2, 4);
    for (int i = 0; i < count; ++i) {
        std::vector<Point> pts;
        const int n = rng.integer(3, 7);
        for (int k = 0; k < n; ++k) pts.push_back({double(rng.integer(0, 8)), double(rng.integer(0, 8))});
        c.paths.push_back(PathData::single(SubPath::polyline(pts, true)).to_bezpath());
    }
    if (with_curves) {
        PathData circ;
        circ.subpaths.push_back(circle({rng.uniform(1, 7), rng.uniform(1, 7)}, rng.uniform(1, 4)));
        c.paths.push_back(circ.to_bezpath());
    }
    for (const BezPath& p : c.paths) c.all.insert(c.all.end(), p.begin(), p.end());
    return c;
}

sweep::Topology<int> sweep_case(const Case& c) {
    sweep::Input input;
    for (std::size_t i = 0; i < c.paths.size(); ++i) EXPECT_TRUE(input.add_closed(c.paths[i], std::uint32_t(i)));
    return sweep::Topology<int>::build(sweep::Graph::build(input, EPS),
                                       [](std::uint32_t, bool reversed) { return reversed ? -1 : 1; });
}

// Distance from q to the nearest input segment.
double distance_to_inputs(const Case& c, Point q) {
    double best = 1e300;
    for (const BezPath& p : c.paths) {
        PathData d = PathData::from_bezpath(p);
        if (const auto hit = d.nearest(q)) best = std::min(best, hit->distance);
    }
    return best;
}

// Signed distance of q from the line through the segment.
double side_of(const tarnolite_geom::Line& line, Point q) {
    const Vec2 d = line.p1 - line.p0, e = q - line.p0;
    return (d.x * e.y - d.y * e.x) / std::hypot(d.x, d.y);
}

// Whether no input segment meets the line from a to b.
bool clear_of_inputs(const Case& c, Point a, Point b) {
    tarnolite_geom::SegmentWalk walk(c.all);
    while (const auto seg = walk.next())
        if (!tarnolite_geom::intersect_line(*seg, tarnolite_geom::Line{a, b}).empty()) return false;
    return true;
}

TEST(SweepGraph, SegmentsMeetOnlyAtTheirEndsAndVerticesStayApart) {
    Rng rng;
    SCOPED_TRACE(rng.trace());
    for (int round = 0; round < 40; ++round) {
        const Case c = random_case(rng, round % 2 == 1);
        const auto t = sweep_case(c);
        const sweep::Graph& g = t.graph;
        for (std::size_t a = 0; a < g.points.size(); ++a)
            for (std::size_t b = a + 1; b < g.points.size(); ++b)
                ASSERT_GT(g.points[a].distance(g.points[b]), EPS) << "round " << round << " vertices " << a << ", " << b;
        for (std::uint32_t s = 0; s < g.segments.size(); ++s) {
            const sweep::OutputSegment& seg = g.segments[s];
            ASSERT_NE(seg.v0, seg.v1) << "round " << round;
            ASSERT_FALSE(g.contributions_of(s).empty()) << "round " << round;
            EXPECT_POINT_NEAR(tarnolite_geom::start_point(g.position(s)), g.points[seg.v0], 0.0);
            EXPECT_POINT_NEAR(tarnolite_geom::end_point(g.position(s)), g.points[seg.v1], 0.0);
            // Sweep order: v0 before v1 by y, then x.
            const Point p0 = g.points[seg.v0], p1 = g.points[seg.v1];
            EXPECT_TRUE(p0.y < p1.y || (p0.y == p1.y && p0.x < p1.x)) << "round " << round << " segment " << s;
        }
        // A straight output segment crosses no other output segment away from
        // the ends (curves are checked against the straight ones).
        for (std::uint32_t a = 0; a < g.segments.size(); ++a) {
            if (!g.segments[a].straight) continue;
            const tarnolite_geom::Line line{g.points[g.segments[a].v0], g.points[g.segments[a].v1]};
            const double len = line.p0.distance(line.p1);
            for (std::uint32_t b = 0; b < g.segments.size(); ++b) {
                if (a == b) continue;
                const PathSeg pb = g.position(b);
                for (const auto& hit : tarnolite_geom::intersect_line(pb, line)) {
                    // Only a real crossing counts: b passes from one side of
                    // the line to the other by more than the tolerance (a
                    // curve grazing the line within eps may cut it twice).
                    const double side0 = side_of(line, tarnolite_geom::eval(pb, std::max(0.0, hit.segment_t - 0.01)));
                    const double side1 = side_of(line, tarnolite_geom::eval(pb, std::min(1.0, hit.segment_t + 0.01)));
                    if (!(side0 * side1 < 0 && std::fabs(side0) > 4 * EPS && std::fabs(side1) > 4 * EPS)) continue;
                    const Point q = line.eval(hit.line_t);
                    const bool at_end_a = q.distance(line.p0) <= 2 * EPS || q.distance(line.p1) <= 2 * EPS;
                    const bool at_end_b = q.distance(g.points[g.segments[b].v0]) <= 2 * EPS ||
                                          q.distance(g.points[g.segments[b].v1]) <= 2 * EPS;
                    EXPECT_TRUE(at_end_a && at_end_b)
                        << "round " << round << ": segments " << a << " and " << b << " meet at (" << q.x << ", "
                        << q.y << "), length " << len;
                }
            }
        }
    }
}

TEST(SweepGraph, SideValuesAreTheInputsWindingNumbers) {
    Rng rng;
    SCOPED_TRACE(rng.trace());
    std::optional<int> sign;  // the orientation convention, fixed by the first sample
    int checked = 0;
    for (int round = 0; round < 40; ++round) {
        const Case c = random_case(rng, round % 2 == 1);
        const auto t = sweep_case(c);
        const sweep::Graph& g = t.graph;
        for (std::uint32_t s = 0; s < g.segments.size(); ++s) {
            EXPECT_EQ(bool(t.deleted[s]), t.left[s] == t.right[s]);
            const PathSeg pos = g.position(s);
            const Point m = tarnolite_geom::eval(pos, 0.5);
            const Vec2 d = tarnolite_geom::deriv_at(pos, 0.5);
            const double dl = std::hypot(d.x, d.y);
            // Near-horizontal pieces: which side is "left" is a convention of
            // its own; their neighbours are sampled instead.
            if (dl == 0.0 || std::fabs(d.y) < 0.2 * dl) continue;
            const double h = 1e-3;
            const Vec2 n{-d.y / dl * h, d.x / dl * h};
            Point lp{m.x + n.x, m.y + n.y}, rp{m.x - n.x, m.y - n.y};
            if (lp.x > rp.x) std::swap(lp, rp);
            // Each sample must be reached from the segment without passing
            // another input segment (narrow wedges at a vertex).
            const Point ml{m.x + 0.1 * (lp.x - m.x), m.y + 0.1 * (lp.y - m.y)};
            const Point mr{m.x + 0.1 * (rp.x - m.x), m.y + 0.1 * (rp.y - m.y)};
            if (!clear_of_inputs(c, ml, lp) || !clear_of_inputs(c, mr, rp)) continue;
            if (distance_to_inputs(c, lp) < h / 2 || distance_to_inputs(c, rp) < h / 2) continue;
            const int wl = tarnolite_geom::winding(c.all, lp), wr = tarnolite_geom::winding(c.all, rp);
            if (!sign) {
                if (wl == 0 && wr == 0) continue;
                sign = (t.left[s] == wl && t.right[s] == wr) ? 1 : -1;
            }
            EXPECT_EQ(t.left[s], *sign * wl) << "round " << round << " segment " << s;
            EXPECT_EQ(t.right[s], *sign * wr) << "round " << round << " segment " << s;
            ++checked;
        }
    }
    EXPECT_GT(checked, 100);  // the samples must not all have been skipped
}

TEST(SweepGraph, RunsRepeatExactly) {
    Rng rng;
    SCOPED_TRACE(rng.trace());
    for (int round = 0; round < 10; ++round) {
        const Case c = random_case(rng, true);
        const auto a = sweep_case(c), b = sweep_case(c);
        ASSERT_EQ(a.graph.points.size(), b.graph.points.size());
        for (std::size_t i = 0; i < a.graph.points.size(); ++i) EXPECT_EQ(a.graph.points[i], b.graph.points[i]);
        EXPECT_EQ(a.graph.order, b.graph.order);
        EXPECT_EQ(a.left, b.left);
        EXPECT_EQ(a.right, b.right);
    }
}

}  // namespace
