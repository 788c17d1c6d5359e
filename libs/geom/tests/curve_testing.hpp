// Helpers for the curve and path tests: point comparison and a seeded random
// generator that reports its seed so a failure can be replayed
// (TARNOLITE_TEST_SEED=<n> fixes it).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>

#include "tarnolite/geom/point.hpp"
#include "tarnolite/geom/segment.hpp"

namespace curve_testing {

inline ::testing::AssertionResult points_near(const char* a_expr, const char* b_expr, const char*,
                                              tarnolite_geom::Point a, tarnolite_geom::Point b, double tol) {
    if (std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << a_expr << " = (" << a.x << ", " << a.y << ") differs from " << b_expr
                                         << " = (" << b.x << ", " << b.y << ") by more than " << tol;
}

#define EXPECT_POINT_NEAR(a, b, tol) EXPECT_PRED_FORMAT3(::curve_testing::points_near, a, b, tol)

class Rng {
public:
    Rng() {
        const char* env = std::getenv("TARNOLITE_TEST_SEED");
        m_seed = env ? std::strtoull(env, nullptr, 10) : DEFAULT_SEED;
        m_engine.seed(m_seed);
        std::printf("[ random   ] seed %llu (TARNOLITE_TEST_SEED)\n", static_cast<unsigned long long>(m_seed));
    }
    std::uint64_t seed() const { return m_seed; }
    std::string trace() const { return "seed " + std::to_string(m_seed); }
    double uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(m_engine); }
    tarnolite_geom::Point point(double lo = -100.0, double hi = 100.0) { return {uniform(lo, hi), uniform(lo, hi)}; }
    tarnolite_geom::Line line() { return {point(), point()}; }
    tarnolite_geom::QuadBez quad() { return {point(), point(), point()}; }
    tarnolite_geom::CubicBez cubic() { return {point(), point(), point(), point()}; }

private:
    // Fixed by default so that runs are reproducible; vary it by hand to explore.
    static constexpr std::uint64_t DEFAULT_SEED = 0x7a2e1c;
    std::uint64_t m_seed = 0;
    std::mt19937_64 m_engine;
};

}  // namespace curve_testing
