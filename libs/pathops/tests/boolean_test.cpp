// The arrangement, normalisation, union and the boolean operations: tables of
// small cases with known answers, then oracles on seeded random polygons
// (point sampling, Clipper's areas, |A∪B| + |A∩B| = |A| + |B|, repeatability).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "pathops_testing.hpp"
#include "tarnolite/geom/perimeter.hpp"
#include "tarnolite/pathops/arrangement.hpp"
#include "tarnolite/pathops/boolean.hpp"
#include "tarnolite/pathops/normalize.hpp"

#ifdef TARNOLITE_HAVE_CLIPPER
#include <polyclipping/clipper.hpp>
#endif

namespace {

using namespace tarnolite_pathops::boolean;
using namespace pathops_testing;
using tarnolite_geom::path::AnchorKind;
using tarnolite_pathops::sweep::ContourList;

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

bool filled(const PathData& p, Point q, FillRule rule = FillRule::NonZero) {
    return covers(rule, tarnolite_geom::winding(p.to_bezpath(), q));
}

double area_of(const ContourList& contours) {
    double a = 0.0;
    for (const auto& c : contours) a += tarnolite_geom::signed_area(c.path);
    return a;
}

std::vector<ArrangementInput> inputs(std::initializer_list<std::pair<PathData, FillRule>> list) {
    std::vector<ArrangementInput> out;
    for (const auto& [p, r] : list) out.push_back({fill_bezpath(p), r});
    return out;
}

// A five-pointed star drawn as one self-crossing subpath.
PathData star(Point c, double r) {
    std::vector<Point> pts;
    for (int k = 0; k < 5; ++k) {
        const double a = -M_PI / 2 + k * 4 * M_PI / 5;
        pts.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    return PathData::single(SubPath::polyline(pts, true));
}

TEST(Arrangement, EmptyNonFiniteAndRefused) {
    const auto none = Arrangement::create({});
    ASSERT_TRUE(none);
    EXPECT_EQ(none->topology.graph.eps, 1e-6);
    EXPECT_TRUE(none->topology.graph.segments.empty());
    EXPECT_TRUE(none->contours([](const Coverage&) { return true; }).empty());

    PathData bad = rect(0, 0, 1, 1);
    bad.subpaths[0].anchors[2].out = {NaN, 0};
    const auto nonfinite = Arrangement::create(inputs({{rect(0, 0, 5, 5), FillRule::NonZero}, {bad, FillRule::NonZero}}));
    ASSERT_FALSE(nonfinite);
    EXPECT_EQ(nonfinite.error().kind, FailureKind::NonFinite);

    std::vector<ArrangementInput> open{{bez("M0 0 L10 0 L10 10"), FillRule::NonZero}};
    const auto refused = Arrangement::create(std::move(open));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().kind, FailureKind::Refused);
    // A subpath that returns exactly to its start needs no close element.
    std::vector<ArrangementInput> returning{{bez("M0 0 L10 0 L10 10 L0 0"), FillRule::NonZero}};
    EXPECT_TRUE(Arrangement::create(std::move(returning)));
}

TEST(Arrangement, CoverageOfIdenticalAndSelfOverlappingInputs) {
    // Two identical squares: inside, both inputs wind once.
    const auto a = Arrangement::create(inputs({{rect(0, 0, 10, 10), FillRule::NonZero}, {rect(0, 0, 10, 10), FillRule::NonZero}}));
    ASSERT_TRUE(a);
    bool saw_both = false;
    for (std::uint32_t s = 0; s < a->topology.graph.segments.size(); ++s) {
        for (const Multi* w : {&a->topology.left[s], &a->topology.right[s]}) {
            if (w->entries().empty()) continue;
            EXPECT_EQ(std::abs((*w)[0]), 1);
            EXPECT_EQ(std::abs((*w)[1]), 1);
            saw_both = true;
        }
    }
    EXPECT_TRUE(saw_both);
    const auto both = a->contours([](const Coverage& c) { return c[0] && c[1]; });
    ASSERT_EQ(both.size(), 1u);
    EXPECT_DOUBLE_EQ(area_of(both), 100.0);
    EXPECT_TRUE(a->contours([](const Coverage& c) { return c[0] != c[1]; }).empty());

    // A path covering a square twice: flag set under NonZero, clear under EvenOdd.
    PathData twice = rect(0, 0, 10, 10);
    twice.subpaths.push_back(twice.subpaths[0]);
    for (FillRule rule : {FillRule::NonZero, FillRule::EvenOdd}) {
        const auto t = Arrangement::create(inputs({{twice, rule}}));
        ASSERT_TRUE(t);
        const auto c = t->contours([](const Coverage& cov) { return cov[0]; });
        EXPECT_EQ(c.size(), rule == FillRule::NonZero ? 1u : 0u);
    }

    // A place only input 0 reaches still shows three flags.
    const auto three = Arrangement::create(inputs({{rect(0, 0, 10, 10), FillRule::NonZero},
                                                   {rect(20, 0, 30, 10), FillRule::NonZero},
                                                   {rect(40, 0, 50, 10), FillRule::NonZero}}));
    ASSERT_TRUE(three);
    std::size_t asked = 0;
    three->contours([&](const Coverage& c) {
        EXPECT_EQ(c.size(), 3u);
        ++asked;
        return c[0] && !c[1] && !c[2];
    });
    EXPECT_GT(asked, 0u);
}

TEST(Arrangement, HeightsSnapAcrossInputsAndJunctions) {
    const auto a = Arrangement::create(
        {{bez("M0 5 L10 5 L10 0 Z"), FillRule::NonZero}, {bez("M0 5.0000001 L10 5.0000002 L10 9 Z"), FillRule::NonZero}});
    ASSERT_TRUE(a);
    for (const Point& p : a->topology.graph.points) EXPECT_TRUE(p.y == 5.0 || p.y == 0.0 || p.y == 9.0) << p.y;

    // A T: three segment ends at (5, 0), the corners of two touching squares.
    const auto t = Arrangement::create(inputs({{rect(0, 0, 10, 10), FillRule::NonZero}, {rect(5, -10, 15, 0), FillRule::NonZero}}));
    ASSERT_TRUE(t);
    const auto j = t->junctions();
    ASSERT_EQ(j.size(), 2u);
    EXPECT_EQ(j[0], (Point{5, 0}));
    EXPECT_EQ(j[1], (Point{10, 0}));
    // A lone square has none.
    const auto one = Arrangement::create(inputs({{rect(0, 0, 10, 10), FillRule::NonZero}}));
    EXPECT_TRUE(one->junctions().empty());
}

TEST(Boolean, TableOfSmallCases) {
    const PathData big = rect(0, 0, 100, 100), small = rect(25, 25, 75, 75);
    // Difference: an outline and a hole of four corners each, opposite senses.
    const auto diff = try_boolean(big, FillRule::NonZero, small, FillRule::NonZero, BoolOp::Difference, 0.01);
    ASSERT_TRUE(diff);
    ASSERT_EQ(diff->subpaths.size(), 2u);
    for (const SubPath& sp : diff->subpaths) {
        EXPECT_EQ(sp.anchors.size(), 4u);
        EXPECT_TRUE(sp.closed);
        for (const auto& an : sp.anchors) EXPECT_EQ(an.kind, AnchorKind::Corner);
    }
    EXPECT_LT(PathData::single(diff->subpaths[0]).subpaths[0].signed_area() *
                  PathData::single(diff->subpaths[1]).subpaths[0].signed_area(),
              0.0);
    EXPECT_DOUBLE_EQ(area(*diff, FillRule::NonZero), 7500.0);
    EXPECT_DOUBLE_EQ(area(*diff, FillRule::EvenOdd), 7500.0);

    // Disjoint intersection: empty, not a failure.
    const auto disjoint = try_boolean(rect(0, 0, 1, 1), FillRule::NonZero, rect(5, 5, 6, 6), FillRule::NonZero,
                                      BoolOp::Intersection, 0.01);
    ASSERT_TRUE(disjoint);
    EXPECT_TRUE(disjoint->subpaths.empty());

    // Two unit squares sharing an edge: one outline of six anchors, the ends
    // of the shared edge kept as input vertices.
    const PathData u = boolean(rect(0, 0, 1, 1), FillRule::NonZero, rect(1, 0, 2, 1), FillRule::NonZero, BoolOp::Union);
    ASSERT_EQ(u.subpaths.size(), 1u);
    EXPECT_EQ(u.subpaths[0].anchors.size(), 6u);
    EXPECT_DOUBLE_EQ(area(u, FillRule::NonZero), 2.0);

    // X xor X is empty.
    const PathData x = star({0, 0}, 10);
    EXPECT_TRUE(boolean(x, FillRule::NonZero, x, FillRule::NonZero, BoolOp::Xor).subpaths.empty());

    // A path drawn twice over itself is empty under EvenOdd, once under NonZero.
    PathData twice = rect(0, 0, 10, 10);
    twice.subpaths.push_back(twice.subpaths[0]);
    EXPECT_EQ(area(twice, FillRule::EvenOdd), 0.0);
    EXPECT_DOUBLE_EQ(area(twice, FillRule::NonZero), 100.0);
    EXPECT_TRUE(boolean(twice, FillRule::EvenOdd, rect(20, 20, 30, 30), FillRule::NonZero, BoolOp::Intersection).subpaths.empty());

    // One NaN: kind 0 from try_boolean, the empty path from boolean, 0 from area.
    PathData bad = rect(0, 0, 10, 10);
    bad.subpaths[0].anchors[1].p.x = NaN;
    const auto failed = try_boolean(bad, FillRule::NonZero, big, FillRule::NonZero, BoolOp::Union, 0.01);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().kind, FailureKind::NonFinite);
    EXPECT_TRUE(boolean(bad, FillRule::NonZero, big, FillRule::NonZero, BoolOp::Union).subpaths.empty());
    EXPECT_EQ(area(bad, FillRule::NonZero), 0.0);

