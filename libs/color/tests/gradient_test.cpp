#include "tarnolite/color/gradient.hpp"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

namespace tarnolite_color::gradient {
namespace {

using tarnolite_geom::Affine;
using tarnolite_geom::Point;
using tarnolite_geom::Rect;

void expect_point_near(Point actual, Point expected, double tolerance = 1e-9) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

GradientPaint paint_of(GradientKind kind, double angle = 0.0) {
    GradientPaint p;
    p.gradient = Gradient::standard();
    p.gradient.kind = kind;
    p.angle = angle;
    return p;
}

TEST(GradientKindNames, ParseAndShow) {
    EXPECT_EQ(parse_gradient_kind("Radial"), GradientKind::Radial);
    EXPECT_EQ(parse_gradient_kind("FREEFORM"), GradientKind::Freeform);
    EXPECT_EQ(parse_gradient_kind("linear"), GradientKind::Linear);
    EXPECT_FALSE(parse_gradient_kind("linear ").has_value());
    EXPECT_FALSE(parse_gradient_kind("conic").has_value());
    EXPECT_EQ(gradient_kind_name(GradientKind::Freeform), "Freeform");
}

TEST(GradientSample, StopsAndMidpoints) {
    Gradient none;
    EXPECT_EQ(none.sample(0.3f).color, Color::rgb(0, 0, 0));
    EXPECT_EQ(none.sample(0.3f).opacity, 1.0f);

    Gradient g = Gradient::standard();
    g.stops[0].color = Color::cmyk(0, 0, 0, 0);
    // At or before the first stop: its colour as stored.
    EXPECT_EQ(g.sample(-1.0f).color, Color::cmyk(0, 0, 0, 0));
    EXPECT_EQ(g.sample(2.0f).color, Color::rgb(0, 0, 0));
    g.stops[0].color = Color::rgb(1, 1, 1);
    g.stops[0].midpoint = 0.25f;
    const Rgb at_midpoint = g.sample(0.25f).color.to_rgb();
    EXPECT_FLOAT_EQ(at_midpoint.r, 0.5f);
    EXPECT_EQ(g.sample(1.0f).color, Color::rgb(0, 0, 0));
}

TEST(GradientPaintResolve, FitsTheBoxAtTheAngle) {
    const Rect box{0, 0, 100, 50};
    const GradientGeom linear0 = paint_of(GradientKind::Linear).resolve(box);
    expect_point_near(linear0.start, {0, 25});
    expect_point_near(linear0.end, {100, 25});
    EXPECT_EQ(linear0.aspect, 1.0);
    EXPECT_FALSE(linear0.focal.has_value());

    const GradientGeom linear90 = paint_of(GradientKind::Linear, 90).resolve(box);
    expect_point_near(linear90.start, {50, 50});
    expect_point_near(linear90.end, {50, 0});

    const GradientGeom radial = paint_of(GradientKind::Radial).resolve(box);
    expect_point_near(radial.start, {50, 25});
    expect_point_near(radial.end, {100, 25});

    // A side that is not a number is ignored for the radius.
    const GradientGeom nan_height =
        paint_of(GradientKind::Radial).resolve(Rect{0, 0, 100, std::numeric_limits<double>::quiet_NaN()});
    EXPECT_NEAR(nan_height.end.x - nan_height.start.x, 50.0, 1e-9);

    GradientPaint placed = paint_of(GradientKind::Linear);
    placed.geom = GradientGeom{.start = {1, 2}, .end = {3, 4}};
    EXPECT_EQ(placed.resolve(box), *placed.geom);
}

TEST(GradientPaintPin, StoresGeometryAndSeedsFreeform) {
    GradientPaint linear = paint_of(GradientKind::Linear);
    linear.pin(Rect{0, 0, 100, 50});
    ASSERT_TRUE(linear.geom.has_value());
    expect_point_near(linear.geom->end, {100, 25});
    const GradientPaint pinned = linear;
    linear.pin(Rect{0, 0, 10, 10});
    EXPECT_EQ(linear, pinned);

    GradientPaint ff = paint_of(GradientKind::Freeform);
    ff.freeform = freeform::Freeform{.mode = freeform::FreeformMode::Lines};
    ff.pin(Rect{0, 0, 100, 100});
    ASSERT_TRUE(ff.freeform.has_value());
    EXPECT_EQ(ff.freeform->points.size(), 4u);
    EXPECT_EQ(ff.freeform->mode, freeform::FreeformMode::Lines);
    // The stops now stand for the seeded points.
    ASSERT_EQ(ff.gradient.stops.size(), 4u);
    EXPECT_FLOAT_EQ(ff.gradient.stops[1].offset, 1.0f / 3.0f);
}

TEST(GradientPaintFreeformOn, OwnPointsOrTemporarySeeds) {
    GradientPaint ff = paint_of(GradientKind::Freeform);
    const freeform::Freeform seeded = ff.freeform_on(Rect{0, 0, 100, 50});
    EXPECT_EQ(seeded.points.size(), 8u);
    EXPECT_FALSE(ff.freeform.has_value());

    ff.freeform = freeform::Freeform{};
    ff.freeform->points.push_back(freeform::FreeformPoint{.at = {5, 5}, .color = Color::rgb(1, 0, 0)});
    EXPECT_EQ(ff.freeform_on(Rect{0, 0, 100, 50}), *ff.freeform);
}

TEST(FreeformAutoSeed, GridAndColours) {
    const Gradient red_blue{.kind = GradientKind::Freeform,
                            .stops = {GradientStop{.offset = 0, .color = Color::rgb(1, 0, 0)},
                                      GradientStop{.offset = 1, .color = Color::rgb(0, 0, 1)}}};
    auto all = [](Point) { return true; };
    const freeform::Freeform square = freeform::Freeform::auto_seed(Rect{0, 0, 100, 100}, red_blue, all);
    ASSERT_EQ(square.points.size(), 4u);
    const std::vector<Point> expected{{25, 25}, {75, 25}, {75, 75}, {25, 75}};
    for (std::size_t i = 0; i < 4; ++i) expect_point_near(square.points[i].at, expected[i]);
    EXPECT_EQ(square.points.front().color, Color::rgb(1, 0, 0));
    EXPECT_EQ(square.points.back().color, Color::rgb(0, 0, 1));
    EXPECT_TRUE(square.lines.empty());

    const freeform::Freeform wide = freeform::Freeform::auto_seed(Rect{0, 0, 100, 50}, red_blue, all);
    ASSERT_EQ(wide.points.size(), 8u);
    expect_point_near(wide.points[0].at, {12.5, 12.5});
    expect_point_near(wide.points[3].at, {87.5, 12.5});
    expect_point_near(wide.points[4].at, {87.5, 37.5});
    expect_point_near(wide.points[7].at, {12.5, 37.5});

    struct Case {
        Rect box;
        std::size_t count;
    };
    for (const Case& c : {Case{{0, 0, 150, 100}, 6}, Case{{0, 0, 100, 80}, 6}, Case{{0, 0, 100, 81}, 4},
                          Case{{0, 0, 50, 100}, 8}, Case{{0, 0, 100, 0}, 8}}) {
        SCOPED_TRACE(c.box.x1);
        EXPECT_EQ(freeform::Freeform::auto_seed(c.box, red_blue, all).points.size(), c.count);
    }

    // Nothing painted: the seeds stay at the cell centres.
    const freeform::Freeform unpainted =
        freeform::Freeform::auto_seed(Rect{0, 0, 100, 100}, red_blue, [](Point) { return false; });
    for (std::size_t i = 0; i < 4; ++i) expect_point_near(unpainted.points[i].at, expected[i]);

    // Only the left half painted: right-half seeds move onto it, keeping their
    // distance from the points placed before them.
    const freeform::Freeform left =
        freeform::Freeform::auto_seed(Rect{0, 0, 100, 100}, red_blue, [](Point p) { return p.x < 50; });
    ASSERT_EQ(left.points.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_LT(left.points[i].at.x, 50.0);
    for (std::size_t i = 1; i < 4; ++i) {
        for (std::size_t j = 0; j < i; ++j) {
            if (i == 3 && j == 0) continue;  // both seeds passed the test and stay put
            EXPECT_GE(left.points[i].at.distance(left.points[j].at), 15.0);
        }
    }
}

TEST(FreeformStops, StandInForThePoints) {
    freeform::Freeform f;
    EXPECT_EQ(f.stops(), Gradient::standard().stops);
    f.points.push_back(freeform::FreeformPoint{.at = {0, 0}, .color = Color::cmyk(1, 0, 0, 0), .opacity = 0.5f});
    const std::vector<GradientStop> one = f.stops();
    ASSERT_EQ(one.size(), 2u);
    EXPECT_EQ(one[0].color, Color::cmyk(1, 0, 0, 0));
    EXPECT_EQ(one[1].offset, 1.0f);
    EXPECT_EQ(one[1].opacity, 0.5f);
    f.points.push_back(f.points[0]);
    f.points.push_back(f.points[0]);
    const std::vector<GradientStop> three = f.stops();
    ASSERT_EQ(three.size(), 3u);
    EXPECT_EQ(three[1].offset, 0.5f);
}

TEST(GradientGeomTransform, LinearKeepsOffsetsRadialFollowsEllipse) {
    // Degenerate axis: both ends land on the mapped start.
    GradientGeom flat{.start = {1, 1}, .end = {1, 1}};
    flat.transform(Affine{2, 0, 0, 3, 5, 5}, GradientKind::Linear);
    EXPECT_EQ(flat.start, (Point{7, 8}));
    EXPECT_EQ(flat.end, (Point{7, 8}));

    // Shear keeps the offset of every transformed point.
    const GradientGeom linear{.start = {0, 0}, .end = {10, 0}};
    GradientGeom sheared = linear;
    const Affine shear{1, 0, 0.5, 1, 0, 0};
    sheared.transform(shear, GradientKind::Linear);
    auto offset = [](const GradientGeom& g, Point p) {
        const tarnolite_geom::Vec2 w = g.end - g.start;
        return (p - g.start).dot(w) / w.hypot2();
    };
    for (const Point p : {Point{3, 7}, Point{-4, 2}, Point{10, -5}}) {
        EXPECT_NEAR(offset(sheared, shear * p), offset(linear, p), 1e-12);
    }

    GradientGeom horizontal{.start = {0, 0}, .end = {10, 0}};
    horizontal.transform(Affine::scale_non_uniform(2, 1), GradientKind::Radial);
    expect_point_near(horizontal.end, {20, 0});
    EXPECT_NEAR(horizontal.aspect, 0.5, 1e-12);

    GradientGeom vertical{.start = {0, 0}, .end = {0, 10}};
    vertical.transform(Affine::scale_non_uniform(2, 1), GradientKind::Radial);
    expect_point_near(vertical.end, {0, 10});
    EXPECT_NEAR(vertical.aspect, 2.0, 1e-12);

    GradientGeom focal{.start = {0, 0}, .end = {10, 0}, .focal = Point{2, 0}};
    focal.transform(Affine::translate({1, 1}), GradientKind::Radial);
    EXPECT_EQ(focal.focal, (Point{3, 1}));
}

}  // namespace
}  // namespace tarnolite_color::gradient
