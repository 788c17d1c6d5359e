// Helpers for the path-operation tests: paths written as text (absolute M, L,
// Q, C and Z commands, numbers separated by spaces or commas), point
// comparison, areas, and a seeded generator that prints its seed
// (TARNOLITE_TEST_SEED=<n> fixes it).
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <string_view>

#include "tarnolite/geom/bez_path.hpp"
#include "tarnolite/geom/path_data.hpp"

namespace pathops_testing {

using tarnolite_geom::BezPath;
using tarnolite_geom::Point;
using tarnolite_geom::path::PathData;
using tarnolite_geom::path::SubPath;

// Parses "M0 0 L10 0 C… Q… Z" into elements.
inline BezPath bez(std::string_view text) {
    BezPath out;
    std::size_t i = 0;
    auto skip = [&] {
        while (i < text.size() && (text[i] == ' ' || text[i] == ',' || text[i] == '\n')) ++i;
    };
    auto number = [&] {
        skip();
        std::size_t used = 0;
        const double v = std::stod(std::string(text.substr(i)), &used);
        i += used;
        return v;
    };
    auto point = [&] {
        const double x = number();
        const double y = number();
        return Point{x, y};
    };
    char command = 0;
    while (true) {
        skip();
        if (i >= text.size()) break;
        const char c = text[i];
        if (std::isalpha(static_cast<unsigned char>(c))) {
            command = c;
            ++i;
        }
        switch (command) {
            case 'M': out.emplace_back(tarnolite_geom::MoveTo{point()}); command = 'L'; break;
            case 'L': out.emplace_back(tarnolite_geom::LineTo{point()}); break;
            case 'Q': {
                const Point a = point();
                out.emplace_back(tarnolite_geom::QuadTo{a, point()});
                break;
            }
            case 'C': {
                const Point a = point();
                const Point b = point();
                out.emplace_back(tarnolite_geom::CurveTo{a, b, point()});
                break;
            }
            case 'Z': out.emplace_back(tarnolite_geom::ClosePath{}); command = 0; break;
            default: ADD_FAILURE() << "bad path text at " << i; return out;
        }
    }
    return out;
}

inline PathData path(std::string_view text) { return PathData::from_bezpath(bez(text)); }

// A rectangle as one closed subpath, clockwise on the page.
inline PathData rect(double x0, double y0, double x1, double y1) {
    return PathData::single(SubPath::polyline({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, true));
}

constexpr double KAPPA = 0.5522847498307936;

// A circle of four smooth anchors, clockwise on the page.
inline SubPath circle(Point c, double r) {
    using tarnolite_geom::path::Anchor;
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

// The signed area the path encloses as drawn (closed subpaths, element form).
inline double signed_area(const PathData& p) { return tarnolite_geom::signed_area(p.to_bezpath()); }

inline ::testing::AssertionResult points_near(const char* a_expr, const char* b_expr, const char*, Point a, Point b,
                                              double tol) {
    if (std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << a_expr << " = (" << a.x << ", " << a.y << ") differs from " << b_expr
                                         << " = (" << b.x << ", " << b.y << ") by more than " << tol;
}

#define EXPECT_POINT_NEAR(a, b, tol) EXPECT_PRED_FORMAT3(::pathops_testing::points_near, a, b, tol)

class Rng {
public:
    Rng() {
        const char* env = std::getenv("TARNOLITE_TEST_SEED");
        m_seed = env ? std::strtoull(env, nullptr, 10) : DEFAULT_SEED;
        m_engine.seed(m_seed);
        std::printf("[ random   ] seed %llu (TARNOLITE_TEST_SEED)\n", static_cast<unsigned long long>(m_seed));
    }
    std::string trace() const { return "seed " + std::to_string(m_seed); }
    double uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(m_engine); }
    int integer(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_engine); }
    Point point(double lo, double hi) { return {uniform(lo, hi), uniform(lo, hi)}; }

private:
    static constexpr std::uint64_t DEFAULT_SEED = 0x51ab7e;
    std::uint64_t m_seed = 0;
    std::mt19937_64 m_engine;
};

}  // namespace pathops_testing
