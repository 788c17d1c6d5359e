// Interior points and planar helpers, regions and face merging, the
// pathfinder operations and outline edges.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "pathops_testing.hpp"
#include "tarnolite/pathops/boolean.hpp"
#include "tarnolite/pathops/pathfinder.hpp"
#include "tarnolite/pathops/planar_helpers.hpp"
#include "tarnolite/pathops/regions.hpp"

namespace {

using namespace pathops_testing;
using namespace tarnolite_pathops::pathfinder;
using tarnolite_geom::path::FillRule;
using tarnolite_pathops::boolean::area;
namespace planar = tarnolite_pathops::planar;

bool inside(const PathData& p, Point q) { return tarnolite_geom::winding(p.to_bezpath(), q) != 0; }

Shape shape(PathData p, std::uint64_t style, FillRule rule = FillRule::NonZero) { return {std::move(p), style, rule}; }

PathData ring(double outer, double hole_lo, double hole_hi) {
    PathData p = rect(0, 0, outer, outer);
    SubPath hole = rect(hole_lo, hole_lo, hole_hi, hole_hi).subpaths[0];
    hole.reverse();
    p.subpaths.push_back(hole);
    return p;
}

std::vector<std::reference_wrapper<const Region>> refs(const std::vector<Region>& rs, std::initializer_list<std::size_t> idx) {
    std::vector<std::reference_wrapper<const Region>> out;
    for (std::size_t i : idx) out.push_back(std::cref(rs[i]));
    return out;
}

TEST(InteriorPoint, ScanLinesAndSpans) {
    EXPECT_FALSE(planar::interior_point(PathData{}));
    PathData dots;
    dots.subpaths = {SubPath::polyline({{1, 1}}, true), SubPath::polyline({{5, 5}}, false)};
    EXPECT_FALSE(planar::interior_point(dots));
    EXPECT_FALSE(planar::interior_point(PathData::single(SubPath::polyline({{0, 0}, {10, 0}}, false))));  // no height
    // A ring: never a point in its hole, the widest span whose middle winds.
    const auto p = planar::interior_point(ring(10, 3, 7));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->x, 5.0);
    EXPECT_DOUBLE_EQ(p->y, 2.561803);
    // A plain rectangle: its centre in x, on the scan line of fraction 0.5.
    const auto q = planar::interior_point(rect(10, 20, 30, 60));
    ASSERT_TRUE(q);
    EXPECT_EQ(q->x, 20.0);
    EXPECT_DOUBLE_EQ(q->y, 20 + 0.5061803 * 40);
    // Two subpaths overlapping in the same sense: winding 2 counts as inside.
    PathData twice = rect(0, 0, 10, 10);
    twice.subpaths.push_back(twice.subpaths[0]);
    EXPECT_TRUE(planar::interior_point(twice));
    // An area thin enough to fall between all nine scan lines: none.
    PathData sliver = rect(0, 0, 10, 100);
    sliver.subpaths.push_back(rect(20, 51, 30, 52).subpaths[0]);  // in the box, between scan lines
    sliver.subpaths[0] = rect(0, 0, 1, 0.001).subpaths[0];          // tiny, at the top
    sliver.subpaths.push_back(rect(0, 99.999, 1, 100).subpaths[0]);  // tiny, at the bottom
    EXPECT_FALSE(planar::interior_point(PathData{{sliver.subpaths[0], sliver.subpaths[2]}}));
}