    // An open U as B of a difference removes what it and its closing line enclose.
    const PathData U = PathData::single(SubPath::polyline({{20, 20}, {20, 60}, {60, 60}, {60, 20}}, false));
    EXPECT_DOUBLE_EQ(area(boolean(big, FillRule::NonZero, U, FillRule::NonZero, BoolOp::Difference), FillRule::NonZero),
                     10000.0 - 1600.0);

    // A sliver 0.004 wide and 50 long is left out at 0.01, kept at 0.001.
    const PathData a = rect(0, 0, 50, 10), b = rect(0, 9.996, 50, 20);
    EXPECT_TRUE(boolean(a, FillRule::NonZero, b, FillRule::NonZero, BoolOp::Intersection).subpaths.empty());
    EXPECT_EQ(try_boolean(a, FillRule::NonZero, b, FillRule::NonZero, BoolOp::Intersection, 0.001)->subpaths.size(), 1u);
}

TEST(Normalize, TableOfSmallCases) {
    // Only subpaths of one anchor: the empty path, not a failure.
    PathData dots;
    dots.subpaths = {SubPath::polyline({{1, 1}}, true), SubPath::polyline({{2, 2}}, false)};
    const auto empty = try_normalize(dots, FillRule::NonZero);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->subpaths.empty());
    const UnionItem dot_items[] = {{&dots, FillRule::NonZero}};
    EXPECT_TRUE(unite_all(dot_items).subpaths.empty());
    EXPECT_TRUE(unite_all({}).subpaths.empty());

    // NaN: a failure, the empty path from normalize, and left out of a union.
    PathData bad = rect(0, 0, 10, 10);
    bad.subpaths[0].anchors[0].in = {0, NaN};
    bad.subpaths[0].anchors[3].out = {NaN, 0};
    ASSERT_FALSE(try_normalize(bad, FillRule::NonZero));
    EXPECT_EQ(try_normalize(bad, FillRule::NonZero).error().kind, FailureKind::NonFinite);
    EXPECT_TRUE(normalize(bad, FillRule::NonZero).subpaths.empty());
    const PathData good = rect(20, 0, 30, 10);
    const UnionItem mixed[] = {{&bad, FillRule::NonZero}, {&good, FillRule::NonZero}};
    EXPECT_DOUBLE_EQ(area(unite_all(mixed), FillRule::NonZero), 100.0);

    // Two identical squares in one path.
    PathData twice = rect(0, 0, 10, 10);
    twice.subpaths.push_back(twice.subpaths[0]);
    EXPECT_EQ(normalize(twice, FillRule::NonZero).subpaths.size(), 1u);
    EXPECT_TRUE(normalize(twice, FillRule::EvenOdd).subpaths.empty());

    // The star: one outline around it under NonZero, the pentagon left out under EvenOdd.
    const PathData s = star({50, 50}, 40);
    const PathData nz = normalize(s, FillRule::NonZero);
    ASSERT_EQ(nz.subpaths.size(), 1u);
    EXPECT_EQ(nz.subpaths[0].anchors.size(), 10u);
    EXPECT_FALSE(filled(normalize(s, FillRule::EvenOdd), {50, 50}));
    EXPECT_TRUE(filled(nz, {50, 50}));
    const double pentagon = area(s, FillRule::NonZero) - area(s, FillRule::EvenOdd);
    EXPECT_GT(pentagon, 0.0);

    // Nested squares, same sense and opposite sense.
    PathData same = rect(0, 0, 10, 10);
    same.subpaths.push_back(rect(3, 3, 7, 7).subpaths[0]);
    PathData opposite = same;
    opposite.subpaths[1].reverse();
    struct Case {
        const char* name;
        const PathData* path;
        FillRule rule;
        double area;
        std::size_t subpaths;
    };
    const Case cases[] = {
        {"same sense, NonZero", &same, FillRule::NonZero, 100, 1},
        {"same sense, EvenOdd", &same, FillRule::EvenOdd, 84, 2},
        {"opposite sense, NonZero", &opposite, FillRule::NonZero, 84, 2},
        {"opposite sense, EvenOdd", &opposite, FillRule::EvenOdd, 84, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PathData n = normalize(*c.path, c.rule);
        EXPECT_EQ(n.subpaths.size(), c.subpaths);
        EXPECT_DOUBLE_EQ(area(n, FillRule::NonZero), c.area);
        if (n.subpaths.size() == 2) {
            EXPECT_LT(n.subpaths[0].signed_area() * n.subpaths[1].signed_area(), 0.0);
        }
    }

    // An open U normalises to a filled quadrilateral.
    const PathData U = PathData::single(SubPath::polyline({{0, 0}, {0, 10}, {10, 10}, {10, 0}}, false));
    const PathData q = normalize(U, FillRule::NonZero);
    ASSERT_EQ(q.subpaths.size(), 1u);
    EXPECT_EQ(q.subpaths[0].anchors.size(), 4u);
}

