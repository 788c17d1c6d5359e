#include "tarnolite/effects/stroke_outline.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tarnolite/geom/shapes.hpp"
#include "tarnolite/pathops/boolean.hpp"

namespace {

using tarnolite_doc::appearance::LineCap;
using tarnolite_doc::appearance::StrokeAlign;
using tarnolite_doc::appearance::StrokeLayer;
using tarnolite_geom::path::FillRule;
using tarnolite_geom::path::PathData;
namespace outline = tarnolite_effects::stroke::outline;

double area(const PathData& p) { return tarnolite_pathops::boolean::area(p, FillRule::NonZero); }

StrokeLayer solid(double width) {
    StrokeLayer s;
    s.width = width;
    return s;
}

TEST(StrokeOutline, BandsAlignmentAndCaps) {
    const PathData square = tarnolite_geom::shapes::rectangle({0, 0, 100, 100});
    struct Case {
        StrokeAlign align;
        double area;
    };
    // A 4 pt mitred stroke round a 100 pt square: centred it reaches 2 pt to
    // each side (104² − 96²); inside or outside it lies whole on one side,
    // 4 pt wide (100² − 92², 108² − 100²).
    for (const Case& c : {Case{StrokeAlign::Center, 104.0 * 104 - 96 * 96}, Case{StrokeAlign::Inside, 100.0 * 100 - 92 * 92},
                          Case{StrokeAlign::Outside, 108.0 * 108 - 100 * 100}}) {
        SCOPED_TRACE(static_cast<int>(c.align));
        StrokeLayer s = solid(4);
        s.align = c.align;
        EXPECT_NEAR(area(outline::outline_region(square, FillRule::NonZero, s)), c.area, 0.1);
    }
    // An open line: alignment is ignored; square caps add half the width at each end.
    const PathData line = tarnolite_geom::shapes::line({0, 0}, {100, 0});
    StrokeLayer s = solid(2);
    s.align = StrokeAlign::Inside;
    EXPECT_NEAR(area(outline::outline_region(line, FillRule::NonZero, s)), 200, 0.01);
    s.cap = LineCap::Square;
    EXPECT_NEAR(area(outline::outline_region(line, FillRule::NonZero, s)), 204, 0.01);
}

TEST(StrokeOutline, NothingToOutline) {
    const PathData line = tarnolite_geom::shapes::line({0, 0}, {100, 0});
    for (double width : {0.0, -1.0, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_TRUE(outline::outline_region(line, FillRule::NonZero, solid(width)).is_empty());
    }
    EXPECT_TRUE(outline::outline_region({}, FillRule::NonZero, solid(1)).is_empty());
}

TEST(StrokeOutline, WhatIsNotOutlinedYetIsNamed) {
    StrokeLayer s = solid(1);
    EXPECT_FALSE(outline::unsupported(s));
    s.dash = tarnolite_doc::appearance::Dash{{0.0, 0.0}};
    EXPECT_FALSE(outline::unsupported(s));
    s.dash->pattern = {4.0, -1.0};
    EXPECT_FALSE(outline::unsupported(s));
    s.dash->pattern = {4.0, 2.0};
    EXPECT_EQ(outline::unsupported(s), "dashes");
}

}  // namespace