TEST(PlanarHelpers, UnshearHalfSegsNearestU) {
    // The shear undone exactly; snapping within the square of half-side tol.
    PathData p = PathData::single(SubPath::polyline({{32, 1 + 1}, {64, 2}}, false));  // (32, 1) and (64, 0) sheared
    const PathData back = planar::unshear(p, {}, 0.1);
    EXPECT_EQ(back.subpaths[0].anchors[0].p, (Point{32, 1}));
    EXPECT_EQ(back.subpaths[0].anchors[1].p, (Point{64, 0}));
    const std::vector<Point> snap{{31.75, 1.25}, {32.0, 1.125}, {64.5, 0}};
    const PathData snapped = planar::unshear(p, snap, 0.25);
    EXPECT_EQ(snapped.subpaths[0].anchors[0].p, (Point{31.75, 1.25}));  // exactly tol away in both, and first in the list
    EXPECT_EQ(snapped.subpaths[0].anchors[1].p, (Point{64, 0}));        // 0.5 away: stays

    using tarnolite_pathops::boolean::Seg;
    const std::vector<planar::Edge> edges{{{Seg{{0, 0}, {1, 0}, {2, 1}, {3, 1}, false}, Seg{{3, 1}, {3, 1}, {5, 1}, {5, 1}, true}}, 0, 1, 0}};
    EXPECT_TRUE(planar::half_segs(edges, 2).empty());
    EXPECT_EQ(planar::half_segs(edges, 0), edges[0].segs);
    const auto rev = planar::half_segs(edges, 1);
    ASSERT_EQ(rev.size(), 2u);
    EXPECT_EQ(rev[0], (Seg{{5, 1}, {5, 1}, {3, 1}, {3, 1}, true}));
    EXPECT_EQ(rev[1], (Seg{{3, 1}, {2, 1}, {1, 0}, {0, 0}, false}));

    const SubPath sq = rect(0, 0, 10, 10).subpaths[0];
    const auto closing = planar::nearest_u(sq, {-1, 5});  // on the closing segment (0,10)→(0,0)
    ASSERT_TRUE(closing);
    EXPECT_NEAR(closing->first, 3.5, 1e-9);
    EXPECT_NEAR(closing->second, 1.0, 1e-9);
    const auto corner = planar::nearest_u(sq, {11, -1});  // equally near segments 0 and 1: the lower wins
    ASSERT_TRUE(corner);
    EXPECT_NEAR(corner->first, 1.0, 1e-9);
    EXPECT_FALSE(planar::nearest_u(SubPath::polyline({{0, 0}}, true), {0, 0}));
}

TEST(Regions, OrderAndCoverage) {
    EXPECT_TRUE(regions({}).empty());
    // Two disjoint shapes: the second's region first.
    const std::vector<Shape> apart{shape(rect(0, 0, 10, 10), 0), shape(rect(20, 0, 30, 10), 1)};
    const auto r2 = regions(apart);
    ASSERT_EQ(r2.size(), 2u);
    EXPECT_EQ(r2[0].sources, (std::vector<std::uint32_t>{1}));
    EXPECT_EQ(r2[1].sources, (std::vector<std::uint32_t>{0}));
    // Two overlapping: only 1, only 0, both.
    const std::vector<Shape> overlap{shape(rect(0, 0, 10, 10), 0), shape(rect(5, 5, 15, 15), 1)};
    const auto r3 = regions(overlap);
    ASSERT_EQ(r3.size(), 3u);
    EXPECT_EQ(r3[0].sources, (std::vector<std::uint32_t>{1}));
    EXPECT_EQ(r3[1].sources, (std::vector<std::uint32_t>{0}));
    EXPECT_EQ(r3[2].sources, (std::vector<std::uint32_t>{0, 1}));
    EXPECT_DOUBLE_EQ(area(r3[2].path, FillRule::NonZero), 25.0);
    // A self-overlap of winding 2: covered under NonZero only.
    PathData twice = rect(0, 0, 10, 10);
    twice.subpaths.push_back(rect(5, 0, 15, 10).subpaths[0]);
    EXPECT_DOUBLE_EQ(area(regions(std::vector{shape(twice, 0, FillRule::NonZero)})[0].path, FillRule::NonZero), 150.0);
    const auto eo = regions(std::vector{shape(twice, 0, FillRule::EvenOdd)});
    double total = 0;
    for (const Region& r : eo) total += area(r.path, FillRule::NonZero);
    EXPECT_DOUBLE_EQ(total, 100.0);
    // The same inputs overlapping in two places: two regions with equal sources.
    const PathData posts{{rect(5, -5, 10, 15).subpaths[0], rect(20, -5, 25, 15).subpaths[0]}};
    const std::vector<Shape> crossing{shape(rect(0, 0, 30, 10), 0), shape(posts, 1)};
    int both = 0;
    for (const Region& r : regions(crossing))
        if (r.sources == std::vector<std::uint32_t>{0, 1}) ++both;
    EXPECT_EQ(both, 2);
}

