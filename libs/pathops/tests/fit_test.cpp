// Curve fitting: the least-squares solve, Newton refinement and the recursive
// splitter.
#include <gtest/gtest.h>

#include <vector>

#include "pathops_testing.hpp"
#include "tarnolite/pathops/fit.hpp"

namespace {

using namespace tarnolite_pathops::fit;
using tarnolite_geom::CubicBez;
using tarnolite_geom::Point;
using tarnolite_geom::Vec2;

TEST(Fit, TwoPointsGetThirdsAlongTheTangents) {
    std::vector<CubicBez> out;
    const std::vector<Point> pts{{0, 0}, {3, 0}};
    fit_rec(pts, {1, 0}, {1, 0}, 0.1, out, 0);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0], (CubicBez{{0, 0}, {1, 0}, {2, 0}, {3, 0}}));
    // Both errors are exactly 0, so the reported index stays at n / 2.
    const FitResult r = fit_single(pts, {1, 0}, {1, 0});
    EXPECT_EQ(r.error, 0.0);
    EXPECT_EQ(r.index, 1u);
    EXPECT_EQ(generate({}, {}, {1, 0}, {1, 0}), CubicBez{});
}

TEST(Fit, PointsOnACubicAreRecovered) {
    const CubicBez truth{{0, 0}, {10, 20}, {30, 20}, {40, 0}};
    std::vector<Point> pts;
    for (int i = 0; i <= 20; ++i) pts.push_back(truth.eval(i / 20.0));
    const Vec2 t1 = (truth.p1 - truth.p0).normalized(), t2 = (truth.p3 - truth.p2).normalized();
    // Chord-length parameters are not the true ones; Newton rounds improve
    // on the first solve and the answer is never worse than it.
    std::vector<double> chord(pts.size(), 0.0);
    for (std::size_t i = 1; i < pts.size(); ++i) chord[i] = chord[i - 1] + (pts[i] - pts[i - 1]).hypot();
    for (double& u : chord) u /= chord.back();
    const CubicBez first = generate(pts, chord, t1, t2);
    double first_error = 0.0;
    for (std::size_t i = 0; i < pts.size(); ++i) first_error = std::max(first_error, (first.eval(chord[i]) - pts[i]).hypot());
    const FitResult r = fit_single(pts, t1, t2);
    EXPECT_LT(r.error, first_error);
    EXPECT_LT(r.error, 0.05);
    EXPECT_POINT_NEAR(r.cubic.p1, truth.p1, 1.0);
    EXPECT_POINT_NEAR(r.cubic.p2, truth.p2, 1.0);
    // With the true parameters a single solve is exact.
    std::vector<double> exact;
    for (int i = 0; i <= 20; ++i) exact.push_back(i / 20.0);
    const CubicBez g = generate(pts, exact, t1, t2);
    EXPECT_POINT_NEAR(g.p1, truth.p1, 1e-9);
    EXPECT_POINT_NEAR(g.p2, truth.p2, 1e-9);
}

TEST(Fit, HandleLengthFallbacks) {
    // An S-shaped run with inward tangents solves to negative handle
    // lengths: both fall back to a third of the chord.
    const std::vector<Point> s{{0, 0}, {2, 3}, {5, 0}, {8, -3}, {10, 0}};
    const std::vector<double> u{0, 0.25, 0.5, 0.75, 1};
    const CubicBez c = generate(s, u, {-1, 0}, {-1, 0});
    EXPECT_POINT_NEAR(c.p1, (Point{-10.0 / 3.0, 0}), 1e-12);
    EXPECT_POINT_NEAR(c.p2, (Point{10 + 10.0 / 3.0, 0}), 1e-12);

    // A run that starts and ends on one point: the chord is 0, both handles
    // are capped at 1e-9, the error is large and fit_rec splits the run.
    const std::vector<Point> loop{{0, 0}, {5, 5}, {10, 0}, {5, -5}, {0, 0}};
    const FitResult r = fit_single(loop, {1, 0}, {-1, 0});
    EXPECT_LE((r.cubic.p1 - r.cubic.p0).hypot(), 1e-9 + 1e-15);
    EXPECT_GT(r.error, 1.0);
    std::vector<CubicBez> chain;
    fit_rec(loop, {1, 0}, {-1, 0}, 0.5, chain, 0);
    EXPECT_GT(chain.size(), 1u);
}

TEST(Fit, ChainsJoinAndStopAtTheDepthLimit) {
    // A zigzag that no cubic fits within a negative tolerance: the splitter
    // recurses until runs of two points or the depth limit, and the chain
    // still runs from the first point to the last, joined end to end.
    std::vector<Point> zig;
    for (int i = 0; i < 60; ++i) zig.push_back({i * 1.0, (i % 2) * 3.0});
    std::vector<CubicBez> chain;
    fit_rec(zig, {1, 0}, {1, 0}, -1.0, chain, 0);
    ASSERT_FALSE(chain.empty());
    EXPECT_EQ(chain.front().p0, zig.front());
    EXPECT_EQ(chain.back().p3, zig.back());
    for (std::size_t i = 1; i < chain.size(); ++i) EXPECT_EQ(chain[i].p0, chain[i - 1].p3);
    // At depth 41 a fit is appended whatever its error.
    std::vector<CubicBez> deep;
    fit_rec(zig, {1, 0}, {1, 0}, -1.0, deep, 41);
    EXPECT_EQ(deep.size(), 1u);
}

TEST(Fit, SplitJointIsSmooth) {
    // Two arcs of very different curvature: the chain is smooth at every
    // joint, both cubics using the same centre tangent there.
    std::vector<Point> pts;
    for (int i = 0; i <= 40; ++i) {
        const double a = i / 40.0 * M_PI;
        pts.push_back({std::cos(a) * 50, std::sin(a) * (i < 20 ? 50 : 5)});
    }
    std::vector<CubicBez> chain;
    fit_rec(pts, {0, 1}, {0, -1}, 0.05, chain, 0);
    ASSERT_GT(chain.size(), 1u);
    for (std::size_t i = 1; i < chain.size(); ++i) {
        const Vec2 a = (chain[i - 1].p3 - chain[i - 1].p2).normalized();
        const Vec2 b = (chain[i].p1 - chain[i].p0).normalized();
        EXPECT_NEAR(a.cross(b), 0.0, 1e-9);
        EXPECT_GT(a.dot(b), 0.0);
    }
}

}  // namespace
