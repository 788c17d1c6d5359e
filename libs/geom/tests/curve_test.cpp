// The curve module against independent oracles: fine flattening for arc
// length, dense sampling for nearest points and bounds, numeric integration
// for areas, polygon crossing counts for winding numbers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "curve_testing.hpp"
#include "tarnolite/geom/bez_path.hpp"
#include "tarnolite/geom/roots.hpp"
#include "tarnolite/geom/segment.hpp"

namespace {

using namespace tarnolite_geom;
using curve_testing::Rng;

constexpr int RANDOM_CASES = 200;

// A few random segments of each kind, plus hand-made awkward ones: cusps,
// loops, retracted handles, collinear and degenerate control points.
std::vector<PathSeg> awkward_segments() {
    return {
        Line{{0, 0}, {10, 0}},
        Line{{3, 3}, {3, 3}},
        QuadBez{{0, 0}, {5, 10}, {10, 0}},
        QuadBez{{0, 0}, {5, 0}, {10, 0}},
        QuadBez{{0, 0}, {10, 0}, {2, 0}},  // doubles back on itself
        QuadBez{{1, 1}, {1, 1}, {1, 1}},
        CubicBez{{0, 0}, {0, 10}, {10, 10}, {10, 0}},
        CubicBez{{0, 0}, {10, 10}, {0, 10}, {10, 0}},      // cusp
        CubicBez{{0, 0}, {20, 10}, {-10, 10}, {10, 0}},    // loop
        CubicBez{{0, 0}, {0, 0}, {10, 10}, {10, 10}},      // retracted handles
        CubicBez{{0, 0}, {3, 0}, {7, 0}, {10, 0}},         // straight
        CubicBez{{0, 0}, {15, 0}, {-5, 0}, {10, 0}},       // straight, doubling back
        CubicBez{{5, 5}, {5, 5}, {5, 5}, {5, 5}},          // a point
        CubicBez{{0, 0}, {1e-7, 1e-7}, {100, 0}, {100, 1e-7}},
    };
}

std::vector<PathSeg> test_segments(Rng& rng) {
    std::vector<PathSeg> segs = awkward_segments();
    for (int i = 0; i < RANDOM_CASES / 4; ++i) {
        segs.push_back(rng.line());
        segs.push_back(rng.quad());
        segs.push_back(rng.cubic());
        segs.push_back(rng.cubic());
    }
    return segs;
}

// The length of the polyline through n + 1 equally spaced samples,
// Richardson-extrapolated from n and 2n (the chord error falls as 1/n²).
double sampled_length(const PathSeg& seg) {
    auto poly = [&](int n) {
        double len = 0.0;
        Point prev = eval(seg, 0.0);
        for (int i = 1; i <= n; ++i) {
            const Point p = eval(seg, static_cast<double>(i) / n);
            len += prev.distance(p);
            prev = p;
        }
        return len;
    };
    const double a = poly(20000), b = poly(40000);
    return (4.0 * b - a) / 3.0;
}

// The smallest distance found by dense sampling, refined by golden-section
// search around each sampled local minimum.
double sampled_min_distance(const PathSeg& seg, Point p) {
    constexpr int N = 2000;
    auto dist = [&](double t) { return eval(seg, t).distance(p); };
    double best = std::min(dist(0.0), dist(1.0));
    std::vector<double> d(N + 1);
    for (int i = 0; i <= N; ++i) d[i] = dist(static_cast<double>(i) / N);
    for (int i = 0; i <= N; ++i) {
        if (!((i == 0 || d[i] <= d[i - 1]) && (i == N || d[i] <= d[i + 1]))) continue;
        double a = std::max(0, i - 1) / static_cast<double>(N), b = std::min(N, i + 1) / static_cast<double>(N);
        const double g = (std::sqrt(5.0) - 1.0) / 2.0;
        for (int k = 0; k < 80; ++k) {
            const double c = b - g * (b - a), e = a + g * (b - a);
            if (dist(c) < dist(e)) b = e; else a = c;
        }
        best = std::min(best, dist(0.5 * (a + b)));
    }
    return best;
}

TEST(Roots, CubicFromKnownRoots) {
    Rng rng;
    SCOPED_TRACE(rng.trace());
    for (int i = 0; i < RANDOM_CASES; ++i) {
        std::array<double, 3> r = {rng.uniform(-10, 10), rng.uniform(-10, 10), rng.uniform(-10, 10)};
        std::sort(r.begin(), r.end());
        const double k = rng.uniform(0.1, 5.0);
        // k·(x − r0)(x − r1)(x − r2)
        const double c3 = k, c2 = -k * (r[0] + r[1] + r[2]), c1 = k * (r[0] * r[1] + r[0] * r[2] + r[1] * r[2]),
                     c0 = -k * r[0] * r[1] * r[2];
        const Roots roots = solve_cubic(c0, c1, c2, c3);
        ASSERT_EQ(roots.size(), 3u) << r[0] << " " << r[1] << " " << r[2];
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(roots[j], r[j], 1e-6 * (1 + std::fabs(r[j])));
    }
}

TEST(Roots, DegenerateAndSpecialCases) {
    struct Case {
        const char* name;
        std::array<double, 4> c;  // c0..c3
        std::vector<double> expected;
    };
    const Case cases[] = {
        {"all zero", {0, 0, 0, 0}, {}},
        {"constant", {1, 0, 0, 0}, {}},
        {"linear", {-3, 2, 0, 0}, {1.5}},
        {"quadratic two roots", {-2, -1, 1, 0}, {-1, 2}},
        {"quadratic no root", {1, 0, 1, 0}, {}},
        {"quadratic double root", {1, -2, 1, 0}, {1}},
        {"triple root", {-1, 3, -3, 1}, {1}},
        {"one real root", {-1, 0, 0, 1}, {1}},
        {"tiny leading term", {-1, 1, 0, 1e-30}, {1}},
        {"cubic x³ − x", {0, -1, 0, 1}, {-1, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Roots roots = solve_cubic(c.c[0], c.c[1], c.c[2], c.c[3]);
        // A multiple root may come back as close copies; compare distinct values.
        std::vector<double> got;
        for (double r : roots)
            if (got.empty() || std::fabs(r - got.back()) > 1e-6) got.push_back(r);
        ASSERT_EQ(got.size(), c.expected.size());
        for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.expected[i], 1e-7);
    }
}

TEST(Segment, SplitAndSubsegmentFollowTheSameCurve) {
    Rng rng;
    SCOPED_TRACE(rng.trace());
    for (const PathSeg& seg : test_segments(rng)) {
        const double t = rng.uniform(0.05, 0.95);
        const auto [left, right] = split(seg, t);
        EXPECT_EQ(end_point(left), start_point(right));
        EXPECT_POINT_NEAR(end_point(left), eval(seg, t), 1e-9);
        const double t0 = rng.uniform(-0.2, 1.2), t1 = rng.uniform(-0.2, 1.2);
        const PathSeg sub = subsegment(seg, t0, t1);
        for (double u : {0.0, 0.3, 0.5, 1.0}) {
            EXPECT_POINT_NEAR(eval(left, u), eval(seg, u * t), 1e-9);
            EXPECT_POINT_NEAR(eval(right, u), eval(seg, t + u * (1 - t)), 1e-9);
            EXPECT_POINT_NEAR(eval(sub, u), eval(seg, t0 + u * (t1 - t0)), 1e-9);
            EXPECT_POINT_NEAR(eval(reversed(seg), u), eval(seg, 1 - u), 1e-9);
            EXPECT_POINT_NEAR(eval(to_cubic(seg), u), eval(seg, u), 1e-9);
        }
    }
}

TEST(Segment, DerivativeMatchesFiniteDifference) {
    Rng rng;
    SCOPED_TRACE(rng.trace());
    for (const PathSeg& seg : test_segments(rng)) {
        const double t = rng.uniform(0.01, 0.99), h = 1e-6;
        const Vec2 fd = (eval(seg, t + h) - eval(seg, t - h)) / (2 * h);
        const Vec2 d = deriv_at(seg, t);
        EXPECT_NEAR(d.x, fd.x, 1e-4 * (1 + d.hypot()));
        EXPECT_NEAR(d.y, fd.y, 1e-4 * (1 + d.hypot()));
    }
}

TEST(Segment, ArcLengthMatchesFineFlattening) {
    Rng rng;
    SCOPED_TRACE(rng.trace());
    for (const PathSeg& seg : test_segments(rng)) {
        const double oracle = sampled_length(seg);
        for (double accuracy : {1e-3, 1e-6, 1e-9}) {
            const double len = arclen(seg, accuracy);
            // The oracle's own error is far below 1e-6 on these sizes.
            EXPECT_NEAR(len, oracle, accuracy + 1e-6 * (1.0 + oracle)) << "accuracy " << accuracy;
        }
    }
}

TEST(Segment, QuadraticArcLengthIsExactInClosedForm) {
    // A parabola y = x² from x = 0 to 1: length √5/2 + asinh(2)/4.
    const QuadBez q{{0, 0}, {0.5, 0}, {1, 1}};
    EXPECT_NEAR(q.arclen(), std::sqrt(5.0) / 2.0 + std::asinh(2.0) / 4.0, 1e-14);
    // Straight quadratics, also one that runs back over itself.
    EXPECT_NEAR((QuadBez{{0, 0}, {5, 0}, {10, 0}}.arclen()), 10.0, 1e-12);
    // x = 20·t − 18·t² turns at t = 5/9, x = 50/9: out 50/9 and back 50/9 − 2.
    EXPECT_NEAR((QuadBez{{0, 0}, {10, 0}, {2, 0}}.arclen()), 82.0 / 9.0, 1e-12);
}

TEST(Segment, InverseArcLengthReachesTheRequestedLength) {
    Rng rng;
    SCOPED_TRACE(rng.trace());
    for (const PathSeg& seg : test_segments(rng)) {
        const double total = arclen(seg, 1e-9);
        for (double frac : {0.0, 0.1, 0.5, 0.77, 1.0}) {
            const double s = frac * total;
            const double t = inv_arclen(seg, s, 1e-6);
            if (std::holds_alternative<Line>(seg) && total == 0.0) {
                EXPECT_EQ(t, 0.0);
                continue;
            }
            ASSERT_GE(t, 0.0);
            ASSERT_LE(t, 1.0);
            EXPECT_NEAR(arclen(subsegment(seg, 0.0, t), 1e-9), s, 1e-6 + 1e-9) << "fraction " << frac;
        }
    }
}

TEST(Segment, NearestPointMatchesDenseSampling) {
    Rng rng;
    SCOPED_TRACE(rng.trace());
    for (const PathSeg& seg : test_segments(rng)) {
        for (int k = 0; k < 5; ++k) {
            const Point p = rng.point(-150, 150);
            const Nearest n = nearest(seg, p, 1e-9);
            ASSERT_GE(n.t, 0.0);
            ASSERT_LE(n.t, 1.0);
            // The reported squared distance is that of the reported parameter.
            EXPECT_NEAR(n.distance_sq, eval(seg, n.t).distance_squared(p), 1e-9 * (1 + n.distance_sq));
            // No sampled point is nearer, and the answer is no farther than the best sample.
            EXPECT_NEAR(std::sqrt(n.distance_sq), sampled_min_distance(seg, p), 1e-7);
        }
    }
}

TEST(Segment, NearestPointHonoursACoarseAccuracy) {
    Rng rng;
    SCOPED_TRACE(rng.trace());
    for (int i = 0; i < RANDOM_CASES; ++i) {
        const CubicBez c = rng.cubic();
        const Point p = rng.point();
        const double exact = std::sqrt(c.nearest(p, 1e-12).distance_sq);
        for (double accuracy : {1e-2, 1e-4, 1e-6}) {
            const double d = std::sqrt(c.nearest(p, accuracy).distance_sq);
            EXPECT_LE(d, exact + accuracy);
            EXPECT_GE(d, exact - 1e-12);
        }
    }
}

TEST(Segment, NearestPointOnCubicWithCoincidentRoots) {
    // The centre of a circular arc is equidistant from every point of it.
    const double k = 0.5522847498307936;
    const CubicBez arc{{1, 0}, {1, k}, {k, 1}, {0, 1}};
    const Nearest n = arc.nearest({0, 0}, 1e-9);
    EXPECT_NEAR(std::sqrt(n.distance_sq), 1.0, 3e-4);  // the approximation is within 0.03 %
    // A point beyond the end of a straight cubic meets its end point.
    const CubicBez straight{{0, 0}, {3, 0}, {7, 0}, {10, 0}};
    const Nearest end = straight.nearest({12, 0}, 1e-9);
    EXPECT_EQ(end.t, 1.0);
    EXPECT_NEAR(end.distance_sq, 4.0, 1e-12);
}

TEST(Segment, TightBoundsHoldEverySampleAndNoMore) {
    Rng rng;
    SCOPED_TRACE(rng.trace());
    for (const PathSeg& seg : test_segments(rng)) {
        const Rect box = bounding_box(seg);
        Rect sampled{eval(seg, 0).x, eval(seg, 0).y, eval(seg, 0).x, eval(seg, 0).y};
        for (int i = 0; i <= 20000; ++i) sampled = sampled.union_pt(eval(seg, i / 20000.0));
        EXPECT_LE(box.x0, sampled.x0 + 1e-12);
        EXPECT_LE(box.y0, sampled.y0 + 1e-12);
        EXPECT_GE(box.x1, sampled.x1 - 1e-12);
        EXPECT_GE(box.y1, sampled.y1 - 1e-12);
        // Tight: the sampling misses an extremum by at most O(step²).
        EXPECT_NEAR(box.x0, sampled.x0, 1e-5);
        EXPECT_NEAR(box.y0, sampled.y0, 1e-5);
        EXPECT_NEAR(box.x1, sampled.x1, 1e-5);
        EXPECT_NEAR(box.y1, sampled.y1, 1e-5);
    }
}

TEST(Segment, SignedAreaMatchesNumericIntegration) {
    Rng rng;
    SCOPED_TRACE(rng.trace());
    for (const PathSeg& seg : test_segments(rng)) {
        // ∫ (x·y′ − y·x′)/2 dt by the composite Simpson rule.
        constexpr int N = 20000;
        double sum = 0.0;
        for (int i = 0; i <= N; ++i) {
            const double t = static_cast<double>(i) / N;
            const Point p = eval(seg, t);
            const Vec2 d = deriv_at(seg, t);
            const double f = 0.5 * (p.x * d.y - p.y * d.x);
            const double w = (i == 0 || i == N) ? 1.0 : (i % 2 ? 4.0 : 2.0);
            sum += w * f;
        }
        EXPECT_NEAR(signed_area(seg), sum / (3.0 * N), 1e-6);
    }
}

TEST(BezPath, AreaOfKnownShapes) {
    // y points down: a square run (0,0) → (1,0) → (1,1) → (0,1) is clockwise on the page.
    const BezPath square{MoveTo{{0, 0}}, LineTo{{1, 0}}, LineTo{{1, 1}}, LineTo{{0, 1}}, ClosePath{}};
    EXPECT_DOUBLE_EQ(signed_area(square), 1.0);
    // The standard four-cubic circle of radius 10: its area is known in closed form.
    const double k = 0.5522847498307936, r = 10.0;
    const BezPath circle{MoveTo{{r, 0}},
                         CurveTo{{r, k * r}, {k * r, r}, {0, r}},
                         CurveTo{{-k * r, r}, {-r, k * r}, {-r, 0}},
                         CurveTo{{-r, -k * r}, {-k * r, -r}, {0, -r}},
                         CurveTo{{k * r, -r}, {r, -k * r}, {r, 0}},
                         ClosePath{}};
    // Each quarter, (r, 0) → (0, r), encloses with the origin r²·(10 + 12k − 3k²)/20,
    // a little more than the true circle's π r²/4.
    EXPECT_NEAR(signed_area(circle), r * r * (10 + 12 * k - 3 * k * k) / 5, 1e-12 * r * r);
    EXPECT_NEAR(signed_area(circle), std::numbers::pi * r * r, std::numbers::pi * r * r * 3e-4);
    // A quadratic and its raised cubic enclose the same area.
    const QuadBez q{{1, 2}, {7, -3}, {4, 9}};
    EXPECT_NEAR(q.signed_area(), q.raise().signed_area(), 1e-12);
    // Open subpaths are not closed: a lone line from the origin has no area.
    EXPECT_EQ(signed_area(BezPath{MoveTo{{0, 0}}, LineTo{{5, 5}}}), 0.0);
}

TEST(BezPath, SegmentWalk) {
    struct Case {
        const char* name;
        BezPath elements;
        std::vector<PathSeg> expected;
    };
    const Case cases[] = {
        {"empty", {}, {}},
        {"move only", {MoveTo{{1, 1}}}, {}},
        {"close adds the return line",
         {MoveTo{{0, 0}}, LineTo{{1, 0}}, LineTo{{1, 1}}, ClosePath{}},
         {Line{{0, 0}, {1, 0}}, Line{{1, 0}, {1, 1}}, Line{{1, 1}, {0, 0}}}},
        {"close at the start adds nothing",
         {MoveTo{{0, 0}}, LineTo{{1, 0}}, LineTo{{0, 0}}, ClosePath{}},
         {Line{{0, 0}, {1, 0}}, Line{{1, 0}, {0, 0}}}},
        {"curves and a drawing element after close",
         {MoveTo{{0, 0}}, QuadTo{{1, 1}, {2, 0}}, ClosePath{}, CurveTo{{1, 1}, {2, 1}, {3, 0}}},
         {QuadBez{{0, 0}, {1, 1}, {2, 0}}, Line{{2, 0}, {0, 0}}, CubicBez{{0, 0}, {1, 1}, {2, 1}, {3, 0}}}},
        {"drawing before any move starts at the origin", {LineTo{{5, 5}}}, {Line{{0, 0}, {5, 5}}}},
        {"repeated close", {MoveTo{{0, 0}}, LineTo{{1, 0}}, ClosePath{}, ClosePath{}},
         {Line{{0, 0}, {1, 0}}, Line{{1, 0}, {0, 0}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<PathSeg> got;
        SegmentWalk walk(c.elements);
        while (auto seg = walk.next()) got.push_back(*seg);
        EXPECT_EQ(got, c.expected);
    }
}

TEST(BezPath, BoundingBox) {
    EXPECT_EQ(bounding_box(BezPath{}), (Rect{}));
    EXPECT_EQ(bounding_box(BezPath{MoveTo{{5, 5}}}), (Rect{}));
    const BezPath arch{MoveTo{{0, 0}}, CurveTo{{0, -10}, {10, -10}, {10, 0}}};
    const Rect box = bounding_box(arch);
    EXPECT_NEAR(box.y0, -7.5, 1e-12);
    EXPECT_EQ(box.x0, 0.0);
    EXPECT_EQ(box.x1, 10.0);
    EXPECT_EQ(box.y1, 0.0);
}

// The winding number of p about a closed polygon by crossing count.
int polygon_winding(const std::vector<Point>& poly, Point p) {
    int w = 0;
    for (std::size_t i = 0; i < poly.size(); ++i) {
        const Point a = poly[i], b = poly[(i + 1) % poly.size()];
        if (a.y <= p.y && b.y > p.y && (b - a).cross(p - a) > 0) ++w;
        if (b.y <= p.y && a.y > p.y && (b - a).cross(p - a) < 0) --w;
    }
    return w;
}

TEST(BezPath, WindingMatchesTheFlattenedPolygon) {
    Rng rng;
    SCOPED_TRACE(rng.trace());
    for (int i = 0; i < RANDOM_CASES / 4; ++i) {
        // A random closed outline of mixed segments, sometimes left open
        // (a fill closes it).
        BezPath path{MoveTo{rng.point()}};
        const int n = 2 + static_cast<int>(rng.uniform(0, 4));
        for (int k = 0; k < n; ++k) {
            const double kind = rng.uniform(0, 3);
            if (kind < 1) path.push_back(LineTo{rng.point()});
            else if (kind < 2) path.push_back(QuadTo{rng.point(), rng.point()});
            else path.push_back(CurveTo{rng.point(), rng.point(), rng.point()});
        }
        if (i % 2) path.push_back(ClosePath{});
        BezPath flat;
        flatten(path, 1e-4, flat);
        std::vector<Point> poly;
        for (const PathEl& el : flat) {
            if (const auto* m = std::get_if<MoveTo>(&el)) poly.push_back(m->p);
            if (const auto* l = std::get_if<LineTo>(&el)) poly.push_back(l->p);
        }
        SegmentWalk walk(path);
        std::vector<PathSeg> segs;
        while (auto s = walk.next()) segs.push_back(*s);
        for (int k = 0; k < 40; ++k) {
            const Point p = rng.point();
            // Points within the flattening tolerance of the outline are ambiguous.
            bool near_outline = false;
            for (const PathSeg& s : segs) near_outline |= nearest(s, p, 1e-9).distance_sq < 1e-4;
            if (near_outline) continue;
            EXPECT_EQ(winding(path, p), polygon_winding(poly, p)) << "point " << p.x << ", " << p.y;
        }
    }
}

TEST(BezPath, WindingOfNestedContours) {
    auto square = [](double a, double b, bool clockwise) {
        BezPath p{MoveTo{{a, a}}};
        if (clockwise) p.insert(p.end(), {LineTo{{b, a}}, LineTo{{b, b}}, LineTo{{a, b}}});
        else p.insert(p.end(), {LineTo{{a, b}}, LineTo{{b, b}}, LineTo{{b, a}}});
        p.push_back(ClosePath{});
        return p;
    };
    BezPath both = square(0, 10, true);
    const BezPath inner = square(3, 7, true);
    both.insert(both.end(), inner.begin(), inner.end());
    EXPECT_EQ(winding(both, {5, 5}), 2);
    EXPECT_EQ(winding(both, {1, 5}), 1);
    EXPECT_EQ(winding(both, {11, 5}), 0);
    EXPECT_EQ(winding(square(0, 10, false), {5, 5}), -1);
    // The vertex and edge rules: a ray through a vertex counts once.
    const BezPath diamond{MoveTo{{0, -1}}, LineTo{{1, 0}}, LineTo{{0, 1}}, LineTo{{-1, 0}}, ClosePath{}};
    EXPECT_EQ(winding(diamond, {-2, 0}), 0);
    EXPECT_EQ(std::abs(winding(diamond, {0, 0})), 1);
}

TEST(BezPath, FlatteningStaysWithinTolerance) {
    Rng rng;
    SCOPED_TRACE(rng.trace());
    for (const PathSeg& seg : test_segments(rng)) {
        for (double tol : {1.0, 0.01}) {
            std::vector<Point> pts{start_point(seg)};
            flatten(seg, tol, pts);
            EXPECT_EQ(pts.back(), end_point(seg));
            // Every sampled curve point lies within tol of the polyline.
            for (int i = 0; i <= 400; ++i) {
                const Point c = eval(seg, i / 400.0);
                double best = std::numeric_limits<double>::infinity();
                for (std::size_t k = 0; k + 1 < pts.size(); ++k)
                    best = std::min(best, Line{pts[k], pts[k + 1]}.nearest(c).distance_sq);
                if (pts.size() == 1) best = 0;
                EXPECT_LE(std::sqrt(best), tol * (1 + 1e-9));
            }
        }
    }
    // Element lists: moves and closes are kept, curves become lines.
    BezPath out;
    flatten(BezPath{MoveTo{{0, 0}}, QuadTo{{5, 5}, {10, 0}}, ClosePath{}}, 0.1, out);
    ASSERT_GE(out.size(), 4u);
    EXPECT_EQ(out.front(), (PathEl{MoveTo{{0, 0}}}));
    EXPECT_EQ(out.back(), PathEl{ClosePath{}});
    EXPECT_EQ(out[out.size() - 2], (PathEl{LineTo{{10, 0}}}));
}

TEST(Segment, IntersectionsWithALineSegment) {
    Rng rng;
    SCOPED_TRACE(rng.trace());
    for (const PathSeg& seg : test_segments(rng)) {
        for (int k = 0; k < 5; ++k) {
            const Line line = rng.line();
            const LineIntersections hits = intersect_line(seg, line);
            for (const LineIntersection& h : hits) {
                EXPECT_POINT_NEAR(eval(seg, h.segment_t), line.eval(h.line_t), 1e-6);
            }
            // Every clear crossing found by sampling the side of the line is reported.
            const Vec2 d = line.p1 - line.p0;
            constexpr int N = 4000;
            double prev = (eval(seg, 0) - line.p0).cross(d);
            for (int i = 1; i <= N; ++i) {
                const double t = static_cast<double>(i) / N;
                const double cur = (eval(seg, t) - line.p0).cross(d);
                if ((prev < 0) != (cur < 0) && prev != 0 && cur != 0) {
                    const Point c = eval(seg, t);
                    const double u = (c - line.p0).dot(d) / d.hypot2();
                    if (u > 0.01 && u < 0.99 && t > 0.01 && t < 0.99) {
                        const bool found = std::any_of(hits.begin(), hits.end(), [&](const LineIntersection& h) {
                            return std::fabs(h.segment_t - t) <= 2.0 / N;
                        });
                        EXPECT_TRUE(found) << "crossing near t = " << t;
                    }
                }
                prev = cur;
            }
        }
    }
}

TEST(Segment, IntersectionsInSpecialPositions) {
    const Line top{{0, 0}, {10, 0}};
    // Touching at an end, crossing at a corner, lying along the line.
    EXPECT_EQ(intersect_line(PathSeg{Line{{5, -5}, {5, 0}}}, top).size(), 1u);
    EXPECT_EQ(intersect_line(PathSeg{Line{{10, -5}, {10, 5}}}, top).size(), 1u);
    EXPECT_EQ(intersect_line(PathSeg{Line{{11, -5}, {11, 5}}}, top).size(), 0u);
    const LineIntersections along = intersect_line(PathSeg{Line{{2, 0}, {20, 0}}}, top);
    ASSERT_EQ(along.size(), 2u);
    EXPECT_POINT_NEAR(top.eval(along[0].line_t), (Point{2, 0}), 1e-12);
    EXPECT_POINT_NEAR(top.eval(along[1].line_t), (Point{10, 0}), 1e-12);
    // A cubic crossing three times.
    const CubicBez s{{0, -5}, {10, 15}, {0, -15}, {10, 5}};
    EXPECT_EQ(intersect_line(PathSeg{s}, top).size(), 3u);
    // A zero-length line meets nothing.
    EXPECT_TRUE(intersect_line(PathSeg{s}, Line{{5, 0}, {5, 0}}).empty());
}

TEST(Segment, NonFiniteInputIsCarried) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const CubicBez c{{0, 0}, {nan, 1}, {2, 2}, {3, 3}};
    EXPECT_TRUE(std::isnan(c.eval(0.5).x));
    EXPECT_TRUE(std::isnan(c.arclen(1e-6)));
    const Nearest n = c.nearest({1, 1}, 1e-6);  // terminates, answers something in range
    EXPECT_GE(n.t, 0.0);
    EXPECT_LE(n.t, 1.0);
    std::vector<Point> pts;
    flatten(PathSeg{c}, 0.1, pts);
    EXPECT_EQ(pts.size(), 1u);
}

}  // namespace