TEST(Normalize, UnionMixesFillRules) {
    PathData ring = rect(0, 0, 30, 30);
    ring.subpaths.push_back(rect(10, 10, 20, 20).subpaths[0]);  // same sense: a hole only under EvenOdd
    const PathData side = rect(25, 12, 40, 18);                  // overlaps the ring, not its hole
    const UnionItem items[] = {{&ring, FillRule::EvenOdd}, {&side, FillRule::NonZero}};
    const PathData u = unite_all(items);
    EXPECT_FALSE(filled(u, {15, 15}));
    EXPECT_TRUE(filled(u, {5, 5}));
    EXPECT_TRUE(filled(u, {35, 15}));
    EXPECT_DOUBLE_EQ(area(u, FillRule::NonZero), 900 - 100 + 15 * 6 - 5 * 6);
    const PathData plug = rect(12, 12, 18, 18);
    const UnionItem plugged[] = {{&ring, FillRule::EvenOdd}, {&plug, FillRule::NonZero}};
    EXPECT_TRUE(filled(unite_all(plugged), {15, 15}));
    // One item: the same area as its normalisation.
    const PathData s = star({0, 0}, 20);
    const UnionItem one[] = {{&s, FillRule::EvenOdd}};
    EXPECT_NEAR(area(unite_all(one), FillRule::NonZero), area(normalize(s, FillRule::EvenOdd), FillRule::NonZero), 1e-9);
}

