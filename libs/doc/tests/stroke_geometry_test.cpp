// How far a stroke paints: reach, bounds along concrete paths and hit tests
// against what it paints (profiles, dashes, joins, caps, arrowheads and
// alignment).
#include <cmath>
#include <functional>

#include <gtest/gtest.h>

#include "tarnolite/doc/reach.hpp"
#include "tarnolite/doc/stroke.hpp"

namespace tarnolite_doc::appearance {
namespace {

using tarnolite_geom::BezPath;
using tarnolite_geom::ClosePath;
using tarnolite_geom::CurveTo;
using tarnolite_geom::LineTo;
using tarnolite_geom::MoveTo;
using tarnolite_geom::Point;
using tarnolite_geom::QuadTo;
using tarnolite_geom::Rect;
using tarnolite_geom::path::FillRule;

constexpr double SQRT_2 = 1.4142135623730951;

StrokeLayer stroke(double width) {
    return StrokeLayer::with(tarnolite_color::Paint::solid(tarnolite_color::Color::rgb(0, 0, 0)), width);
}

// A polyline through the points, closed on request.
BezPath poly(std::initializer_list<Point> pts, bool closed = false) {
    BezPath p;
    for (const Point& pt : pts) {
        if (p.empty()) {
            p.emplace_back(MoveTo{pt});
        } else {
            p.emplace_back(LineTo{pt});
        }
    }
    if (closed) p.emplace_back(ClosePath{});
    return p;
}

void expect_rect(const Rect& got, const Rect& want) {
    EXPECT_NEAR(got.x0, want.x0, 1e-9);
    EXPECT_NEAR(got.y0, want.y0, 1e-9);
    EXPECT_NEAR(got.x1, want.x1, 1e-9);
    EXPECT_NEAR(got.y1, want.y1, 1e-9);
}

// ---- reach

TEST(StrokeReach, Table) {
    struct Case {
        const char* name;
        std::function<void(StrokeLayer&)> set;
        double reach;
    };
    const Case cases[] = {
        {"round join, round caps", [](StrokeLayer& s) { s.join = LineJoin::Round; s.cap = LineCap::Round; }, 1.0},
        {"miter 10", [](StrokeLayer&) {}, 10.0},
        {"miter 0.5 counts as 1", [](StrokeLayer& s) { s.miter_limit = 0.5; }, 1.0},
        {"square caps", [](StrokeLayer& s) { s.join = LineJoin::Round; s.cap = LineCap::Square; }, SQRT_2},
        {"square caps, end arrowhead",
         [](StrokeLayer& s) {
             s.join = LineJoin::Round;
             s.cap = LineCap::Square;
             s.end_arrow = Arrowhead::Triangle;
         },
         10.2},
        {"inside", [](StrokeLayer& s) { s.join = LineJoin::Bevel; s.align = StrokeAlign::Inside; }, 1.0},
        {"outside", [](StrokeLayer& s) { s.join = LineJoin::Bevel; s.align = StrokeAlign::Outside; }, 2.0},
        {"profile up to 2",
         [](StrokeLayer& s) {
             s.join = LineJoin::Bevel;
             s.profile = WidthProfile{{{0, 1, 2}, {1, 0.5, 0.5}}};
         },
         2.0},
        {"profile of zeros", [](StrokeLayer& s) { s.join = LineJoin::Bevel; s.profile = WidthProfile{{{0, 0, -1}}}; }, 0.0},
        {"profile without points", [](StrokeLayer& s) { s.join = LineJoin::Bevel; s.profile = WidthProfile{}; }, 1.0},
        {"arrowhead at scale 0",
         [](StrokeLayer& s) {
             s.join = LineJoin::Bevel;
             s.start_arrow = Arrowhead::Bar;
             s.arrow_scale = {0.0, 100.0};
         },
         1.0 + 4.6 * 0.25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StrokeLayer s = stroke(2.0);
        c.set(s);
        EXPECT_DOUBLE_EQ(s.reach(), c.reach);
    }
    StrokeLayer s = stroke(2.0);
    s.end_arrow = Arrowhead::Bar;
    s.arrow_scale = {100.0, 50.0};
    EXPECT_EQ(s.head_reach(StrokeEnd::Start), 0.0);
    EXPECT_DOUBLE_EQ(s.head_reach(StrokeEnd::End), 1.0 + 4.6 * 1.0);
}

// ---- path operations

TEST(StrokePaths, DrawnSkipsSegmentsThatDrawNothing) {
    BezPath p = poly({{0, 0}, {0, 0}, {5, 0}});
    p.emplace_back(QuadTo{{5, 0}, {5, 0}});
    p.emplace_back(CurveTo{{5, 0}, {5, 0}, {5, 0}});
    p.emplace_back(CurveTo{{5, 0}, {5, 0}, {6, 0}});
    const auto segs = reach::drawn(p);
    ASSERT_EQ(segs.size(), 2u);
    EXPECT_TRUE(std::holds_alternative<tarnolite_geom::Line>(segs[0]));
    EXPECT_TRUE(std::holds_alternative<tarnolite_geom::CubicBez>(segs[1]));
    const double nan = std::nan("");
    EXPECT_EQ(reach::drawn(poly({{nan, 0}, {nan, 0}})).size(), 1u);
}

TEST(StrokePaths, HeadEnds) {
    const BezPath two = [] {
        BezPath p = poly({{0, 0}, {10, 0}});
        for (const auto& el : poly({{20, 0}, {20, 10}})) p.push_back(el);
        return p;
    }();
    EXPECT_TRUE(reach::head_ends(std::nullopt, std::nullopt, two).empty());
    const auto both = reach::head_ends(Arrowhead::Bar, Arrowhead::Bar, two);
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(both[0].at, Point(0, 0));
    EXPECT_EQ(both[0].direction, tarnolite_geom::Vec2(-1, 0));
    EXPECT_EQ(both[0].end, StrokeEnd::Start);
    EXPECT_EQ(both[1].at, Point(20, 10));
    EXPECT_EQ(both[1].direction, tarnolite_geom::Vec2(0, 1));
    EXPECT_EQ(reach::head_ends(std::nullopt, Arrowhead::Bar, two).size(), 1u);
    EXPECT_TRUE(reach::head_ends(Arrowhead::Bar, Arrowhead::Bar, poly({{0, 0}, {10, 0}, {10, 10}}, true)).empty());
}

// ---- bounds along a path

TEST(StrokeBounds, Table) {
    const BezPath corner = poly({{0, 0}, {10, 0}, {10, 10}});
    const BezPath square = poly({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true);
    const BezPath line = poly({{0, 0}, {10, 0}});
    const Rect corner_box{0, 0, 10, 10};
    const Rect line_box{0, 0, 10, 0};
    struct Case {
        const char* name;
        BezPath path;
        Rect geometric;
        std::function<void(StrokeLayer&)> set;
        Rect expected;
    };
    const Case cases[] = {
        {"round join, butt caps", corner, corner_box, [](StrokeLayer& s) { s.join = LineJoin::Round; },
         {-1, -1, 11, 11}},
        // The right angle's tip lies u·√2 out along the bisector: on the band's corner.
        {"miter limit 4 at a right angle", corner, corner_box, [](StrokeLayer& s) { s.miter_limit = 4; },
         {-1, -1, 11, 11}},
        // An acute corner: cos(half turn) = 0.2298, so the tip lies 1/0.2298 out.
        {"miter tip of an acute corner", poly({{0, 0}, {10, 0}, {0, 5}}), Rect{0, 0, 10, 5}, [](StrokeLayer&) {},
         {-1, -1, 10 + 4.2360679774997898, 6}},
        {"acute corner bevelled at limit 4", poly({{0, 0}, {10, 0}, {0, 5}}), Rect{0, 0, 10, 5},
         [](StrokeLayer& s) { s.miter_limit = 4; }, {-1, -1, 11, 6}},
        {"miter limit 1.2 bevels", corner, corner_box, [](StrokeLayer& s) { s.miter_limit = 1.2; }, {-1, -1, 11, 11}},
        {"square caps", line, line_box,
         [](StrokeLayer& s) {
             s.join = LineJoin::Round;
             s.cap = LineCap::Square;
         },
         {-1, -1, 11, 1}},
        {"square caps with dashes", line, line_box,
         [](StrokeLayer& s) {
             s.join = LineJoin::Round;
             s.cap = LineCap::Square;
             s.dash = Dash{{4, 2}};
         },
         {-SQRT_2, -SQRT_2, 10 + SQRT_2, SQRT_2}},
        {"square caps with a zero dash", line, line_box,
         [](StrokeLayer& s) {
             s.join = LineJoin::Round;
             s.cap = LineCap::Square;
             s.dash = Dash{{0, 0}};
         },
         {-1, -1, 11, 1}},
        {"inside on a closed square", square, corner_box, [](StrokeLayer& s) { s.align = StrokeAlign::Inside; },
         corner_box},
        {"inside on an open polyline", corner, corner_box,
         [](StrokeLayer& s) {
             s.align = StrokeAlign::Inside;
             s.join = LineJoin::Round;
         },
         {-1, -1, 11, 11}},
        {"end arrowhead box", line, line_box,
         [](StrokeLayer& s) {
             s.join = LineJoin::Round;
             s.end_arrow = Arrowhead::Triangle;
         },
         {-1, -10.2, 20.2, 10.2}},
        {"arrowhead on a closed path adds nothing", square, corner_box,
         [](StrokeLayer& s) {
             s.join = LineJoin::Round;
             s.start_arrow = Arrowhead::Triangle;
         },
         {-1, -1, 11, 11}},
        {"profile doubles the band", line, line_box,
         [](StrokeLayer& s) {
             s.join = LineJoin::Round;
             s.profile = WidthProfile{{{0, 2, 2}}};
         },
         {-2, -2, 12, 2}},
        {"no subpath", BezPath{MoveTo{{3, 3}}}, Rect{3, 3, 3, 3}, [](StrokeLayer&) {}, {3, 3, 3, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StrokeLayer s = stroke(2.0);
        c.set(s);
        expect_rect(s.bounds_on(c.path, c.geometric), c.expected);
    }
}

TEST(StrokeBounds, MiterTipsAtTheClosingVertex) {
    // Outside stroke of width 2 on a closed square: band 2, and every corner,
    // the closing one included, reaches 2·√2 along its outer bisector.
    StrokeLayer s = stroke(2.0);
    s.align = StrokeAlign::Outside;
    const BezPath square = poly({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true);
    const Rect r = s.bounds_on(square, {0, 0, 10, 10});
    expect_rect(r, {-2, -2, 12, 12});
    // A triangle's sharp closing corner at (0, 0) pokes out beyond the band.
    StrokeLayer t = stroke(2.0);
    const BezPath tri = poly({{0, 0}, {10, 2}, {10, -2}}, true);
    const Rect tr = t.bounds_on(tri, {0, -2, 10, 2});
    EXPECT_NEAR(tr.x0, -std::sqrt(26.0), 1e-9);  // 1 / cos(half turn) along −x
    StrokeLayer bevel = t;
    bevel.join = LineJoin::Bevel;
    expect_rect(bevel.bounds_on(tri, {0, -2, 10, 2}), {-1, -3, 11, 3});
}

TEST(StrokeBounds, StraightJoinsAndDegenerateSegmentsAddNothing) {
    StrokeLayer s = stroke(2.0);
    s.miter_limit = 1000;
    // Turns by about 0.57°: dot product above 0.9998.
    const BezPath gentle = poly({{0, 0}, {10, 0}, {20, 0.1}});
    expect_rect(s.bounds_on(gentle, {0, 0, 20, 0.1}), {-1, -1, 21, 1.1});
    // A repeated point is no corner.
    const BezPath repeated = poly({{0, 0}, {10, 0}, {10, 0}, {20, 0}});
    expect_rect(s.bounds_on(repeated, {0, 0, 20, 0}), {-1, -1, 21, 1});
}

// ---- hit testing

struct Hit {
    Point p;
    bool hits;
};

void expect_hits(const StrokeLayer& s, const BezPath& path, std::initializer_list<Hit> hits, double tolerance = 0.0,
                 FillRule rule = FillRule::NonZero) {
    for (const Hit& h : hits) {
        SCOPED_TRACE(::testing::Message() << "(" << h.p.x << ", " << h.p.y << ")");
        EXPECT_EQ(s.hits(path, rule, h.p, tolerance), h.hits);
    }
}

// The usual stroke: centred, width 2, round join, butt caps.
StrokeLayer plain() {
    StrokeLayer s = stroke(2.0);
    s.join = LineJoin::Round;
    return s;
}

const BezPath LINE = poly({{0, 0}, {10, 0}});

TEST(StrokeHits, BandAndQuickRejection) {
    expect_hits(stroke(0.0), LINE, {{{5, 0}, false}});
    expect_hits(plain(), LINE,
                {{{5, 0.99}, true}, {{5, -1}, true}, {{5, -1.01}, false}, {{5, 1}, false}, {{10.5, 0}, true},
                 {{11.2, 0}, false}});
    StrokeLayer round = plain();
    round.cap = LineCap::Round;
    expect_hits(round, LINE, {{{-1, 0}, true}, {{11, 0}, false}});
    StrokeLayer square = plain();
    square.cap = LineCap::Square;
    expect_hits(square, LINE, {{{10.9, 0.9}, true}, {{-0.9, -0.9}, true}, {{11.05, 0}, false}});
    StrokeLayer dashed = plain();
    dashed.dash = Dash{{2, 2}};
    expect_hits(dashed, LINE, {{{3, 0.5}, true}});
    expect_hits(plain(), BezPath{MoveTo{{0, 0}}}, {{{0, 0}, false}});
    expect_hits(plain(), LINE, {{{5, 1.2}, true}}, 0.25);
}

TEST(StrokeHits, CurvesUseTheirNearestPoint) {
    BezPath arc{MoveTo{{0, 0}}, CurveTo{{0, 10}, {10, 10}, {10, 0}}};
    const Point top{5, 7.5};  // the cubic's apex
    expect_hits(plain(), arc, {{{top.x, top.y + 0.99}, true}, {{top.x, top.y - 0.99}, true}, {{5, 5}, false}});
    BezPath quad{MoveTo{{0, 0}}, QuadTo{{5, 10}, {10, 0}}};
    expect_hits(plain(), quad, {{{5, 5.9}, true}, {{5, 3.9}, false}});
}

TEST(StrokeHits, WidthProfiles) {
    StrokeLayer lens = plain();
    lens.profile = WidthProfile{{{0, 0, 0}, {0.5, 1, 1}, {1, 0, 0}}};
    expect_hits(lens, LINE, {{{1, 0.9}, false}, {{1, 0.19}, true}, {{5, 0.99}, true}});
    StrokeLayer dashed = lens;
    dashed.dash = Dash{{2, 2}};
    dashed.cap = LineCap::Round;
    expect_hits(dashed, LINE, {{{1, 0.9}, true}});

    StrokeLayer left_only = plain();
    left_only.profile = WidthProfile{{{0, 1, 0}, {1, 1, 0}}};
    // Left of a line running right, y down, is toward −y.
    expect_hits(left_only, LINE, {{{5, -0.5}, true}, {{5, 0.5}, false}, {{10.5, 0.5}, true}});
}

TEST(StrokeHits, ProfileWidensAtCorners) {
    // Thin at the ends, full width halfway: a segment that ends in a corner
    // takes the width at that corner, a straight run does not.
    StrokeLayer s = plain();
    s.profile = WidthProfile{{{0, 0.1, 0.1}, {0.5, 1, 1}, {1, 0.1, 0.1}}};
    expect_hits(s, poly({{0, 0}, {10, 0}, {10, 10}}), {{{2, -0.98}, true}, {{9.5, -0.98}, true}});
    expect_hits(s, poly({{0, 0}, {10, 0}, {20, 0}}), {{{2, -0.98}, false}, {{9.5, -0.98}, false}, {{9.5, -0.95}, true}});
}

TEST(StrokeHits, AlignedStrokesPaintOneSide) {
    const BezPath square = poly({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true);
    StrokeLayer inside = plain();
    inside.align = StrokeAlign::Inside;
    expect_hits(inside, square, {{{5, 1.5}, true}, {{5, -0.5}, false}});
    expect_hits(inside, square, {{{5, -0.05}, true}}, 0.1);
    StrokeLayer outside = plain();
    outside.align = StrokeAlign::Outside;
    expect_hits(outside, square, {{{5, -1.5}, true}, {{5, 0.5}, false}});
    // On an open path the alignment is centred.
    expect_hits(outside, LINE, {{{5, 0.9}, true}, {{5, -0.9}, true}, {{5, 1.5}, false}});
}

TEST(StrokeHits, FillRuleDecidesTheOverlap) {
    // Two overlapping squares running the same way; (5, 5) lies in both.
    BezPath path = poly({{0, 0}, {6, 0}, {6, 6}, {0, 6}}, true);
    for (const auto& el : poly({{4, 4}, {10, 4}, {10, 10}, {4, 10}}, true)) path.push_back(el);
    StrokeLayer inside = plain();
    inside.align = StrokeAlign::Inside;
    inside.width = 1.5;
    // (5, 4.6) lies 0.6 inside the second square's top edge, in the overlap.
    expect_hits(inside, path, {{{5, 4.6}, true}}, 0.0, FillRule::NonZero);
    expect_hits(inside, path, {{{5, 4.6}, false}}, 0.0, FillRule::EvenOdd);
}

TEST(StrokeHits, MiterRegions) {
    const BezPath corner = poly({{0, 0}, {10, 0}, {10, 10}});
    StrokeLayer miter = stroke(2.0);
    expect_hits(miter, corner, {{{10.9, -0.9}, true}, {{11.1, -0.5}, false}});
    miter.miter_limit = 1.2;
    expect_hits(miter, corner, {{{10.9, -0.9}, false}});
    StrokeLayer round = plain();
    expect_hits(round, corner, {{{10.9, -0.9}, false}});
}

TEST(StrokeHits, Arrowheads) {
    StrokeLayer tip = plain();
    tip.end_arrow = Arrowhead::Triangle;
    tip.arrow_align = ArrowAlign::Tip;
    // Size 2: within 9.2 of the end point in any direction.
    expect_hits(tip, LINE, {{{10, 9.1}, true}, {{10 + 9.2 / SQRT_2 - 0.01, 9.2 / SQRT_2 - 0.01}, true}, {{10, 9.3}, false}});
    expect_hits(tip, LINE, {{{10, 9.3}, true}}, 0.2);

    StrokeLayer extend = plain();
    extend.end_arrow = Arrowhead::Triangle;
    expect_hits(extend, LINE,
                {{{18.9, 0}, true},
                 {{19.1, 0}, false},
                 {{10.8, 3.9}, true},
                 {{10.8, 4.1}, false},
                 {{1.0, 3.9}, true},
                 {{0.7, 3.9}, false}});

    // Only the first subpath's start and the last subpath's end carry heads.
    BezPath two = poly({{0, 0}, {10, 0}});
    for (const auto& el : poly({{0, 20}, {10, 20}})) two.push_back(el);
    StrokeLayer both = plain();
    both.start_arrow = Arrowhead::Circle;
    both.end_arrow = Arrowhead::Circle;
    both.arrow_align = ArrowAlign::Tip;
    expect_hits(both, two, {{{-5, 0}, true}, {{15, 0}, false}, {{15, 20}, true}, {{-5, 20}, false}});
    expect_hits(both, poly({{0, 0}, {10, 0}, {10, 10}}, true), {{{-5, 0}, false}});
}

}  // namespace
}  // namespace tarnolite_doc::appearance
