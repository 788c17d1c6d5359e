// The stroker's steps: sides started at the half-width normals, joins by
// type on the outer side of a turn, no join for a turn below the threshold,
// caps and closed outlines.
#include <gtest/gtest.h>

#include <algorithm>

#include "curve_testing.hpp"
#include "tarnolite/geom/stroker.hpp"

namespace {

using namespace tarnolite_geom;
using namespace tarnolite_geom::stroke;

// The points the elements pass through (end points only).
std::vector<Point> ends(const BezPath& p) {
    std::vector<Point> out;
    for (const PathEl& el : p)
        std::visit(
            [&](const auto& e) {
                using T = std::decay_t<decltype(e)>;
                if constexpr (!std::is_same_v<T, ClosePath>) out.push_back(e.p);
            },
            el);
    return out;
}

// Strokes (0,0) → (10,0) → (10,10) with the given style.
Context right_turn(const Style& style) {
    Context c(0.002 / style.width);
    c.start_point = c.last_point = {0, 0};
    for (Point p : {Point{10, 0}, Point{10, 10}}) {
        const Vec2 t = p - c.last_point;
        c.join(style, t);
        c.last_tangent = t;
        c.line(style, t, p);
    }
    return c;
}

TEST(Stroker, JoinsOnTheOuterSide) {
    Style style;
    style.width = 2;
    // The turn goes toward +n (down on the page): the forward side (p − n)
    // is the outer one and the backward side passes through the pivot.
    style.join = Join::Miter;
    style.miter_limit = 4;
    const Context miter = right_turn(style);
    EXPECT_EQ(ends(miter.forward), (std::vector<Point>{{0, -1}, {10, -1}, {11, -1}, {11, 0}, {11, 10}}));
    EXPECT_EQ(ends(miter.backward), (std::vector<Point>{{0, 1}, {10, 1}, {10, 0}, {9, 0}, {9, 10}}));
    style.miter_limit = 1;  // 1 / cos 45° is above 1: bevelled
    EXPECT_EQ(ends(right_turn(style).forward), (std::vector<Point>{{0, -1}, {10, -1}, {11, 0}, {11, 10}}));
    style.join = Join::Round;
    const Context round = right_turn(style);
    ASSERT_TRUE(std::holds_alternative<CurveTo>(round.forward[2]));
    const auto& arc = std::get<CurveTo>(round.forward[2]);
    EXPECT_EQ(arc.p, (Point{11, 0}));
    EXPECT_NEAR(CubicBez({10, -1}, arc.c1, arc.c2, arc.p).eval(0.5).distance({10, 0}), 1.0, 1e-3);
}

TEST(Stroker, NoJoinBelowTheThreshold) {
    Style style;
    style.width = 2;
    Context c(0.002 / style.width);
    c.start_point = c.last_point = {0, 0};
    for (Point p : {Point{10, 0}, Point{20, 0.001}}) {
        const Vec2 t = p - c.last_point;
        c.join(style, t);
        c.last_tangent = t;
        c.line(style, t, p);
    }
    EXPECT_EQ(c.forward.size(), 3u);  // move and two lines: nothing in between
}

TEST(Stroker, FinishingOpenAndClosed) {
    Style style;
    style.width = 2;
    style.start_cap = style.end_cap = Cap::Butt;
    Context c = right_turn(style);
    c.finish(style);
    EXPECT_TRUE(c.forward.empty());
    ASSERT_TRUE(std::holds_alternative<ClosePath>(c.output.back()));
    // One contour around the L-shaped band (22 + 18, the mitred corner
    // included), plus the unit loop the inner side makes through the pivot.
    EXPECT_EQ(std::count_if(c.output.begin(), c.output.end(), [](const PathEl& e) { return std::holds_alternative<MoveTo>(e); }), 1);
    EXPECT_NEAR(signed_area(c.output), 41.0, 1e-9);
    // Nothing stroked since the last finish: nothing written.
    const std::size_t n = c.output.size();
    c.finish(style);
    EXPECT_EQ(c.output.size(), n);
    // A closed square: two closed contours running opposite ways.
    Context sq(0.001);
    sq.start_point = sq.last_point = {0, 0};
    for (Point p : {Point{10, 0}, Point{10, 10}, Point{0, 10}, Point{0, 0}}) {
        const Vec2 t = p - sq.last_point;
        sq.join(style, t);
        sq.last_tangent = t;
        sq.line(style, t, p);
    }
    sq.finish_closed(style);
    EXPECT_EQ(std::count_if(sq.output.begin(), sq.output.end(), [](const PathEl& e) { return std::holds_alternative<ClosePath>(e); }), 2);
    // The outer contour runs with the square, the inner one against it.
    const auto second = std::find_if(sq.output.begin() + 1, sq.output.end(), [](const PathEl& e) { return std::holds_alternative<MoveTo>(e); });
    const double outer = signed_area(std::span<const PathEl>(sq.output.begin(), second));
    const double inner = signed_area(std::span<const PathEl>(second, sq.output.end()));
    EXPECT_NEAR(outer, 144.0, 1e-9);
    EXPECT_LT(inner, 0.0);
}

}  // namespace