TEST(Normalize, CurvesComeBackAsTheInputsOwn) {
    // Two overlapping circles: the union keeps the circles' own arcs, so the
    // anchors that are not crossing points are the input anchors with their
    // handles, and the area matches the analytic lens within the cubic
    // circle's own error.
    const SubPath c1 = circle({0, 0}, 10), c2 = circle({12, 0}, 10);
    const PathData a = PathData::single(c1), b = PathData::single(c2);
    const PathData u = boolean(a, FillRule::NonZero, b, FillRule::NonZero, BoolOp::Union);
    ASSERT_EQ(u.subpaths.size(), 1u);
    // Every input anchor on the union comes back with the handle of each
    // side whose segment is not cut; the outermost two have both.
    int matched = 0, whole = 0;
    for (const auto& an : u.subpaths[0].anchors)
        for (const SubPath* c : {&c1, &c2})
            for (const auto& in : c->anchors)
                if ((an.p - in.p).hypot() < 1e-9) {
                    ++matched;
                    const bool same_in = (an.in - in.in).hypot() < 1e-6, same_out = (an.out - in.out).hypot() < 1e-6;
                    EXPECT_TRUE(same_in || same_out);
                    whole += same_in && same_out;
                }
    EXPECT_EQ(matched, 6);  // each circle's three outer anchors
    EXPECT_EQ(whole, 2);
    const double r = 10, d = 12;
    const double lens = 2 * r * r * std::acos(d / (2 * r)) - 0.5 * d * std::sqrt(4 * r * r - d * d);
    EXPECT_NEAR(area(u, FillRule::NonZero), 2 * M_PI * r * r - lens, 0.5);
}

