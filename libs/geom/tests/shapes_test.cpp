#include "tarnolite/geom/shapes.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

using tarnolite_geom::Point;
using tarnolite_geom::Rect;
using tarnolite_geom::path::Anchor;
using tarnolite_geom::path::AnchorKind;
using tarnolite_geom::path::PathData;
using tarnolite_geom::path::SubPath;
namespace shapes = tarnolite_geom::shapes;

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr double K = shapes::KAPPA;

// A copy: callers pass temporaries.
SubPath only_contour(const PathData& path) {
    EXPECT_EQ(path.subpaths.size(), 1u);
    return path.subpaths.at(0);
}

void expect_point_near(Point got, Point want, double tol = 1e-9) {
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
}

bool retracted(const Anchor& a) { return a.in == a.p && a.out == a.p; }

TEST(Shapes, LineIsOpenWithTwoCornerAnchors) {
    const SubPath& c = only_contour(shapes::line({1, 2}, {3, 4}));
    EXPECT_FALSE(c.closed);
    EXPECT_EQ(c.anchors, (std::vector<Anchor>{Anchor::at({1, 2}), Anchor::at({3, 4})}));
}

TEST(Shapes, RectangleRunsClockwiseFromTopLeftWhateverCornersAreGiven) {
    const std::vector<Anchor> want{Anchor::at({0, 0}), Anchor::at({100, 0}), Anchor::at({100, 50}),
                                   Anchor::at({0, 50})};
    for (const Rect r : {Rect{0, 0, 100, 50}, Rect{100, 50, 0, 0}, Rect{0, 50, 100, 0}}) {
        const SubPath& c = only_contour(shapes::rectangle(r));
        EXPECT_TRUE(c.closed);
        EXPECT_EQ(c.anchors, want);
    }
    // A NaN on one side of an axis yields the other side's value.
    const SubPath& c = only_contour(shapes::rectangle(Rect{NaN, 0, 10, 20}));
    EXPECT_EQ(c.anchors[0].p, (Point{10, 0}));
    EXPECT_EQ(c.anchors[2].p, (Point{10, 20}));
}

TEST(Shapes, EllipseHasFourSmoothAnchorsFromTheLeft) {
    const SubPath& c = only_contour(shapes::ellipse(Rect{100, 50, 0, 0}));
    EXPECT_TRUE(c.closed);
    const double kw = K * 50, kh = K * 25;
    const std::vector<Anchor> want{
        {{0, 25}, {0, 25 + kh}, {0, 25 - kh}, AnchorKind::Smooth},
        {{50, 0}, {50 - kw, 0}, {50 + kw, 0}, AnchorKind::Smooth},
        {{100, 25}, {100, 25 - kh}, {100, 25 + kh}, AnchorKind::Smooth},
        {{50, 50}, {50 + kw, 50}, {50 - kw, 50}, AnchorKind::Smooth},
    };
    EXPECT_EQ(c.anchors, want);
}

TEST(Shapes, EllipsePieSegmentsBySweep) {
    struct Case {
        const char* name;
        double start, end;
        std::size_t anchors;  // 4 and all smooth: the plain ellipse
    };
    const Case cases[] = {
        {"start = end", 30, 30, 4},
        {"full turn", 0, 360, 4},
        {"two full turns", -360, 360, 4},
        {"NaN angle", NaN, 90, 4},
        {"infinite angle", 0, Inf, 4},
        {"10 to 100: one segment", 10, 100, 3},
        {"0 to 90.5: two segments", 0, 90.5, 4},
        {"90 to 0 sweeps 270", 90, 0, 5},
        {"0 to 300: four segments", 0, 300, 6},
        {"negative start", -45, 45, 3},
    };
    const Rect box{-100, -50, 100, 50};
    const PathData whole = shapes::ellipse(box);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PathData pie = shapes::ellipse_pie(box, c.start, c.end);
        const SubPath& s = only_contour(pie);
        EXPECT_TRUE(s.closed);
        ASSERT_EQ(s.anchors.size(), c.anchors);
        if (c.anchors == 4 && s.anchors[0].kind == AnchorKind::Smooth) {
            EXPECT_EQ(pie, whole);
            continue;
        }
        EXPECT_EQ(s.anchors.front(), Anchor::at({0, 0}));
        // Arc points lie on the ellipse at their angles; the inner ones are smooth.
        const double step = std::fmod(std::fmod(c.end - c.start, 360.0) + 360.0, 360.0) / double(c.anchors - 2);
        for (std::size_t j = 1; j < s.anchors.size(); ++j) {
            const double a = (c.start + double(j - 1) * step) * 0.017453292519943295;
            expect_point_near(s.anchors[j].p, {100 * std::cos(a), -50 * std::sin(a)});
            const bool end = j == 1 || j + 1 == s.anchors.size();
            EXPECT_EQ(s.anchors[j].kind, end ? AnchorKind::Corner : AnchorKind::Smooth);
        }
        EXPECT_EQ(s.anchors[1].in, s.anchors[1].p);
        EXPECT_EQ(s.anchors.back().out, s.anchors.back().p);
    }
}