TEST(Regions, RingWithAnIslandIsOnePiece) {
    // Input 0 a ring with an island of input 0 inside its hole, input 1 a
    // small square also in the hole: the ring and the island share one
    // region (three subpaths, the outline first); the square is its own.
    PathData p = ring(30, 5, 25);
    p.subpaths.push_back(rect(10, 10, 15, 15).subpaths[0]);
    const std::vector<Shape> in{shape(p, 0), shape(rect(18, 18, 22, 22), 1)};
    const auto rs = regions(in);
    ASSERT_EQ(rs.size(), 2u);
    EXPECT_EQ(rs[0].sources, (std::vector<std::uint32_t>{1}));
    EXPECT_EQ(rs[1].sources, (std::vector<std::uint32_t>{0}));
    ASSERT_EQ(rs[1].path.subpaths.size(), 3u);
    EXPECT_DOUBLE_EQ(rs[1].path.subpaths[0].signed_area(), 900.0);
    EXPECT_DOUBLE_EQ(area(rs[1].path, FillRule::NonZero), 900 - 400 + 25);
}

TEST(FaceMerger, MergesAlongTheArrangement) {
    const std::vector<Shape> in{shape(rect(0, 0, 10, 10), 0), shape(rect(5, 0, 15, 10), 1)};
    const auto rs = regions(in);  // [1], [0], [0,1]
    ASSERT_EQ(rs.size(), 3u);
    const FaceMerger m = FaceMerger::create(in);
    ASSERT_TRUE(m.arrangement);
    EXPECT_TRUE(m.merge({}).subpaths.empty());
    // Two neighbours: one outline, their border gone (its ends stay as
    // anchors: they are the other input's corners).
    const PathData ab = m.merge(refs(rs, {1, 2}));
    ASSERT_EQ(ab.subpaths.size(), 1u);
    EXPECT_EQ(ab.subpaths[0].anchors.size(), 6u);
    EXPECT_DOUBLE_EQ(area(ab, FillRule::NonZero), 100.0);
    // One region: its piece rebuilt from the arrangement.
    EXPECT_DOUBLE_EQ(area(m.merge(refs(rs, {0})), FillRule::NonZero), 50.0);

    // Regions around an unchosen one keep it as a hole.
    const std::vector<Shape> framed{shape(ring(30, 10, 20), 0), shape(rect(10, 10, 20, 20), 1)};
    const auto fr = regions(framed);
    const FaceMerger fm = FaceMerger::create(framed);
    std::vector<std::reference_wrapper<const Region>> chosen;
    for (const Region& r : fr)
        if (r.sources == std::vector<std::uint32_t>{0}) chosen.push_back(std::cref(r));
    const PathData framed_merge = fm.merge(chosen);
    EXPECT_EQ(framed_merge.subpaths.size(), 2u);
    EXPECT_DOUBLE_EQ(area(framed_merge, FillRule::NonZero), 800.0);

    // An open subpath of two anchors prevents the arrangement: the plain union answers.
    const std::vector<Shape> open{shape(rect(0, 0, 10, 10), 0), shape(PathData::single(SubPath::polyline({{0, 0}, {5, 5}}, false)), 1)};
    EXPECT_FALSE(FaceMerger::create(open).arrangement);
    const std::vector<Shape> dot{shape(rect(0, 0, 10, 10), 0), shape(PathData::single(SubPath::polyline({{0, 0}}, false)), 1)};
    EXPECT_TRUE(FaceMerger::create(dot).arrangement);

    // Of two separate pieces with one coverage, merging one leaves the other out.
    const std::vector<Shape> pair{shape(rect(0, 0, 10, 10), 0), shape(rect(20, 0, 30, 10), 0)};
    const auto pr = regions(std::vector{shape(PathData{{rect(0, 0, 10, 10).subpaths[0], rect(20, 0, 30, 10).subpaths[0]}}, 0)});
    ASSERT_EQ(pr.size(), 2u);
    const FaceMerger pm = FaceMerger::create(std::vector{shape(PathData{{rect(0, 0, 10, 10).subpaths[0], rect(20, 0, 30, 10).subpaths[0]}}, 0)});
    EXPECT_DOUBLE_EQ(area(pm.merge(refs(pr, {0})), FillRule::NonZero), 100.0);
    EXPECT_DOUBLE_EQ(area(pm.merge(refs(pr, {0, 1})), FillRule::NonZero), 200.0);
}

