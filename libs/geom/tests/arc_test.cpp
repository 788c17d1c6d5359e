// Arc-length paths, angle snapping and reference points.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "curve_testing.hpp"
#include "tarnolite/geom/angle.hpp"
#include "tarnolite/geom/arc.hpp"

namespace {

using namespace tarnolite_geom;
using namespace tarnolite_geom::path;
using arc::ArcPath;

const PathData UNIT_SQUARE = PathData::single(SubPath::polyline({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, true));

TEST(ArcPath, ClosedSquareWraps) {
    const ArcPath a(UNIT_SQUARE);
    EXPECT_TRUE(a.closed);
    EXPECT_DOUBLE_EQ(a.total, 4.0);
    ASSERT_EQ(a.segments.size(), 4u);
    struct Case {
        double s;
        Point p;
        Vec2 tangent;
    };
    const Case cases[] = {
        {1, {1, 0}, {0, 1}}, {5, {1, 0}, {0, 1}}, {-1, {0, 1}, {0, -1}}, {0.5, {0.5, 0}, {1, 0}},
        {4, {0, 0}, {1, 0}}, {2.25, {0.75, 1}, {-1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.s);
        const arc::ArcPosition pos = a.at(c.s);
        EXPECT_POINT_NEAR(pos.point, c.p, 1e-9);
        EXPECT_NEAR(pos.tangent.x, c.tangent.x, 1e-9);
        EXPECT_NEAR(pos.tangent.y, c.tangent.y, 1e-9);
    }
}

TEST(ArcPath, OpenPathClampsAndRunsOnAcrossContours) {
    const PathData two{{SubPath::polyline({{0, 0}, {10, 0}, {10, 0}}, false),  // a repeated anchor
                        SubPath::polyline({{0, 5}, {0, 25}}, false)}};
    const ArcPath a(two);
    EXPECT_FALSE(a.closed);
    ASSERT_EQ(a.segments.size(), 2u);  // the zero-length segment adds no entry
    EXPECT_DOUBLE_EQ(a.segments[1].start, 10.0);
    EXPECT_DOUBLE_EQ(a.total, 30.0);
    EXPECT_POINT_NEAR(a.at(-5).point, (Point{0, 0}), 1e-12);
    EXPECT_POINT_NEAR(a.at(35).point, (Point{0, 25}), 1e-12);
    EXPECT_POINT_NEAR(a.at(2.5).point, (Point{2.5, 0}), 1e-12);  // distance, not cubic parameter
    EXPECT_POINT_NEAR(a.at(15).point, (Point{0, 10}), 1e-12);
    EXPECT_EQ(a.fraction_at({100, 100}), 1.0);
    EXPECT_NEAR(*a.nearest({3, 1}), 3.0, 1e-12);
    EXPECT_NEAR(*a.nearest({-1, 15}), 20.0, 1e-12);
}

TEST(ArcPath, CurvesFollowArcLength) {
    // A quarter circle of radius 100 and a straight quadratic.
    const double k = 0.5522847498307936 * 100;
    const PathData quarter = PathData::from_bezpath({MoveTo{{100, 0}}, CurveTo{{100, k}, {k, 100}, {0, 100}}});
    const ArcPath a(quarter);
    EXPECT_NEAR(a.total, std::numbers::pi * 50, 0.03);  // the four-cubic circle runs 0.014 % long
    for (double frac : {0.1, 0.5, 0.9}) {
        const arc::ArcPosition pos = a.at(frac * a.total);
        const CubicBez c = quarter.subpaths[0].segment(0);
        const double t = c.inv_arclen(frac * a.total, 1e-9);
        EXPECT_POINT_NEAR(pos.point, c.eval(t), 1e-3);
        // The tangent is a unit vector along the derivative.
        const Vec2 d = c.deriv_at(t).normalized();
        EXPECT_NEAR(pos.tangent.dot(d), 1.0, 1e-6);
        // And nearest gives back the arc length of a point on the path.
        EXPECT_NEAR(*a.nearest(pos.point), frac * a.total, 2e-3);
    }
}

TEST(ArcPath, EmptyPath) {
    for (const PathData& p : {PathData{}, PathData::single(SubPath::polyline({{3, 3}, {3, 3}}, true))}) {
        const ArcPath a(p);
        EXPECT_TRUE(a.segments.empty());
        EXPECT_EQ(a.total, 0.0);
        EXPECT_EQ(a.at(7), (arc::ArcPosition{{0, 0}, {1, 0}}));
        EXPECT_FALSE(a.nearest({1, 1}));
        EXPECT_FALSE(a.fraction_at({1, 1}));
    }
}

TEST(Angle, ConstrainAngle) {
    const double r2 = std::sqrt(2.0);
    struct Case {
        const char* name;
        Vec2 v;
        double step, base;
        Vec2 expected;
    };
    const double c15 = std::cos(15 * std::numbers::pi / 180), s15 = std::sin(15 * std::numbers::pi / 180);
    const Case cases[] = {
        {"half away from zero, positive", {1, 1}, 90, 0, {0, r2}},
        {"half away from zero, negative", {1, -1}, 90, 0, {0, -r2}},
        {"nearest of 45", {10, 1}, 45, 0, {std::hypot(10, 1), 0}},
        {"from a base", {1, 0}, 45, 30, {c15, s15}},
        {"negative step acts as its size", {1, 1}, -90, 0, {0, r2}},
        {"tiny vector unchanged", {1e-10, 0}, 45, 0, {1e-10, 0}},
        {"step 0 leaves the direction", {3, 4}, 0, 0, {3, 4}},
        {"non-finite step leaves the direction", {3, 4}, std::numeric_limits<double>::infinity(), 0, {3, 4}},
        {"non-finite base leaves the direction", {3, 4}, 45, std::numeric_limits<double>::quiet_NaN(), {3, 4}},
        {"subnormal step leaves the direction", {3, 4}, 1e-320, 0, {3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Vec2 got = constrain_angle_from(c.v, c.step, c.base);
        EXPECT_NEAR(got.x, c.expected.x, 1e-12);
        EXPECT_NEAR(got.y, c.expected.y, 1e-12);
        EXPECT_TRUE(got.is_finite());
        if (c.base == 0) {
            EXPECT_EQ(constrain_angle(c.v, c.step), got);
        }
    }
}

TEST(Angle, ReferencePoints) {
    const Rect r{10, 20, 30, 60};
    const Point expected[] = {{10, 20}, {20, 20}, {30, 20}, {10, 40}, {20, 40},
                              {30, 40}, {10, 60}, {20, 60}, {30, 60}, {10, 60}, {20, 60}};
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(reference_point(r, i), expected[i]);
    }
}

}  // namespace
