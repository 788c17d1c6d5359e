#include "tarnolite/geom/svg_path.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tarnolite/geom/path_data.hpp"

namespace {

using tarnolite_geom::BezPath;
using tarnolite_geom::ClosePath;
using tarnolite_geom::CurveTo;
using tarnolite_geom::LineTo;
using tarnolite_geom::MoveTo;
using tarnolite_geom::parse_svg_path;
using tarnolite_geom::Point;
using tarnolite_geom::QuadTo;

BezPath parsed(std::string_view text) {
    auto path = parse_svg_path(text);
    EXPECT_TRUE(path.has_value()) << text << ": " << (path ? "" : path.error());
    return path ? *path : BezPath{};
}

TEST(SvgPath, CommandsAbsoluteRelativeAndImplicit) {
    struct Case {
        const char* text;
        BezPath want;
    };
    const std::vector<Case> cases = {
        {"", {}},
        {"  \n ", {}},
        {"M10 10 h20 v20 H10 Z",
         {MoveTo{{10, 10}}, LineTo{{30, 10}}, LineTo{{30, 30}}, LineTo{{10, 30}}, ClosePath{}}},
        // Pairs after a move are line-tos of the same relativity.
        {"m1 1 2 0 0 2", {MoveTo{{1, 1}}, LineTo{{3, 1}}, LineTo{{3, 3}}}},
        {"M1 1 2 0", {MoveTo{{1, 1}}, LineTo{{2, 0}}}},
        // Packed numbers: signs and second points split them.
        {"M1-2.5.5.5e1", {MoveTo{{1, -2.5}}, LineTo{{0.5, 5}}}},
        {"M0,0L1,1,2,2", {MoveTo{{0, 0}}, LineTo{{1, 1}}, LineTo{{2, 2}}}},
        {"M0 0 C1 0 2 1 2 2 S3 4 4 4",
         {MoveTo{{0, 0}}, CurveTo{{1, 0}, {2, 1}, {2, 2}}, CurveTo{{2, 3}, {3, 4}, {4, 4}}}},
        // A shorthand after another family reflects nothing.
        {"M0 0 L1 1 s1 1 2 2", {MoveTo{{0, 0}}, LineTo{{1, 1}}, CurveTo{{1, 1}, {2, 2}, {3, 3}}}},
        {"M0 0 Q1 1 2 0 T4 0", {MoveTo{{0, 0}}, QuadTo{{1, 1}, {2, 0}}, QuadTo{{3, -1}, {4, 0}}}},
        // Drawing after a close starts a new contour at the closed one's start.
        {"M5 5 L6 6 Z l1 0",
         {MoveTo{{5, 5}}, LineTo{{6, 6}}, ClosePath{}, MoveTo{{5, 5}}, LineTo{{6, 5}}}},
        // An arc with a zero radius is a line; one ending where it starts is nothing.
        {"M0 0 A0 5 0 0 1 10 0 A5 5 0 0 1 10 0", {MoveTo{{0, 0}}, LineTo{{10, 0}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parsed(c.text), c.want);
    }
}

TEST(SvgPath, ArcsFollowTheEllipse) {
    // Half circles of radius 10 from (0, 0) to (20, 0): the sweep flag picks
    // the side, and every point of the cubics stays on the circle.
    for (const auto& [text, below] : std::vector<std::pair<const char*, bool>>{
             {"M0 0 A10 10 0 0 1 20 0", false}, {"M0 0 A10 10 0 0 0 20 0", true},
             // Radii too small are scaled up until the arc fits.
             {"M0 0 a1 1 0 0 1 20 0", false}}) {
        SCOPED_TRACE(text);
        const auto path = tarnolite_geom::path::PathData::from_bezpath(parsed(text));
        ASSERT_EQ(path.subpaths.size(), 1u);
        const auto& contour = path.subpaths[0];
        ASSERT_EQ(contour.anchors.size(), 3u);
        EXPECT_NEAR(contour.anchors.back().p.x, 20.0, 1e-9);
        for (std::size_t i = 0; i < contour.segment_count(); ++i) {
            for (double t : {0.25, 0.5, 0.75}) {
                const Point p = contour.segment(i).eval(t);
                EXPECT_NEAR(std::hypot(p.x - 10.0, p.y), 10.0, 0.01);
                EXPECT_EQ(p.y > 0.0, below);
            }
        }
    }
}

TEST(SvgPath, MalformedTextIsRefusedWithItsPlace) {
    struct Case {
        const char* text;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"L1 2", "path data must begin with a move at byte 0"},
        {"M0 0 L", "expected a number at byte 6"},
        {"M0 0 L 1", "expected a number at byte 8"},
        {"M 0 0 A 1 1 0 2 0 3 3", "expected an arc flag (0 or 1) at byte 14"},
        {"M0 0 Z 5", "unexpected '5' at byte 7"},
        {"M0 0 X 1", "unknown command 'X' at byte 5"},
        {"M0 0 L1 1 #", "unexpected '#' at byte 10"},
        {"M0 0 \xff", "unexpected byte 0xff at byte 5"},
        {"M.e1 0", "expected a number at byte 1"},
        {"10 10", "unexpected '1' at byte 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto path = parse_svg_path(c.text);
        ASSERT_FALSE(path.has_value());
        EXPECT_EQ(path.error(), c.message);
    }
}

TEST(SvgPath, NumbersOutOfRangeReadAsInfinityOrZero) {
    const BezPath path = parsed("M1e400 -1e400 L1e-400 2");
    ASSERT_EQ(path.size(), 2u);
    EXPECT_EQ(std::get<MoveTo>(path[0]).p.x, HUGE_VAL);
    EXPECT_EQ(std::get<MoveTo>(path[0]).p.y, -HUGE_VAL);
    EXPECT_EQ(std::get<LineTo>(path[1]).p.x, 0.0);
}

}  // namespace