TEST(Pathfinder, TwoOverlappingSquares) {
    const std::vector<Shape> in{shape(rect(0, 0, 10, 10), 7), shape(rect(5, 5, 15, 15), 9)};
    struct Expect {
        std::vector<std::uint64_t> styles;
        std::vector<double> areas;
    };
    struct Case {
        PathfinderOp op;
        Expect expect;
    };
    const Case cases[] = {
        {PathfinderOp::Unite, {{9}, {175}}},
        {PathfinderOp::MinusFront, {{7}, {75}}},
        {PathfinderOp::Intersect, {{9}, {25}}},
        {PathfinderOp::Exclude, {{9}, {150}}},
        {PathfinderOp::Divide, {{9, 7, 9}, {75, 75, 25}}},
        {PathfinderOp::Trim, {{7, 9}, {75, 100}}},
        {PathfinderOp::Merge, {{7, 9}, {75, 100}}},
        {PathfinderOp::Crop, {{7}, {25}}},
        {PathfinderOp::MinusBack, {{9}, {75}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.op));
        const auto out = pathfinder(c.op, in);
        ASSERT_EQ(out.size(), c.expect.styles.size());
        for (std::size_t i = 0; i < out.size(); ++i) {
            EXPECT_EQ(out[i].style, c.expect.styles[i]);
            EXPECT_EQ(out[i].fill_rule, FillRule::NonZero);
            EXPECT_DOUBLE_EQ(area(out[i].path, FillRule::NonZero), c.expect.areas[i]);
        }
    }
    // Exclude keeps both outside parts in one shape.
    EXPECT_EQ(pathfinder(PathfinderOp::Exclude, in)[0].path.subpaths.size(), 2u);
    for (PathfinderOp op : {PathfinderOp::Unite, PathfinderOp::Outline, PathfinderOp::Crop, PathfinderOp::Divide})
        EXPECT_TRUE(pathfinder(op, {}).empty());
}

TEST(Pathfinder, OneInputAndHiddenInputs) {
    // A star under EvenOdd as the only input: its area cleaned.
    PathData s = PathData::single(SubPath::polyline({{0, -20}, {11.76, 16.18}, {-19.02, -6.18}, {19.02, -6.18}, {-11.76, 16.18}}, true));
    const std::vector<Shape> one_star{shape(s, 3, FillRule::EvenOdd)};
    const double want = area(s, FillRule::EvenOdd);
    for (PathfinderOp op : {PathfinderOp::Unite, PathfinderOp::MinusFront, PathfinderOp::Intersect, PathfinderOp::Exclude,
                            PathfinderOp::MinusBack, PathfinderOp::Trim}) {
        SCOPED_TRACE(static_cast<int>(op));
        const auto out = pathfinder(op, one_star);
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].style, 3u);
        EXPECT_NEAR(area(out[0].path, FillRule::NonZero), want, 1e-6);
    }
    EXPECT_TRUE(pathfinder(PathfinderOp::Crop, one_star).empty());
    EXPECT_EQ(pathfinder(PathfinderOp::Merge, one_star).size(), 5u);  // five separate points of the star

    // Trim: an input wholly behind a later one gives nothing.
    const std::vector<Shape> hidden{shape(rect(2, 2, 4, 4), 1), shape(rect(0, 0, 10, 10), 2)};
    const auto t = pathfinder(PathfinderOp::Trim, hidden);
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].style, 2u);

    // Three mutually overlapping discs: Exclude keeps one or three covers.
    const std::vector<Shape> discs{shape(PathData::single(circle({0, 0}, 10)), 0), shape(PathData::single(circle({10, 0}, 10)), 1),
                                   shape(PathData::single(circle({5, 8}, 10)), 2)};
    const PathData ex = pathfinder(PathfinderOp::Exclude, discs)[0].path;
    EXPECT_TRUE(inside(ex, {5, 3}));     // all three
    EXPECT_FALSE(inside(ex, {5, -5}));   // discs 0 and 1 only
    EXPECT_TRUE(inside(ex, {-7, -2}));   // disc 0 only
}