TEST(Shapes, EllipsePieQuarterHandlesAreTheQuarterCircleFactor) {
    // A 90° segment uses k = (4/3)·tan(22.5°), which is κ.
    const SubPath& s = only_contour(shapes::ellipse_pie(Rect{-100, -50, 100, 50}, 0, 90));
    ASSERT_EQ(s.anchors.size(), 3u);
    expect_point_near(s.anchors[1].p, {100, 0});
    expect_point_near(s.anchors[1].out, {100, -50 * K}, 1e-9);
    expect_point_near(s.anchors[2].p, {0, -50});
    expect_point_near(s.anchors[2].in, {100 * K, -50}, 1e-9);
}

TEST(Shapes, ArcBulgesTowardsTheCornerOfStartYAndEndX) {
    const SubPath& open = only_contour(shapes::arc({0, 0}, {100, 50}, false));
    EXPECT_FALSE(open.closed);
    ASSERT_EQ(open.anchors.size(), 2u);
    EXPECT_EQ(open.anchors[0], (Anchor{{0, 0}, {0, 0}, {55.22847498307936, 0}, AnchorKind::Corner}));
    EXPECT_EQ(open.anchors[1], (Anchor{{100, 50}, {100, 22.38576250846032}, {100, 50}, AnchorKind::Corner}));

    const SubPath& closed = only_contour(shapes::arc({0, 0}, {100, 50}, true));
    EXPECT_TRUE(closed.closed);
    ASSERT_EQ(closed.anchors.size(), 3u);
    EXPECT_EQ(closed.anchors[2], Anchor::at({0, 50}));
}

TEST(Shapes, PolygonHasAtLeastThreeSidesFirstVertexUp) {
    struct Case {
        std::uint32_t sides;
        std::size_t anchors;
    };
    for (const Case c : {Case{0, 3}, Case{1, 3}, Case{2, 3}, Case{3, 3}, Case{6, 6}}) {
        SCOPED_TRACE(c.sides);
        const SubPath& s = only_contour(shapes::polygon({50, 50}, 10, c.sides, 0));
        EXPECT_TRUE(s.closed);
        ASSERT_EQ(s.anchors.size(), c.anchors);
        expect_point_near(s.anchors[0].p, {50, 40});
        // Clockwise on the page: the second vertex is to the right.
        EXPECT_GT(s.anchors[1].p.x, 50);
        for (const Anchor& a : s.anchors) {
            EXPECT_TRUE(retracted(a));
            EXPECT_EQ(a.kind, AnchorKind::Corner);
            EXPECT_NEAR(a.p.distance({50, 50}), 10, 1e-12);
        }
    }
    // A rotation of 90 turns the first vertex to 3 o'clock.
    expect_point_near(only_contour(shapes::polygon({0, 0}, 10, 4, 90)).anchors[0].p, {10, 0});
}

TEST(Shapes, StarAlternatesRadiiWithAtLeastTwoPoints) {
    for (const std::uint32_t points : {0u, 1u, 2u}) {
        SCOPED_TRACE(points);
        const SubPath& s = only_contour(shapes::star({0, 0}, 10, 4, points, 0));
        EXPECT_TRUE(s.closed);
        ASSERT_EQ(s.anchors.size(), 4u);
        expect_point_near(s.anchors[0].p, {0, -10});
        expect_point_near(s.anchors[1].p, {4, 0});
        expect_point_near(s.anchors[2].p, {0, 10});
        expect_point_near(s.anchors[3].p, {-4, 0});
    }
    // The first radius may be the smaller one.
    const SubPath& s = only_contour(shapes::star({0, 0}, 3, 9, 5, 0));
    ASSERT_EQ(s.anchors.size(), 10u);
    EXPECT_NEAR(s.anchors[0].p.distance({0, 0}), 3, 1e-12);
    EXPECT_NEAR(s.anchors[1].p.distance({0, 0}), 9, 1e-12);
}