TEST(Normalize, HugeAndTinyCoordinates) {
    for (double scale : {1e-3, 1.0, 1e8, 1e150, 1e300}) {
        SCOPED_TRACE(scale);
        PathData a = rect(0, 0, 2 * scale, 2 * scale), b = rect(scale, scale, 3 * scale, 3 * scale);
        const PathData u = boolean(a, FillRule::NonZero, b, FillRule::NonZero, BoolOp::Union);
        ASSERT_EQ(u.subpaths.size(), scale < 0.01 ? 0u : 1u);  // a 0.002 square is thinner than the tolerance
        if (u.subpaths.empty()) continue;
        EXPECT_EQ(u.subpaths[0].anchors.size(), 8u);
        // (Areas of 1e300 squares are beyond doubles; the outline is not.)
        if (scale < 1e200) {
            EXPECT_NEAR(area(u, FillRule::NonZero) / (scale * scale), 7.0, 1e-9);
        }
        const auto box = u.bounds();
        ASSERT_TRUE(box);
        EXPECT_EQ(*box, (tarnolite_geom::Rect{0, 0, 3 * scale, 3 * scale}));
    }
}

// ---------------------------------------------------------------------------
// Oracles on seeded random polygons.

// A random polygon on an integer grid (shared edges, T-junctions and
// collinear overlaps happen often), possibly self-crossing.
PathData grid_polygon(Rng& rng, int n, int size) {
    std::vector<Point> pts;
    for (int i = 0; i < n; ++i) pts.push_back({double(rng.integer(0, size)), double(rng.integer(0, size))});
    return PathData::single(SubPath::polyline(pts, true));
}

double min_distance_to_edges(const PathData& p, Point q) {
    const auto hit = p.nearest(q);
    return hit ? hit->distance : 1e300;
}

TEST(BooleanOracle, PointSamplingAgreesWithTheInputs) {
    Rng rng;
    SCOPED_TRACE(rng.trace());
    const BoolOp ops[] = {BoolOp::Union, BoolOp::Intersection, BoolOp::Difference, BoolOp::Xor};
    for (int round = 0; round < 40; ++round) {
        const PathData a = grid_polygon(rng, rng.integer(3, 8), 10), b = grid_polygon(rng, rng.integer(3, 8), 10);
        const FillRule ra = rng.integer(0, 1) ? FillRule::EvenOdd : FillRule::NonZero;
        const FillRule rb = rng.integer(0, 1) ? FillRule::EvenOdd : FillRule::NonZero;
        for (BoolOp op : ops) {
            const auto result = try_boolean(a, ra, b, rb, op, 0.01);
            ASSERT_TRUE(result);
            for (int k = 0; k < 60; ++k) {
                const Point q{rng.uniform(-0.5, 10.5), rng.uniform(-0.5, 10.5)};
                if (min_distance_to_edges(a, q) < 0.05 || min_distance_to_edges(b, q) < 0.05) continue;
                const bool in_a = filled(a, q, ra), in_b = filled(b, q, rb);
                bool want = false;
                switch (op) {
                    case BoolOp::Union: want = in_a || in_b; break;
                    case BoolOp::Intersection: want = in_a && in_b; break;
                    case BoolOp::Difference: want = in_a && !in_b; break;
                    case BoolOp::Xor: want = in_a != in_b; break;
                }
                // Results fill alike under both rules.
                EXPECT_EQ(filled(*result, q, FillRule::NonZero), want) << "round " << round << " op " << int(op);
                EXPECT_EQ(filled(*result, q, FillRule::EvenOdd), want) << "round " << round << " op " << int(op);
            }
        }
    }
}