TEST(Pathfinder, MergeByStyle) {
    // Equal keys that touch fuse; apart they stay two shapes; a shape of
    // another style in front splits them; shapes of the first style come first.
    const auto touching = pathfinder(PathfinderOp::Merge, std::vector{shape(rect(0, 0, 10, 10), 1), shape(rect(10, 0, 20, 10), 1)});
    ASSERT_EQ(touching.size(), 1u);
    EXPECT_DOUBLE_EQ(area(touching[0].path, FillRule::NonZero), 200.0);
    EXPECT_EQ(pathfinder(PathfinderOp::Merge, std::vector{shape(rect(0, 0, 10, 10), 1), shape(rect(20, 0, 30, 10), 1)}).size(), 2u);
    const auto split = pathfinder(PathfinderOp::Merge,
                                  std::vector{shape(rect(0, 0, 30, 10), 1), shape(rect(10, -5, 20, 15), 2), shape(rect(40, 0, 50, 10), 1)});
    ASSERT_EQ(split.size(), 4u);
    EXPECT_EQ(split[0].style, 1u);
    EXPECT_EQ(split[1].style, 1u);
    EXPECT_EQ(split[2].style, 1u);
    EXPECT_EQ(split[3].style, 2u);
}

TEST(Pathfinder, OutlineEdges) {
    // One rectangle: one open edge around it from its first anchor.
    const auto one = pathfinder(PathfinderOp::Outline, std::vector{shape(rect(0, 0, 10, 10), 4)});
    ASSERT_EQ(one.size(), 1u);
    const SubPath& e = one[0].path.subpaths[0];
    EXPECT_FALSE(e.closed);
    ASSERT_EQ(e.anchors.size(), 5u);
    EXPECT_EQ(e.anchors.front().p, (Point{0, 0}));
    EXPECT_EQ(e.anchors.back().p, (Point{0, 0}));

    // Two overlapping squares: each outline cut in two at the crossings.
    const auto four = pathfinder(PathfinderOp::Outline, std::vector{shape(rect(0, 0, 10, 10), 1), shape(rect(5, 5, 15, 15), 2)});
    ASSERT_EQ(four.size(), 4u);
    EXPECT_EQ(four[0].style, 1u);
    EXPECT_EQ(four[1].style, 1u);
    EXPECT_EQ(four[2].style, 2u);
    EXPECT_EQ(four[3].style, 2u);

    // Two unit squares sharing a side: the shared side once, A's geometry
    // and direction with B's style, then A's other sides, then B's.
    const auto shared = pathfinder(PathfinderOp::Outline, std::vector{shape(rect(0, 0, 1, 1), 1), shape(rect(1, 0, 2, 1), 2)});
    ASSERT_EQ(shared.size(), 3u);
    const auto pts = [](const Shape& s) {
        std::vector<Point> v;
        for (const auto& a : s.path.subpaths[0].anchors) v.push_back(a.p);
        return v;
    };
    EXPECT_EQ(shared[0].style, 2u);
    EXPECT_EQ(pts(shared[0]), (std::vector<Point>{{1, 0}, {1, 1}}));
    EXPECT_EQ(shared[1].style, 1u);
    EXPECT_EQ(pts(shared[1]), (std::vector<Point>{{1, 1}, {0, 1}, {0, 0}, {1, 0}}));
    EXPECT_EQ(shared[2].style, 2u);
    EXPECT_EQ(pts(shared[2]), (std::vector<Point>{{1, 0}, {2, 0}, {2, 1}, {1, 1}}));

    // An open subpath of three anchors is outlined as a triangle.
    const auto tri = pathfinder(PathfinderOp::Outline, std::vector{shape(PathData::single(SubPath::polyline({{0, 0}, {10, 0}, {5, 5}}, false)), 1)});
    ASSERT_EQ(tri.size(), 1u);
    EXPECT_EQ(tri[0].path.subpaths[0].anchors.size(), 4u);
}

}  // namespace
