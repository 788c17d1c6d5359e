// Hit tests: fills under both rules, strokes as bands around the outline,
// outline distance, and marquee rectangles.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "curve_testing.hpp"
#include "tarnolite/geom/hit.hpp"

namespace {

using namespace tarnolite_geom;
using namespace tarnolite_geom::path;

SubPath square(double a, double b, bool clockwise, bool closed = true) {
    SubPath sp = SubPath::polyline({{a, a}, {b, a}, {b, b}, {a, b}}, closed);
    if (!clockwise) sp.reverse();
    return sp;
}

TEST(Hit, FillRules) {
    struct Case {
        const char* name;
        bool same_direction;
        FillRule rule;
        Point p;
        bool inside;
    };
    const Case cases[] = {
        {"ring, inner hole, non-zero", false, FillRule::NonZero, {5, 5}, false},
        {"ring, inner hole, even-odd", false, FillRule::EvenOdd, {5, 5}, false},
        {"same direction, inner, non-zero", true, FillRule::NonZero, {5, 5}, true},
        {"same direction, inner, even-odd", true, FillRule::EvenOdd, {5, 5}, false},
        {"ring body", false, FillRule::NonZero, {1, 5}, true},
        {"outside", true, FillRule::NonZero, {20, 5}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PathData ring{{square(0, 10, true), square(3, 7, c.same_direction)}};
        EXPECT_EQ(hit::fill_contains(ring.to_bezpath(), c.rule, c.p), c.inside);
    }
    // An open contour is filled as if closed.
    const PathData open = PathData::single(square(0, 10, true, false));
    EXPECT_TRUE(hit::fill_contains(open.to_bezpath(), FillRule::NonZero, {5, 5}));
    EXPECT_FALSE(hit::fill_contains(BezPath{}, FillRule::NonZero, {0, 0}));
}

TEST(Hit, FillOfCurves) {
    // A circle of radius 10: inside, outside, and just either side of its edge.
    const double k = 0.5522847498307936 * 10;
    const BezPath circle{MoveTo{{10, 0}}, CurveTo{{10, k}, {k, 10}, {0, 10}}, CurveTo{{-k, 10}, {-10, k}, {-10, 0}},
                         CurveTo{{-10, -k}, {-k, -10}, {0, -10}}, CurveTo{{k, -10}, {10, -k}, {10, 0}}, ClosePath{}};
    EXPECT_TRUE(hit::fill_contains(circle, FillRule::NonZero, {0, 0}));
    EXPECT_TRUE(hit::fill_contains(circle, FillRule::EvenOdd, {6.9, 6.9}));
    EXPECT_FALSE(hit::fill_contains(circle, FillRule::NonZero, {7.2, 7.2}));
    EXPECT_FALSE(hit::fill_contains(circle, FillRule::NonZero, {10.01, 0}));
    EXPECT_TRUE(hit::fill_contains(circle, FillRule::NonZero, {9.99, 0}));
}

TEST(Hit, StrokeContains) {
    const BezPath seg{MoveTo{{0, 0}}, LineTo{{10, 0}}};
    struct Case {
        double width, tolerance;
        Point p;
        bool on;
    };
    const Case cases[] = {
        {2, 0, {5, -1}, true},
        {2, 0, {5, 0.99}, true},
        {2, 0, {5, 1}, false},  // the grown box's bottom edge is outside
        {2, 0, {5, -1.01}, false},
        {2, 0.5, {5, 1.2}, true},
        {2, 0, {-0.9, 0}, true},  // no caps, but the band reaches round the end
        {2, 0, {-0.8, 0.8}, false},
        {0, 0, {5, 0}, false},  // a zero-height grown box holds nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "width " << c.width << " tol " << c.tolerance << " at " << c.p.x << ", "
                                          << c.p.y);
        EXPECT_EQ(hit::stroke_contains(seg, c.width, c.tolerance, c.p), c.on);
    }
    EXPECT_FALSE(hit::stroke_contains(BezPath{MoveTo{{0, 0}}}, 10, 10, {0, 0}));
    // A curve: the top of an arch.
    const BezPath arch{MoveTo{{0, 0}}, CurveTo{{0, -10}, {10, -10}, {10, 0}}};
    EXPECT_TRUE(hit::stroke_contains(arch, 1, 0, {5, -7.9}));
    EXPECT_FALSE(hit::stroke_contains(arch, 1, 0, {5, -8.1}));
}

TEST(Hit, DistanceToOutline) {
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(hit::distance_to_outline(BezPath{}, {0, 0}), inf);
    EXPECT_EQ(hit::distance_to_outline(BezPath{MoveTo{{1, 1}}}, {0, 0}), inf);
    // A zero-length line is its point.
    EXPECT_DOUBLE_EQ(hit::distance_to_outline(BezPath{MoveTo{{3, 4}}, LineTo{{3, 4}}}, {0, 0}), 5.0);
    // The closing line counts; the nearest of several segments wins.
    const BezPath tri{MoveTo{{0, 0}}, LineTo{{10, 0}}, QuadTo{{10, 10}, {0, 10}}, ClosePath{}};
    EXPECT_NEAR(hit::distance_to_outline(tri, {-3, 5}), 3.0, 1e-12);
    EXPECT_NEAR(hit::distance_to_outline(tri, {5, 1}), 1.0, 1e-12);
    // A NaN segment is passed over.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_NEAR(hit::distance_to_outline(BezPath{MoveTo{{0, 0}}, LineTo{{nan, 0}}, MoveTo{{0, 2}}, LineTo{{5, 2}}},
                                         {1, 0}),
                2.0, 1e-12);
}

TEST(Hit, IntersectsRect) {
    struct Case {
        const char* name;
        PathData path;
        Rect rect;
        bool touches;
    };
    const PathData closed = PathData::single(square(0, 100, true));
    const PathData open3 = PathData::single(SubPath::polyline({{0, 100}, {0, 0}, {100, 0}, {100, 100}}, false));
    const PathData hline = PathData::single(SubPath::polyline({{0, 50}, {100, 50}}, false));
    const Case cases[] = {
        {"empty path", PathData{}, {0, 0, 10, 10}, false},
        {"inside a closed square", closed, {40, 40, 60, 60}, true},
        {"inside an open three-sided path", open3, {40, 40, 60, 60}, false},
        {"crossing a segment without an anchor", closed, {40, -10, 60, 10}, true},
        {"holding an anchor", closed, {-5, -5, 5, 5}, true},
        {"sharing only an edge with the bounds", closed, {100, 0, 150, 100}, false},
        {"apart", closed, {200, 200, 300, 300}, false},
        {"across a horizontal line", hline, {40, 40, 60, 60}, true},
        {"beside a horizontal line", hline, {40, 60, 60, 70}, false},
        {"over a curve's bulge, clear of its anchors",
         PathData::from_bezpath({MoveTo{{0, 0}}, CurveTo{{0, -100}, {100, -100}, {100, 0}}}),
         {40, -80, 60, -70},
         true},
        {"inside a curve's control box but off the curve",
         PathData::from_bezpath({MoveTo{{0, 0}}, CurveTo{{0, -100}, {100, -100}, {100, 0}}}),
         {0, -99, 5, -90},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(hit::intersects_rect(c.path, c.rect), c.touches);
    }
}

}  // namespace