TEST(BooleanOracle, AreasAddUpAndRunsRepeat) {
    Rng rng;
    SCOPED_TRACE(rng.trace());
    for (int round = 0; round < 30; ++round) {
        PathData a = grid_polygon(rng, rng.integer(3, 9), 20), b = grid_polygon(rng, rng.integer(3, 9), 20);
        // Curves too: a circle added to one of them.
        if (round % 3 == 0) a.subpaths.push_back(circle({rng.uniform(0, 20), rng.uniform(0, 20)}, rng.uniform(2, 8)));
        const FillRule rule = FillRule::NonZero;
        const double sa = area(a, rule), sb = area(b, rule);
        const double su = area(boolean(a, rule, b, rule, BoolOp::Union), rule);
        const double si = area(boolean(a, rule, b, rule, BoolOp::Intersection), rule);
        // Slivers below the tolerance may go missing from either result.
        EXPECT_NEAR(su + si, sa + sb, 0.5) << "round " << round;
        const PathData once = boolean(a, rule, b, rule, BoolOp::Xor);
        const PathData again = boolean(a, rule, b, rule, BoolOp::Xor);
        EXPECT_EQ(once, again);
    }
}

#ifdef TARNOLITE_HAVE_CLIPPER
ClipperLib::Paths to_clipper(const PathData& p, double scale) {
    ClipperLib::Paths out;
    for (const SubPath& sp : p.subpaths) {
        ClipperLib::Path poly;
        for (const auto& an : sp.anchors)
            poly.push_back({static_cast<ClipperLib::cInt>(std::llround(an.p.x * scale)),
                            static_cast<ClipperLib::cInt>(std::llround(an.p.y * scale))});
        out.push_back(poly);
    }
    return out;
}

double perimeter(const PathData& p) { return tarnolite_geom::perimeter(p.to_bezpath(), 1e-6); }

TEST(BooleanOracle, ClipperAreas) {
    Rng rng;
    SCOPED_TRACE(rng.trace());
    const double scale = 1e4;
    const std::pair<BoolOp, ClipperLib::ClipType> ops[] = {{BoolOp::Union, ClipperLib::ctUnion},
                                                           {BoolOp::Intersection, ClipperLib::ctIntersection},
                                                           {BoolOp::Difference, ClipperLib::ctDifference},
                                                           {BoolOp::Xor, ClipperLib::ctXor}};
    for (int round = 0; round < 40; ++round) {
        const PathData a = grid_polygon(rng, rng.integer(3, 10), 30), b = grid_polygon(rng, rng.integer(3, 10), 30);
        const bool even_odd = round % 2 == 1;
        const FillRule rule = even_odd ? FillRule::EvenOdd : FillRule::NonZero;
        const ClipperLib::PolyFillType cft = even_odd ? ClipperLib::pftEvenOdd : ClipperLib::pftNonZero;
        for (const auto& [op, ct] : ops) {
            const PathData ours = boolean(a, rule, b, rule, op);
            ClipperLib::Clipper clipper;
            clipper.AddPaths(to_clipper(a, scale), ClipperLib::ptSubject, true);
            clipper.AddPaths(to_clipper(b, scale), ClipperLib::ptClip, true);
            ClipperLib::Paths solution;
            clipper.Execute(ct, solution, cft, cft);
            double theirs = 0.0;
            for (const auto& poly : solution) theirs += ClipperLib::Area(poly);
            theirs = std::fabs(theirs) / (scale * scale);
            const double mine = area(ours, FillRule::NonZero);
            // Slivers thinner than the tolerance are dropped from ours.
            EXPECT_NEAR(mine, theirs, 2 * 0.01 * (perimeter(a) + perimeter(b)) + 1e-9)
                << "round " << round << " op " << int(op);
        }
    }
}
#endif

}  // namespace
