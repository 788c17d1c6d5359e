// Segments and contour tidying: conversion to segments, height snapping, the
// kept points and reference curves, merging of runs, anchors from segments
// and sliver removal.
#include <gtest/gtest.h>

#include <vector>

#include "pathops_testing.hpp"
#include "tarnolite/pathops/tidy.hpp"

namespace {

using namespace tarnolite_pathops::boolean;
using namespace pathops_testing;
using tarnolite_geom::CubicBez;
using tarnolite_geom::path::AnchorKind;
using tarnolite_pathops::sweep::Contour;
using tarnolite_pathops::sweep::ContourList;

Seg line(Point a, Point b) { return {a, a, b, b, true}; }
Seg curve(const CubicBez& c) { return {c.p0, c.p1, c.p2, c.p3, false}; }

// The segments of a closed polyline, each side cut into `pieces` equal parts.
std::vector<Seg> cut_polygon(const std::vector<Point>& pts, int pieces) {
    std::vector<Seg> out;
    for (std::size_t i = 0; i < pts.size(); ++i) {
        const Point a = pts[i], b = pts[(i + 1) % pts.size()];
        for (int k = 0; k < pieces; ++k) out.push_back(line(a.lerp(b, double(k) / pieces), a.lerp(b, double(k + 1) / pieces)));
    }
    return out;
}

TEST(Tidy, ToSegStraightness) {
    using tarnolite_geom::Line;
    using tarnolite_geom::QuadBez;
    struct Case {
        const char* name;
        tarnolite_geom::PathSeg seg;
        bool straight;
    };
    const Case cases[] = {
        {"line", Line{{0, 0}, {5, 0}}, true},
        {"quadratic on its chord", QuadBez{{0, 0}, {5, 0}, {10, 0}}, true},
        // A quadratic's tolerance is absolute: 1e-9 off the chord at the raised points.
        {"quadratic slightly bent", QuadBez{{0, 0}, {5, 3e-9}, {10, 0}}, false},
        {"quadratic beyond its end", QuadBez{{0, 0}, {20, 0}, {10, 0}}, false},
        {"cubic on its chord", CubicBez{{0, 0}, {3, 0}, {6, 0}, {9, 0}}, true},
        // A cubic's tolerance grows with its chord: (1 + 1000)·1e-9 here.
        {"long cubic, 5e-7 off", CubicBez{{0, 0}, {300, 5e-7}, {600, 0}, {1000, 0}}, true},
        {"long cubic, 2e-6 off", CubicBez{{0, 0}, {300, 2e-6}, {600, 0}, {1000, 0}}, false},
        {"closed tiny cubic", CubicBez{{1, 1}, {1, 1}, {1 + 5e-10, 1}, {1, 1}}, true},
        {"loop", CubicBez{{0, 0}, {10, 10}, {-10, 10}, {0, 0}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(to_seg(c.seg).straight, c.straight);
    }
    // A line keeps its ends as inner points; a quadratic is raised.
    EXPECT_EQ(to_seg(Line{{0, 0}, {5, 0}}), line({0, 0}, {5, 0}));
    const Seg q = to_seg(QuadBez{{0, 0}, {3, 6}, {6, 0}});
    EXPECT_POINT_NEAR(q.p1, (Point{2, 4}), 1e-12);
    EXPECT_POINT_NEAR(q.p2, (Point{4, 4}), 1e-12);
}

TEST(Tidy, FillBezpathClosesOpenSubpaths) {
    PathData p;
    SubPath open = SubPath::polyline({{0, 0}, {10, 0}, {10, 10}}, false);
    open.anchors[2].out = {5, 20};  // the closing segment uses the end handles
    open.anchors[0].in = {-5, 5};
    p.subpaths = {open, SubPath::polyline({{50, 50}}, true), SubPath::polyline({{0, 0}, {1, 1}}, true)};
    const BezPath b = fill_bezpath(p);
    EXPECT_EQ(b, bez("M0 0 L10 0 L10 10 C5 20 -5 5 0 0 Z M0 0 L1 1 L0 0 Z"));
}

TEST(Tidy, SnapHorizontalsMeasuresFromTheLowestMember) {
    struct Case {
        std::vector<double> in, out;
    };
    const Case cases[] = {
        {{0, 0.0000004, 0.0000009}, {0, 0, 0}},
        {{0, 0.0000004, 0.0000011, 0.0000013}, {0, 0, 0.0000011, 0.0000011}},
    };
    for (const Case& c : cases) {
        BezPath p;
        for (std::size_t i = 0; i < c.in.size(); ++i) {
            const Point pt{double(i), c.in[i]};
            if (i == 0)
                p.emplace_back(tarnolite_geom::MoveTo{pt});
            else
                p.emplace_back(tarnolite_geom::LineTo{pt});
        }
        snap_horizontals(std::span<BezPath>(&p, 1), 1e-6);
        for (std::size_t i = 0; i < c.out.size(); ++i) {
            const Point q = i == 0 ? std::get<tarnolite_geom::MoveTo>(p[i]).p : std::get<tarnolite_geom::LineTo>(p[i]).p;
            EXPECT_EQ(q.y, c.out[i]) << i;
            EXPECT_EQ(q.x, double(i));
        }
    }
    // Across paths, and control points follow their end points.
    std::vector<BezPath> two{bez("M0 5 L10 5 Z"), bez("M0 5.0000001 C3 5.0000001 7 5.0000002 10 5.0000002 L10 9 Z")};
    snap_horizontals(two, 1e-6);
    EXPECT_EQ(two[1], bez("M0 5 C3 5 7 5 10 5 L10 9 Z"));
}

TEST(Tidy, StraightRunsMergeUnlessAKeptPointBlocks) {
    // A square whose sides arrive as three collinear pieces each: without
    // kept points the run stops only at the corners (they turn 90°).
    const std::vector<Point> sq{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const auto merged = tidy_segments(cut_polygon(sq, 3), true, Tidy{});
    ASSERT_EQ(merged.size(), 4u);
    const auto sp = segs_to_subpath(merged, true);
    ASSERT_TRUE(sp);
    for (const auto& a : sp->anchors) EXPECT_EQ(a.kind, AnchorKind::Corner);

    // Two collinear pieces merge; a kept point within (max(|x|,|y|)+1)·1e-6 of the joint prevents it.
    const std::vector<Seg> two{line({0, 0}, {5, 0}), line({5, 0}, {10, 0})};
    EXPECT_EQ(tidy_segments(two, false, Tidy{}), (std::vector<Seg>{line({0, 0}, {10, 0})}));
    Tidy blocking;
    blocking.kept = {{5 + 5e-6, 0}};
    EXPECT_EQ(tidy_segments(two, false, blocking).size(), 2u);
    blocking.kept = {{5 + 7e-6, 0}};
    EXPECT_EQ(tidy_segments(two, false, blocking).size(), 1u);

    // A turn of about 1.15° or more (cross ≥ 0.02) ends a run.
    // (A coarse tolerance lets the straight merge itself through.)
    Tidy coarse;
    coarse.tolerance = 1.0;
    const double s = 0.0199, b = 0.0201;
    EXPECT_EQ(tidy_segments({line({0, 0}, {10, 0}), line({10, 0}, {20, 10 * s})}, false, coarse).size(), 1u);
    EXPECT_EQ(tidy_segments({line({0, 0}, {10, 0}), line({10, 0}, {20, 10 * b})}, false, coarse).size(), 2u);
}

TEST(Tidy, StraightRunStopsWhereTheLineDrifts) {
    // Vertices drift upward by 0.0012 per piece; at tolerance 0.01 every
    // vertex must stay within 0.005 of the line from the run's start to its
    // current end.
    std::vector<Seg> segs;
    Point prev{0, 0};
    for (int i = 1; i <= 12; ++i) {
        const Point next{i * 10.0, 0.0012 * i * i};
        segs.push_back(line(prev, next));
        prev = next;
    }
    const auto out = tidy_segments(segs, false, Tidy{});
    ASSERT_GT(out.size(), 1u);
    // Every merged piece obeys the rule, and no merged piece could take its successor's first piece.
    std::size_t used = 0;
    for (const Seg& m : out) {
        const Point I = m.p0, J = m.p3;
        std::size_t k = used;
        while (k < segs.size() && segs[k].p3 != J) ++k;
        ASSERT_LT(k, segs.size());
        for (std::size_t i = used; i <= k; ++i)
            EXPECT_LE(std::fabs((segs[i].p3 - I).cross(J - I)) / (J - I).hypot(), 0.005);
        if (k + 1 < segs.size()) {
            const Point J2 = segs[k + 1].p3;
            bool fits = true;
            for (std::size_t i = used; i <= k + 1; ++i)
                fits = fits && std::fabs((segs[i].p3 - I).cross(J2 - I)) / (J2 - I).hypot() <= 0.005;
            EXPECT_FALSE(fits);
        }
        used = k + 1;
    }
    EXPECT_EQ(used, segs.size());
}

TEST(Tidy, CutCircleIsRestoredFromItsInputCurves) {
    const SubPath c = circle({50, 50}, 40);
    BezPath input;
    c.to_bezpath_into(input);
    const Tidy tidy = Tidy::keeping(std::span<const BezPath>(&input, 1));
    EXPECT_EQ(tidy.kept.size(), 4u);
    EXPECT_EQ(tidy.curves.size(), 4u);
    // Cut every quarter into pieces at uneven parameters, as a sweep would.
    std::vector<Seg> pieces;
    for (std::size_t i = 0; i < 4; ++i) {
        const CubicBez q = c.segment(i);
        const double cuts[] = {0, 0.13, 0.4, 0.41, 0.77, 1};
        for (int k = 0; k + 1 < 6; ++k) pieces.push_back(curve(q.subsegment(cuts[k], cuts[k + 1])));
    }
    // Start mid-quarter, so the closed list has to rotate to a corner first.
    std::rotate(pieces.begin(), pieces.begin() + 2, pieces.end());
    const auto out = tidy_segments(pieces, true, tidy);
    ASSERT_EQ(out.size(), 4u);
    const auto sp = segs_to_subpath(out, true);
    ASSERT_TRUE(sp);
    for (const auto& a : sp->anchors) EXPECT_EQ(a.kind, AnchorKind::Smooth);
    // The anchors and handles are the input's own, whatever the start.
    for (const auto& a : sp->anchors) {
        bool found = false;
        for (const auto& b : c.anchors)
            if ((a.p - b.p).hypot() < 1e-9) {
                found = true;
                EXPECT_POINT_NEAR(a.in, b.in, 1e-9);
                EXPECT_POINT_NEAR(a.out, b.out, 1e-9);
            }
        EXPECT_TRUE(found);
    }
}

TEST(Tidy, CurvedRunWithoutReferenceIsRefitted) {
    // An arc cut in two with no reference curve: the halves are refitted as
    // one cubic within the tolerance, starting and ending exactly on the run's ends.
    const CubicBez arc{{0, 0}, {0, 55.2}, {44.8, 100}, {100, 100}};
    const auto [a, b] = arc.split(0.37);
    const auto out = tidy_segments({curve(a), curve(b)}, false, Tidy{});
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].p0, arc.p0);
    EXPECT_EQ(out[0].p3, arc.p3);
    EXPECT_FALSE(out[0].straight);
    for (int i = 0; i <= 10; ++i)
        EXPECT_LT(std::sqrt(out[0].cubic().nearest(arc.eval(i / 10.0), 1e-9).distance_sq), 0.01);
}

TEST(Tidy, TinyPiecesDropAndSubpathsNeedTwoSegments) {
    std::vector<Seg> segs{line({0, 0}, {10, 0}), line({10, 0}, {10, 1e-9}), line({10, 1e-9}, {10, 10})};
    const auto out = tidy_segments(segs, false, Tidy{});
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0], line({0, 0}, {10, 0}));