TEST(Shapes, SpiralRunsFromTheInnermostPointOut) {
    struct Case {
        const char* name;
        double decay;
        double factor;
    };
    const Case cases[] = {
        {"decay 0 uses the smallest factor", 0, 0.05},
        {"decay 50", 50, 0.5},
        {"decay 100 uses the largest factor", 100, 0.9999},
        {"decay above 100", 250, 0.9999},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SubPath& s = only_contour(shapes::spiral({10, 20}, 100, c.decay, 4, true));
        EXPECT_FALSE(s.closed);
        ASSERT_EQ(s.anchors.size(), 5u);
        for (const Anchor& a : s.anchors) EXPECT_EQ(a.kind, AnchorKind::Smooth);
        const Anchor& outer = s.anchors.back();
        EXPECT_EQ(outer.p, (Point{110, 20}));
        EXPECT_EQ(outer.out, outer.p);
        // The outermost anchor is reached moving up (clockwise run reversed).
        expect_point_near(outer.in, {110, 20 + K * (100 + 100 * c.factor) / 2});
        const Anchor& inner = s.anchors.front();
        EXPECT_EQ(inner.in, inner.p);
        const double r4 = 100 * c.factor * c.factor * c.factor * c.factor;
        // After four quarter turns the innermost point is again at angle 0.
        expect_point_near(inner.p, {10 + r4, 20}, 1e-9);
    }
    // Counter-clockwise: the second-outermost point lies above the centre.
    const SubPath& ccw = only_contour(shapes::spiral({0, 0}, 100, 50, 2, false));
    expect_point_near(ccw.anchors[1].p, {0, -50});
    const SubPath& cw = only_contour(shapes::spiral({0, 0}, 100, 50, 2, true));
    expect_point_near(cw.anchors[1].p, {0, 50});

    const SubPath& none = only_contour(shapes::spiral({0, 0}, 100, 50, 0, true));
    ASSERT_EQ(none.anchors.size(), 1u);
    EXPECT_EQ(none.anchors[0].p, (Point{100, 0}));
    EXPECT_TRUE(retracted(none.anchors[0]));
}

TEST(Shapes, RectangularGridDividersThenFrame) {
    EXPECT_TRUE(shapes::rectangular_grid({0, 0, 90, 60}, 0, 0, false).empty());

    const auto frame_only = shapes::rectangular_grid({90, 60, 0, 0}, 0, 0, true);
    ASSERT_EQ(frame_only.size(), 1u);
    EXPECT_EQ(frame_only[0], shapes::rectangle({0, 0, 90, 60}));

    const auto grid = shapes::rectangular_grid({0, 0, 90, 60}, 2, 1, true);
    const std::vector<PathData> want{
        shapes::line({0, 20}, {90, 20}), shapes::line({0, 40}, {90, 40}),
        shapes::line({45, 0}, {45, 60}), shapes::rectangle({0, 0, 90, 60}),
    };
    EXPECT_EQ(grid, want);
}

TEST(Shapes, PolarGridEllipsesInnermostFirstThenSpokesFromTheTop) {
    const Rect box{0, 0, 200, 100};
    const auto minimal = shapes::polar_grid(box, 0, 0);
    ASSERT_EQ(minimal.size(), 2u);
    EXPECT_EQ(minimal[0], shapes::ellipse(box));
    const SubPath& up = only_contour(minimal[1]);
    EXPECT_EQ(up.anchors[0].p, (Point{100, 50}));
    expect_point_near(up.anchors[1].p, {100, 0}, 1e-12);

    const auto grid = shapes::polar_grid(box, 1, 4);
    ASSERT_EQ(grid.size(), 6u);
    EXPECT_EQ(grid[0], shapes::ellipse({50, 25, 150, 75}));
    EXPECT_EQ(grid[1], shapes::ellipse(box));
    const Point ends[] = {{100, 0}, {200, 50}, {100, 100}, {0, 50}};
    for (int l = 0; l < 4; ++l) {
        SCOPED_TRACE(l);
        expect_point_near(only_contour(grid[2 + l]).anchors[1].p, ends[l], 1e-12);
    }
}

}  // namespace
