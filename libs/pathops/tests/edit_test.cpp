// Simplification and anchor edits.
#include <gtest/gtest.h>

#include <vector>

#include "pathops_testing.hpp"
#include "tarnolite/pathops/edit.hpp"

namespace {

using namespace tarnolite_pathops::edit;
using namespace pathops_testing;
using tarnolite_geom::CubicBez;
using tarnolite_geom::Rect;
using tarnolite_geom::path::Anchor;
using tarnolite_geom::path::AnchorKind;

// The largest distance from samples of `a` to the outline of `b`.
double deviation(const PathData& a, const PathData& b) {
    double worst = 0.0;
    for (const SubPath& sp : a.subpaths)
        for (std::size_t i = 0; i < sp.segment_count(); ++i)
            for (int k = 0; k <= 16; ++k) {
                const auto hit = b.nearest(sp.segment(i).eval(k / 16.0));
                worst = std::max(worst, hit ? hit->distance : 1e300);
            }
    return worst;
}

TEST(Simplify, WavyLineComesBackWithFewerAnchorsWithinTolerance) {
    // A gentle wave drawn as 41 corner points: curve mode fits it with a
    // few smooth cubics that stay within the tolerance.
    std::vector<Point> pts;
    for (int i = 0; i <= 40; ++i) pts.push_back({i * 5.0, 20.0 * std::sin(i * 0.15)});
    const PathData wave = PathData::single(SubPath::polyline(pts, false));
    const PathData out = simplify_with(wave, {0.5, 179, false});
    ASSERT_EQ(out.subpaths.size(), 1u);
    EXPECT_LT(out.subpaths[0].anchors.size(), 10u);
    EXPECT_EQ(out.subpaths[0].anchors.front().p, pts.front());
    EXPECT_EQ(out.subpaths[0].anchors.back().p, pts.back());
    EXPECT_LT(deviation(out, wave), 0.5 + 0.05);
    // Straight-line mode keeps points of the polyline only.
    const PathData lines = simplify_with(wave, {0.5, 179, true});
    ASSERT_EQ(lines.subpaths.size(), 1u);
    for (const Anchor& a : lines.subpaths[0].anchors) {
        EXPECT_EQ(a.in, a.p);
        EXPECT_EQ(a.out, a.p);
    }
    EXPECT_LT(deviation(wave, lines), 0.5 + 1e-9);
}

TEST(Simplify, CornersByTurnAngle) {
    // A polygon turning 90° at every vertex with corner angle 30: every side
    // is a run of its own and comes back straight.
    const PathData sq = rect(0, 0, 10, 10);
    const PathData out = simplify_with(sq, {1, 30, false});
    EXPECT_EQ(out, sq);
    // Corner angle 0: only an exactly straight pass is not a corner.
    const PathData bent = PathData::single(SubPath::polyline({{0, 0}, {10, 0}, {20, 0}, {30, 0.5}}, false));
    const PathData b = simplify_with(bent, {1, 0, false});
    ASSERT_EQ(b.subpaths.size(), 1u);
    EXPECT_EQ(b.subpaths[0].anchors.size(), 3u);  // (10, 0) passes straight on
    EXPECT_EQ(b.subpaths[0].anchors[1].p, (Point{20, 0}));

    // Corner angle 180: nothing is a corner. At a fine tolerance the square's
    // one run needs many cubics to turn its corners, more anchors than the
    // input has, so curve mode returns the input unchanged...
    EXPECT_EQ(simplify_with(sq, {0.01, 180, false}), sq);
    // ...while straight-line mode always takes its result, here a circle
    // reduced to many more lines than its four anchors.
    const PathData circ = PathData::single(circle({0, 0}, 50));
    const PathData sl = simplify_with(circ, {0.01, 180, true});
    ASSERT_EQ(sl.subpaths.size(), 1u);
    EXPECT_GT(sl.subpaths[0].anchors.size(), 4u);
    EXPECT_EQ(sl.subpaths[0].anchors[0].p, circ.subpaths[0].anchors[0].p);
}

TEST(Simplify, ClosedSubpathStartsAtItsFirstCorner) {
    // A circle with one sharp anchor at index 3.
    SubPath c = circle({0, 0}, 50);
    c.anchors[3].out = c.anchors[3].p + tarnolite_geom::Vec2{30, 30};
    const PathData out = simplify_with(PathData::single(c), {1, 30, true});
    ASSERT_EQ(out.subpaths.size(), 1u);
    EXPECT_EQ(out.subpaths[0].anchors[0].p, c.anchors[3].p);
}

TEST(Simplify, DegenerateSubpaths) {
    PathData p;
    p.subpaths = {SubPath{}, SubPath::polyline({{3, 3}}, true),
                  SubPath::polyline({{5, 5}, {5, 5}, {5, 5}}, false),
                  SubPath::polyline({{5, 5}, {5, 5}, {5, 5}}, true)};
    // Curve mode: short subpaths stay as they are, coincident ones vanish.
    const PathData curve_mode = simplify_with(p, {1, 30, false});
    ASSERT_EQ(curve_mode.subpaths.size(), 2u);
    EXPECT_EQ(curve_mode.subpaths[0], p.subpaths[0]);
    EXPECT_EQ(curve_mode.subpaths[1], p.subpaths[1]);
    // Straight-line mode: the open one comes back as two anchors on the point.
    const PathData line_mode = simplify_with(p, {1, 30, true});
    ASSERT_EQ(line_mode.subpaths.size(), 3u);
    EXPECT_EQ(line_mode.subpaths[2].anchors.size(), 2u);
    EXPECT_EQ(line_mode.subpaths[2].anchors[1].p, (Point{5, 5}));

    // A closed subpath without corners that lies within the tolerance of its
    // first point disappears.
    const PathData tiny = PathData::single(SubPath::polyline({{0, 0}, {0.1, 0}, {0.1, 0.1}}, true));
    EXPECT_TRUE(simplify_with(tiny, {1, 180, false}).subpaths.empty());
    // A tolerance of 0 works as 1e-6.
    const PathData sq = rect(0, 0, 1, 1);
    EXPECT_EQ(simplify_with(sq, {0, 30, false}), sq);
}

TEST(RemoveAnchor, EndsOutOfRangeAndStraightRuns) {
    SubPath open = SubPath::polyline({{0, 0}, {10, 0}, {20, 0}}, false);
    open.anchors[1].in = {5, -3};
    open.anchors[1].out = {15, 3};
    SubPath first = open;
    EXPECT_TRUE(remove_anchor(first, 0));
    ASSERT_EQ(first.anchors.size(), 2u);
    EXPECT_EQ(first.anchors[0].in, first.anchors[0].p);  // the new end's outer handle is retracted
    EXPECT_EQ(first.anchors[0].out, (Point{15, 3}));     // no refit
    SubPath same = open;
    EXPECT_FALSE(remove_anchor(same, 3));
    EXPECT_EQ(same, open);

    // The middle of three collinear corners: one straight segment, no refit.
    SubPath line = SubPath::polyline({{0, 0}, {10, 0}, {20, 0}}, false);
    EXPECT_TRUE(remove_anchor(line, 1));
    EXPECT_EQ(line, SubPath::polyline({{0, 0}, {20, 0}}, false));

    // A closed triangle of corners loses an anchor and becomes an open line.
    SubPath tri = SubPath::polyline({{0, 0}, {10, 0}, {5, 8}}, true);
    EXPECT_TRUE(remove_anchor(tri, 2));
    EXPECT_EQ(tri, SubPath::polyline({{0, 0}, {10, 0}}, false));
    // With a handle left, two anchors stay closed.
    SubPath lens = SubPath::polyline({{0, 0}, {10, 0}, {5, 8}}, true);
    lens.anchors[0].in = {-3, 4};
    EXPECT_TRUE(remove_anchor(lens, 2));
    EXPECT_TRUE(lens.closed);
}

TEST(RemoveAnchor, RefitsTheJoinedSegments) {
    // Split a cubic in two and remove the split anchor: the refit finds the
    // original curve again.
    const CubicBez c{{0, 0}, {20, 60}, {80, 60}, {100, 0}};
    SubPath sp;
    sp.anchors = {Anchor{c.p0, c.p0, c.p1, AnchorKind::Corner}, Anchor{c.p3, c.p2, c.p3, AnchorKind::Corner}};
    sp.insert_anchor(0, 0.3);
    ASSERT_EQ(sp.anchors.size(), 3u);
    EXPECT_TRUE(remove_anchor(sp, 1));
    ASSERT_EQ(sp.anchors.size(), 2u);
    EXPECT_POINT_NEAR(sp.anchors[0].out, c.p1, 0.5);
    EXPECT_POINT_NEAR(sp.anchors[1].in, c.p2, 0.5);
    const PathData refit = PathData::single(sp);
    const PathData original = PathData::single(SubPath{{Anchor{c.p0, c.p0, c.p1, AnchorKind::Corner},
                                                        Anchor{c.p3, c.p2, c.p3, AnchorKind::Corner}},
                                                       false});
    EXPECT_LT(deviation(refit, original), 0.05);
}

TEST(AddAnchorPoints, MidpointsOfEverySegment) {
    const PathData tri = PathData::single(SubPath::polyline({{0, 0}, {10, 0}, {5, 8}}, true));
    const PathData t = add_anchor_points(tri);
    ASSERT_EQ(t.subpaths[0].anchors.size(), 6u);
    const Point mids[] = {{5, 0}, {7.5, 4}, {2.5, 4}};
    for (int i = 0; i < 3; ++i) {
        const Anchor& a = t.subpaths[0].anchors[2 * i + 1];
        EXPECT_EQ(a.p, mids[i]);
        EXPECT_EQ(a.kind, AnchorKind::Corner);
    }
    const PathData circ = PathData::single(circle({0, 0}, 10));
    const PathData c = add_anchor_points(circ);
    ASSERT_EQ(c.subpaths[0].anchors.size(), 8u);
    EXPECT_LT(deviation(c, circ), 1e-9);
    EXPECT_LT(deviation(circ, c), 1e-9);
    EXPECT_EQ(c.subpaths[0].anchors[1].kind, AnchorKind::Smooth);
    // Short subpaths are left alone.
    const PathData dot = PathData::single(SubPath::polyline({{1, 1}}, false));
    EXPECT_EQ(add_anchor_points(dot), dot);
}

TEST(SplitIntoGrid, CellsRowByRow) {
    const auto cells = split_into_grid(Rect{0, 0, 100, 100}, 2, 2, 10);
    ASSERT_EQ(cells.size(), 4u);
    const Point origins[] = {{0, 0}, {55, 0}, {0, 55}, {55, 55}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(cells[i], rect(origins[i].x, origins[i].y, origins[i].x + 45, origins[i].y + 45));
    }
    EXPECT_TRUE(split_into_grid(Rect{0, 0, 100, 100}, 2, 2, 100).empty());
    EXPECT_TRUE(split_into_grid(Rect{0, 0, 100, 100}, 0, 2, 0).empty());
    EXPECT_EQ(split_into_grid(Rect{0, 0, 100, 50}, 1, 3, 5).size(), 3u);
}

}  // namespace