    const std::vector<Seg> one{line({0, 0}, {10, 0})};
    EXPECT_FALSE(segs_to_subpath(one, true));
    EXPECT_FALSE(segs_to_subpath({}, false));
    const auto open = segs_to_subpath(one, false);
    ASSERT_TRUE(open);
    EXPECT_EQ(open->anchors.size(), 2u);
    EXPECT_FALSE(open->closed);
    // Anchors take their handles from the neighbouring segments.
    const std::vector<Seg> two{curve({{0, 0}, {0, 5}, {5, 10}, {10, 10}}), line({10, 10}, {20, 10})};
    const auto sp = segs_to_subpath(two, false);
    ASSERT_TRUE(sp);
    ASSERT_EQ(sp->anchors.size(), 3u);
    EXPECT_EQ(sp->anchors[0].in, (Point{0, 0}));
    EXPECT_EQ(sp->anchors[0].out, (Point{0, 5}));
    EXPECT_EQ(sp->anchors[1].in, (Point{5, 10}));
    EXPECT_EQ(sp->anchors[1].out, (Point{10, 10}));
    EXPECT_EQ(sp->anchors[1].kind, AnchorKind::Corner);
}

TEST(Tidy, SliversAreDroppedAtTheTolerance) {
    ContourList contours{Contour{bez("M0 0 L100 0 L100 0.004 L0 0.004 Z"), std::nullopt, false},
                         Contour{bez("M0 10 L10 10 L10 20 L0 20 Z"), std::nullopt, false}};
    Tidy tidy;
    EXPECT_EQ(all_contours_to_path(contours, tidy).subpaths.size(), 1u);
    tidy.tolerance = 0.001;
    EXPECT_EQ(all_contours_to_path(contours, tidy).subpaths.size(), 2u);
    // Listed indices are taken in the given order.
    const PathData picked = contours_to_path(contours, {1, 0}, tidy);
    ASSERT_EQ(picked.subpaths.size(), 2u);
    EXPECT_EQ(picked.subpaths[0].anchors[0].p, (Point{0, 10}));
}

}  // namespace
