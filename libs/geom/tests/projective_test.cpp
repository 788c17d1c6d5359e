#include "tarnolite/geom/projective.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <optional>

namespace {

using tarnolite_geom::Affine;
using tarnolite_geom::Point;
using tarnolite_geom::Rect;
using tarnolite_geom::projective::Homography;

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr std::array<double, 9> IDENTITY{1, 0, 0, 0, 1, 0, 0, 0, 1};

// A genuine perspective: the horizon line is y = -400 (w = y/400 + 1).
const Homography PERSPECTIVE{{1.5, 0.2, 10, -0.1, 1.2, 5, 0.0005, 0.0025, 1}};

void expect_point_near(std::optional<Point> got, Point want, double tol = 1e-9) {
    ASSERT_TRUE(got.has_value());
    EXPECT_NEAR(got->x, want.x, tol);
    EXPECT_NEAR(got->y, want.y, tol);
}

TEST(Homography, FromArrayRefusesNonFiniteAndSingular) {
    struct Case {
        const char* name;
        std::array<double, 9> m;
        bool accepted;
    };
    const Case cases[] = {
        {"identity", IDENTITY, true},
        {"perspective", PERSPECTIVE.m, true},
        {"NaN entry", {1, 0, 0, 0, 1, 0, 0, NaN, 1}, false},
        {"infinite entry", {1, 0, Inf, 0, 1, 0, 0, 0, 1}, false},
        {"row of zeros", {1, 0, 0, 0, 0, 0, 0, 0, 1}, false},
        {"tiny determinant", {1e-8, 0, 0, 0, 1e-8, 0, 0, 0, 1}, false},  // det 1e-16
        {"det exactly 1e-15", {1e-15, 0, 0, 0, 1, 0, 0, 0, 1}, false},
        {"small but regular", {1e-7, 0, 0, 0, 1e-7, 0, 0, 0, 1}, true},  // det 1e-14
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto h = Homography::from_array(c.m);
        EXPECT_EQ(h.has_value(), c.accepted);
        if (h) {
            EXPECT_EQ(h->m, c.m);
        }
    }
}

TEST(Homography, IdentityMapsFinitePointsUnchanged) {
    const auto h = Homography::from_array(IDENTITY);
    ASSERT_TRUE(h);
    for (const Point p : {Point{0, 0}, Point{-3.25, 1e10}, Point{1e-300, -7}}) {
        EXPECT_EQ(h->apply(p), std::optional<Point>(p));
    }
}

TEST(Homography, ApplyHasNoImageOnOrBehindTheHorizon) {
    // w = x + 1 for this map: x = -1 + 1e-9 puts w at the threshold up to rounding,
    // so the exact threshold is probed with w = m8 alone.
    const Homography at_threshold{{1, 0, 0, 0, 1, 0, 0, 0, 1e-9}};
    EXPECT_FALSE(at_threshold.apply({0, 0}));
    const Homography just_in_front{{1, 0, 0, 0, 1, 0, 0, 0, 1.0000001e-9}};
    EXPECT_TRUE(just_in_front.apply({0, 0}));

    EXPECT_FALSE(PERSPECTIVE.apply({0, -400}));   // on the horizon (w = 0)
    EXPECT_FALSE(PERSPECTIVE.apply({0, -1000}));  // behind it (w < 0)
    EXPECT_FALSE(PERSPECTIVE.apply({NaN, 0}));
    EXPECT_FALSE(PERSPECTIVE.apply({Inf, 0}));

    const Homography h{{2, 0, 0, 0, 2, 0, 0, 0, 2}};
    expect_point_near(h.apply({3, 4}), {3, 4});  // divides by w
}

TEST(Homography, InverseUndoesTheMap) {
    const auto id = Homography{}.inverse();
    ASSERT_TRUE(id);
    EXPECT_EQ(id->m, IDENTITY);

    const auto inv = PERSPECTIVE.inverse();
    ASSERT_TRUE(inv);
    const Homography round_trip = PERSPECTIVE.then_after(*inv);
    for (const Point p : {Point{0, 0}, Point{120, -35}, Point{-50, 300}}) {
        SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
        expect_point_near(round_trip.apply(p), p, 1e-9);
        expect_point_near(inv->apply(*PERSPECTIVE.apply(p)), p, 1e-9);
    }

    EXPECT_FALSE((Homography{{1, 2, 3, 2, 4, 6, 0, 0, 1}}.inverse()));  // rows dependent
    EXPECT_FALSE((Homography{{NaN, 0, 0, 0, 1, 0, 0, 0, 1}}.inverse()));
    EXPECT_FALSE((Homography{{1e200, 0, 0, 0, 1e200, 0, 0, 0, 1e200}}.inverse()));  // det overflows
}

TEST(Homography, ThenAfterAppliesTheArgumentFirst) {
    const Homography scale{{2, 0, 0, 0, 2, 0, 0, 0, 1}};
    const Homography translate{{1, 0, 10, 0, 1, 0, 0, 0, 1}};
    expect_point_near(scale.then_after(translate).apply({0, 0}), {20, 0});
    expect_point_near(translate.then_after(scale).apply({0, 0}), {10, 0});

    const Homography composed = PERSPECTIVE.then_after(translate);
    const Point p{33, 44};
    expect_point_near(composed.apply(p), *PERSPECTIVE.apply(*translate.apply(p)), 1e-9);
}

TEST(Homography, ConjugatedExpressesTheMapInNewCoordinates) {
    const auto same = PERSPECTIVE.conjugated(Affine::identity());
    ASSERT_TRUE(same);
    EXPECT_EQ(same->m, PERSPECTIVE.m);

    const Affine a{0.5, 0.25, -0.75, 2.0, 30.0, -12.0};
    const auto conj = PERSPECTIVE.conjugated(a);
    ASSERT_TRUE(conj);
    for (const Point p : {Point{0, 0}, Point{100, 50}, Point{-20, 80}}) {
        SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
        expect_point_near(conj->apply(a * p), a * *PERSPECTIVE.apply(p), 1e-9);
    }

    EXPECT_FALSE(PERSPECTIVE.conjugated(Affine::scale_non_uniform(0.0, 1.0)));
    EXPECT_FALSE(PERSPECTIVE.conjugated(Affine{NaN, 0, 0, 1, 0, 0}));
}

TEST(Homography, MapRectBboxNeedsEveryCorner) {
    const Homography shift_scale{{2, 0, 5, 0, 3, -1, 0, 0, 1}};
    const auto box = shift_scale.map_rect_bbox(Rect{10, 20, 0, 0});
    ASSERT_TRUE(box);
    EXPECT_EQ(*box, (Rect{5, -1, 25, 59}));

    // The perspective's horizon is y = -400: a rectangle reaching past it has
    // one or more corners without an image.
    EXPECT_FALSE(PERSPECTIVE.map_rect_bbox(Rect{0, -500, 100, 100}));
    const auto front = PERSPECTIVE.map_rect_bbox(Rect{0, 0, 100, 100});
    ASSERT_TRUE(front);
    const Point c = *PERSPECTIVE.apply({100, 0});
    EXPECT_LE(front->x0, c.x);
    EXPECT_GE(front->x1, c.x);
}

TEST(Homography, AffineAtIsTheFirstOrderApproximation) {
    // An affine homography is its own approximation everywhere.
    const Homography affine{{2, -1, 7, 0.5, 3, -4, 0, 0, 1}};
    for (const Point p : {Point{0, 0}, Point{50, -8}}) {
        const auto t = affine.affine_at(p);
        ASSERT_TRUE(t);
        EXPECT_NEAR(t->a, 2, 1e-12);
        EXPECT_NEAR(t->b, 0.5, 1e-12);
        EXPECT_NEAR(t->c, -1, 1e-12);
        EXPECT_NEAR(t->d, 3, 1e-12);
        EXPECT_NEAR(t->e, 7, 1e-12);
        EXPECT_NEAR(t->f, -4, 1e-12);
    }

    // A perspective: maps p to its image, and differs from the map by O(h²).
    const Point p{40, 60};
    const auto t = PERSPECTIVE.affine_at(p);
    ASSERT_TRUE(t);
    expect_point_near(*t * p, *PERSPECTIVE.apply(p), 1e-9);
    const double h = 1e-3;
    const Point q{p.x + h, p.y - h};
    const Point exact = *PERSPECTIVE.apply(q);
    const Point approx = *t * q;
    EXPECT_LT(exact.distance(approx), 1e-6);

    EXPECT_FALSE(PERSPECTIVE.affine_at({0, -400}));
}

}  // namespace
