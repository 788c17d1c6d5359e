// The path model: conversion to and from element lists, areas, bounds, the
// nearest point, and the element-list functions of `bez`.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "curve_testing.hpp"
#include "tarnolite/geom/bez.hpp"
#include "tarnolite/geom/path_data.hpp"
#include "tarnolite/geom/perimeter.hpp"

namespace {

using namespace tarnolite_geom;
using namespace tarnolite_geom::path;

constexpr double KAPPA = 0.5522847498307936;

// A circle of four smooth anchors, running clockwise on the page.
SubPath circle(Point c, double r) {
    const double k = KAPPA * r;
    SubPath sp;
    sp.closed = true;
    sp.anchors = {
        Anchor::with_handles({c.x + r, c.y}, {c.x + r, c.y - k}, {c.x + r, c.y + k}),
        Anchor::with_handles({c.x, c.y + r}, {c.x + k, c.y + r}, {c.x - k, c.y + r}),
        Anchor::with_handles({c.x - r, c.y}, {c.x - r, c.y + k}, {c.x - r, c.y - k}),
        Anchor::with_handles({c.x, c.y - r}, {c.x - k, c.y - r}, {c.x + k, c.y - r}),
    };
    return sp;
}

SubPath unit_square(bool closed = true) { return SubPath::polyline({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, closed); }

TEST(Anchor, SmoothTest) {
    struct Case {
        const char* name;
        Point in, out;  // around p = (0, 0)
        AnchorKind expected;
    };
    const Case cases[] = {
        {"opposite and collinear", {-1, 0}, {2, 0}, AnchorKind::Smooth},
        {"same side", {1, 0}, {2, 0}, AnchorKind::Corner},
        {"bent", {-1, 0}, {1, 1}, AnchorKind::Corner},
        {"retracted in", {0, 0}, {1, 0}, AnchorKind::Corner},
        {"in just extended", {-2e-9, 0}, {1, 0}, AnchorKind::Smooth},
        {"in within the threshold", {-1e-9, 0}, {1, 0}, AnchorKind::Corner},
        // Short handles count as length 1 for the collinearity tolerance.
        {"short handles, tiny bend", {-0.001, 0}, {0.001, 0.0000009}, AnchorKind::Smooth},
        {"long handles, relative bend", {-1000, 0}, {1000, 0.0005}, AnchorKind::Smooth},
        {"long handles, clear bend", {-1000, 0}, {1000, 0.01}, AnchorKind::Corner},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Anchor::with_handles({0, 0}, c.in, c.out).kind, c.expected);
    }
}

TEST(SubPath, SegmentsWrapAndEmptyContourIsSafe) {
    const SubPath sq = unit_square();
    EXPECT_EQ(sq.segment_count(), 4u);
    EXPECT_EQ(unit_square(false).segment_count(), 3u);
    EXPECT_EQ(SubPath{}.segment_count(), 0u);
    EXPECT_EQ(sq.segment(3), (CubicBez{{0, 1}, {0, 1}, {0, 0}, {0, 0}}));
    EXPECT_EQ(sq.segment(7), sq.segment(3));
    // An empty contour has no anchor to index: no division by zero.
    EXPECT_EQ(SubPath{}.segment(2), CubicBez{});
}

TEST(SubPath, ToBezpath) {
    BezPath tri;
    SubPath::polyline({{0, 0}, {10, 0}, {10, 10}}, true).to_bezpath_into(tri);
    EXPECT_EQ(tri, (BezPath{MoveTo{{0, 0}}, LineTo{{10, 0}}, LineTo{{10, 10}}, LineTo{{0, 0}}, ClosePath{}}));

    // The caller's list is extended, not cleared.
    SubPath curved = SubPath::polyline({{0, 0}, {10, 0}}, true);
    curved.anchors[0].in = {-1, 5};  // only the closing segment is curved
    curved.to_bezpath_into(tri);
    ASSERT_EQ(tri.size(), 9u);
    EXPECT_EQ(tri[5], (PathEl{MoveTo{{0, 0}}}));
    EXPECT_EQ(tri[6], (PathEl{LineTo{{10, 0}}}));
    EXPECT_EQ(tri[7], (PathEl{CurveTo{{10, 0}, {-1, 5}, {0, 0}}}));
    EXPECT_EQ(tri[8], (PathEl{ClosePath{}}));

    BezPath small;
    SubPath{{Anchor::at({1, 1})}, false}.to_bezpath_into(small);
    SubPath{{Anchor::at({2, 2})}, true}.to_bezpath_into(small);
    SubPath{}.to_bezpath_into(small);
    EXPECT_EQ(small, (BezPath{MoveTo{{1, 1}}, MoveTo{{2, 2}}, ClosePath{}}));

    // A handle exactly 1e-9 from its point is retracted (the bound is
    // inclusive); one whose distance is not a number is not.
    struct Case {
        const char* name;
        Point out;
        bool line;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {"at the point", {0, 0}, true},
        {"exactly 1e-9 away", {1e-9, 0}, true},
        {"just beyond", {2e-9, 0}, false},
        {"not a number", {nan, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SubPath sp = SubPath::polyline({{0, 0}, {10, 0}}, false);
        sp.anchors[0].out = c.out;
        BezPath el;
        sp.to_bezpath_into(el);
        ASSERT_EQ(el.size(), 2u);
        EXPECT_EQ(std::holds_alternative<LineTo>(el[1]), c.line);
    }
}

TEST(BezPath, PerimeterCountsClosingLines) {
    BezPath square;
    SubPath::polyline({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true).to_bezpath_into(square);
    EXPECT_DOUBLE_EQ(perimeter(square, 1e-6), 40.0);
    // A close element after an open run adds its closing line.
    const BezPath open_then_closed{MoveTo{{0, 0}}, LineTo{{3, 0}}, LineTo{{3, 4}}, ClosePath{}};
    EXPECT_DOUBLE_EQ(perimeter(open_then_closed, 1e-6), 12.0);
    BezPath circle_path;
    circle({0, 0}, 10).to_bezpath_into(circle_path);
    EXPECT_NEAR(perimeter(circle_path, 1e-9), 2.0 * M_PI * 10.0, 0.01);  // the cubic circle's own length
    EXPECT_EQ(perimeter(BezPath{}, 1e-6), 0.0);
}

TEST(PathData, FromBezpath) {
    struct Case {
        const char* name;
        BezPath elements;
        PathData expected;
    };
    const Anchor s00 = Anchor::at({0, 0});
    const Case cases[] = {
        {"explicit return merges into the start",
         {MoveTo{{0, 0}}, LineTo{{10, 0}}, LineTo{{10, 10}}, LineTo{{0, 0}}, ClosePath{}},
         PathData::single(SubPath::polyline({{0, 0}, {10, 0}, {10, 10}}, true))},
        {"a return 1e-6 short stays",
         {MoveTo{{0, 0}}, LineTo{{10, 0}}, LineTo{{10, 10}}, LineTo{{1e-6, 0}}, ClosePath{}},
         PathData::single(SubPath::polyline({{0, 0}, {10, 0}, {10, 10}, {1e-6, 0}}, true))},
        {"quadratic raised",
         {MoveTo{{0, 0}}, QuadTo{{3, 3}, {6, 0}}},
         PathData::single(SubPath{{{{0, 0}, {0, 0}, {2, 2}, AnchorKind::Corner},
                                   {{6, 0}, {4, 2}, {6, 0}, AnchorKind::Corner}},
                                  false})},
        {"drawing before a move starts at the origin",
         {LineTo{{5, 5}}},
         PathData::single(SubPath::polyline({{0, 0}, {5, 5}}, false))},
        {"two moves give two one-anchor contours",
         {MoveTo{{1, 1}}, MoveTo{{2, 2}}},
         PathData{{SubPath::polyline({{1, 1}}, false), SubPath::polyline({{2, 2}}, false)}}},
        {"a lone close is ignored", {ClosePath{}}, PathData{}},
        {"close without a return keeps a straight closing segment",
         {MoveTo{{0, 0}}, CurveTo{{0, 5}, {5, 5}, {5, 0}}, ClosePath{}},
         PathData::single(SubPath{{{{0, 0}, {0, 0}, {0, 5}, AnchorKind::Corner},
                                   {{5, 0}, {5, 5}, {5, 0}, AnchorKind::Corner}},
                                  true})},
        {"drawing after a close starts at the closed contour's start",
         {MoveTo{{1, 1}}, LineTo{{2, 1}}, ClosePath{}, LineTo{{3, 3}}},
         PathData{{SubPath::polyline({{1, 1}, {2, 1}}, true), SubPath::polyline({{1, 1}, {3, 3}}, false)}}},
        {"closed single anchor", {MoveTo{{0, 0}}, ClosePath{}}, PathData::single(SubPath{{s00}, true})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PathData::from_bezpath(c.elements), c.expected);
    }
}

TEST(PathData, FromBezpathMarksSmoothAnchors) {
    // A circle of four curve-tos returning to the start comes back whole.
    const PathData p = PathData::single(circle({0, 0}, 10));
    const PathData back = PathData::from_bezpath(p.to_bezpath());
    ASSERT_EQ(back.subpaths.size(), 1u);
    ASSERT_EQ(back.subpaths[0].anchors.size(), 4u);
    EXPECT_TRUE(back.subpaths[0].closed);
    for (const Anchor& a : back.subpaths[0].anchors) EXPECT_EQ(a.kind, AnchorKind::Smooth);
    EXPECT_EQ(back, p);

    // Two open subpaths each passing smoothly through a middle anchor.
    const BezPath two{MoveTo{{0, 0}}, CurveTo{{0, 5}, {5, 10}, {10, 10}}, CurveTo{{15, 10}, {20, 5}, {20, 0}},
                      MoveTo{{0, 50}}, CurveTo{{0, 55}, {5, 60}, {10, 60}}, CurveTo{{15, 60}, {20, 55}, {20, 50}}};
    const PathData q = PathData::from_bezpath(two);
    ASSERT_EQ(q.subpaths.size(), 2u);
    for (const SubPath& sp : q.subpaths) {
        EXPECT_FALSE(sp.closed);
        EXPECT_EQ(sp.anchors[0].kind, AnchorKind::Corner);
        EXPECT_EQ(sp.anchors[1].kind, AnchorKind::Smooth);
        EXPECT_EQ(sp.anchors[2].kind, AnchorKind::Corner);
    }
    EXPECT_EQ(q.to_bezpath(), two);
}

TEST(PathData, Areas) {
    EXPECT_DOUBLE_EQ(unit_square().signed_area(), 1.0);
    SubPath ccw = unit_square();
    ccw.reverse();
    EXPECT_DOUBLE_EQ(ccw.signed_area(), -1.0);
    // An open contour adds its closing chord to signed_area, not to area
    // (the chord from (5, 4) back to (1, 1) contributes (5·1 − 4·1)/2).
    const SubPath open_tri = SubPath::polyline({{1, 1}, {5, 1}, {5, 4}}, false);
    const SubPath closed_tri = SubPath::polyline({{1, 1}, {5, 1}, {5, 4}}, true);
    EXPECT_DOUBLE_EQ(open_tri.signed_area(), 6.0);
    EXPECT_DOUBLE_EQ(closed_tri.signed_area(), 6.0);
    EXPECT_DOUBLE_EQ(closed_tri.area(), 6.0);
    EXPECT_DOUBLE_EQ(open_tri.area(), 5.5);
    // Curved: area agrees with the element list's, and with the circle's.
    const SubPath c = circle({3, 4}, 10);
    EXPECT_NEAR(c.signed_area(), c.area(), 1e-9);
    EXPECT_NEAR(c.area(), signed_area(PathData::single(c).to_bezpath()), 1e-9);
    EXPECT_NEAR(c.signed_area(), 314.1592653589793, 0.2);
    EXPECT_EQ(SubPath::polyline({{1, 1}}, true).signed_area(), 0.0);
}

TEST(PathData, TransformAndPredicates) {
    PathData p{{unit_square(), SubPath{}}};
    const PathData moved = p.transformed(Affine::translate({2, 3}) * Affine::scale(2));
    EXPECT_EQ(moved.subpaths[0].anchors[2].p, (Point{4, 5}));
    EXPECT_EQ(moved.subpaths[0].anchors[2].in, (Point{4, 5}));
    EXPECT_EQ(p.anchor_count(), 4u);
    EXPECT_FALSE(p.is_empty());
    EXPECT_FALSE(p.is_closed());  // the empty contour is open
    EXPECT_TRUE(PathData{{SubPath{}}}.is_empty());
    EXPECT_TRUE(PathData{}.is_empty());
    EXPECT_FALSE(PathData{}.is_closed());
    EXPECT_TRUE(PathData::single(unit_square()).is_closed());
}

TEST(PathData, Bounds) {
    EXPECT_FALSE(PathData{}.bounds());
    EXPECT_FALSE(PathData{{SubPath{}}}.control_bounds());
    const PathData one = PathData::single(SubPath{{Anchor::with_handles({3, 4}, {0, 0}, {9, 9})}, false});
    EXPECT_EQ(one.bounds(), (Rect{3, 4, 3, 4}));
    EXPECT_EQ(one.control_bounds(), (Rect{0, 0, 9, 9}));

    const PathData c = PathData::single(circle({0, 0}, 10));
    const Rect b = *c.bounds();
    EXPECT_NEAR(b.x0, -10, 1e-12);
    EXPECT_NEAR(b.y0, -10, 1e-12);
    EXPECT_NEAR(b.x1, 10, 1e-12);
    EXPECT_NEAR(b.y1, 10, 1e-12);
    EXPECT_EQ(*c.control_bounds(), (Rect{-10, -10, 10, 10}));  // handles stay on the box here
    // An arch: the handles reach past the curve.
    const PathData arch = PathData::from_bezpath({MoveTo{{0, 0}}, CurveTo{{0, -10}, {10, -10}, {10, 0}}});
    EXPECT_NEAR(arch.bounds()->y0, -7.5, 1e-12);
    EXPECT_EQ(arch.control_bounds()->y0, -10.0);
    // The tight box agrees with the element list's.
    EXPECT_EQ(*arch.bounds(), bounding_box(arch.to_bezpath()));

    // Several one-anchor contours: no segment, the box of their points.
    const PathData dots{{SubPath::polyline({{10, 10}}, false), SubPath::polyline({{20, 5}}, true)}};
    EXPECT_EQ(dots.bounds(), (Rect{10, 5, 20, 10}));

    // NaN coordinates are passed over by the control box.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const PathData with_nan = PathData::single(SubPath::polyline({{nan, 1}, {2, nan}, {3, 3}}, false));
    EXPECT_EQ(with_nan.control_bounds(), (Rect{2, 1, 3, 3}));
}

TEST(PathData, Nearest) {
    EXPECT_FALSE(PathData{}.nearest({0, 0}));
    EXPECT_FALSE((PathData{{SubPath::polyline({{1, 1}}, false), SubPath::polyline({{2, 2}}, true)}}.nearest({0, 0})));

    const PathData sq = PathData::single(SubPath::polyline({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true));
    const NearestHit h = *sq.nearest({5, -3});
    EXPECT_EQ(h.subpath, 0u);
    EXPECT_EQ(h.segment, 0u);
    EXPECT_NEAR(h.distance, 3.0, 1e-9);
    EXPECT_POINT_NEAR(h.point, (Point{5, 0}), 1e-9);
    // t is the cubic form's parameter: the midpoint of a straight segment is t = 0.5.
    EXPECT_NEAR(h.t, 0.5, 1e-6);
    // The closing segment counts.
    const NearestHit left = *sq.nearest({-2, 5});
    EXPECT_EQ(left.segment, 3u);
    EXPECT_NEAR(left.distance, 2.0, 1e-9);
    // Equal distances keep the earlier segment: the corner (10, 0) ends
    // segment 0 and starts segment 1.
    const NearestHit corner = *sq.nearest({12, -2});
    EXPECT_EQ(corner.segment, 0u);
    EXPECT_NEAR(corner.t, 1.0, 1e-9);
    // A later contour wins only when strictly nearer.
    const PathData twice{{sq.subpaths[0], sq.subpaths[0]}};
    EXPECT_EQ(twice.nearest({5, -3})->subpath, 0u);
    const PathData c = PathData::single(circle({0, 0}, 10));
    EXPECT_NEAR(c.nearest({30, 0})->distance, 20.0, 1e-9);
}

TEST(Bez, Subpaths) {
    const BezPath p{MoveTo{{0, 0}}, LineTo{{1, 0}}, MoveTo{{5, 5}}, LineTo{{6, 5}},
                    LineTo{{6, 6}}, ClosePath{}, MoveTo{{9, 9}}};
    EXPECT_EQ(bez::subpaths(p), (std::vector<bez::SubpathRange>{{0, 2, false}, {2, 6, true}}));
    EXPECT_TRUE(bez::subpaths(BezPath{}).empty());
    // Repeated closes and a drawing run after a close.
    const BezPath q{MoveTo{{0, 0}}, LineTo{{1, 0}}, ClosePath{}, ClosePath{}, LineTo{{2, 2}}, LineTo{{3, 3}}};
    EXPECT_EQ(bez::subpaths(q), (std::vector<bez::SubpathRange>{{0, 3, true}, {4, 6, false}}));
}

TEST(Bez, SegmentsFollowTheWalk) {
    const BezPath p{MoveTo{{0, 0}}, LineTo{{1, 0}}, QuadTo{{2, 1}, {1, 2}}, ClosePath{}};
    EXPECT_EQ(bez::segments(p),
              (std::vector<PathSeg>{Line{{0, 0}, {1, 0}}, QuadBez{{1, 0}, {2, 1}, {1, 2}}, Line{{1, 2}, {0, 0}}}));
    EXPECT_TRUE(bez::segments(BezPath{}).empty());
}

TEST(Bez, TangentFallbacks) {
    struct Case {
        const char* name;
        PathSeg seg;
        double t;
        Vec2 expected;
    };
    const double r = std::sqrt(0.5);
    const Case cases[] = {
        {"line", Line{{0, 0}, {3, 4}}, 0.3, {0.6, 0.8}},
        {"zero line", Line{{1, 1}, {1, 1}}, 0.5, {1, 0}},
        {"quad start", QuadBez{{0, 0}, {1, 0}, {1, 1}}, 0.0, {1, 0}},
        {"quad with retracted control", QuadBez{{0, 0}, {0, 0}, {1, 1}}, 0.0, {r, r}},
        {"cubic retracted first handle", CubicBez{{0, 0}, {0, 0}, {0, 5}, {5, 5}}, 0.0, {0, 1}},
        {"cubic retracted last handle", CubicBez{{0, 0}, {5, 0}, {5, 5}, {5, 5}}, 1.0, {0, 1}},
        {"cubic both handles at the ends", CubicBez{{0, 0}, {0, 0}, {3, 4}, {3, 4}}, 1.0, {0.6, 0.8}},
        {"cubic all points equal", CubicBez{{2, 2}, {2, 2}, {2, 2}, {2, 2}}, 0.5, {1, 0}},
        {"cubic middle", CubicBez{{0, 0}, {1, 0}, {2, 0}, {3, 0}}, 0.5, {1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Vec2 d = bez::tangent(c.seg, c.t);
        EXPECT_NEAR(d.x, c.expected.x, 1e-12);
        EXPECT_NEAR(d.y, c.expected.y, 1e-12);
    }
}

TEST(Bez, Kink) {
    const Line a{{0, 0}, {1, 0}};
    EXPECT_FALSE(bez::kink(a, Line{{1, 0}, {2, 0}}));
    EXPECT_TRUE(bez::kink(a, Line{{1, 0}, {1, 1}}));
    // About 1.146 degrees is the threshold.
    auto turned = [](double deg) {
        const double r = deg * 3.141592653589793 / 180.0;
        return Line{{1, 0}, {1 + std::cos(r), std::sin(r)}};
    };
    EXPECT_FALSE(bez::kink(a, turned(1.1)));
    EXPECT_TRUE(bez::kink(a, turned(1.2)));
    // A smooth joint between curves.
    EXPECT_FALSE(bez::kink(CubicBez{{0, 0}, {0, 5}, {5, 10}, {10, 10}}, CubicBez{{10, 10}, {15, 10}, {20, 5}, {20, 0}}));
}

}  // namespace
