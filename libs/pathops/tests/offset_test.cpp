// Stroke outlining and offset paths: the band's area and box by cap and
// join, degenerate strokes, and offsets grown, shrunk and collapsed.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "pathops_testing.hpp"
#include "tarnolite/pathops/boolean.hpp"
#include "tarnolite/pathops/offset.hpp"

namespace {

using namespace pathops_testing;
using namespace tarnolite_pathops::offset;
using tarnolite_geom::Rect;
using tarnolite_geom::path::FillRule;
using tarnolite_pathops::boolean::area;

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
PathData line(Point a, Point b) { return PathData::single(SubPath::polyline({a, b}, false)); }

TEST(OutlineStroke, CapsOfAStraightLine) {
    struct Case {
        std::uint8_t cap;
        double area;
        Rect box;
    };
    const Case cases[] = {
        {0, 1000.0, {0, -5, 100, 5}},
        {1, 1100.0, {-5, -5, 105, 5}},
        {2, 1000.0 + M_PI * 25.0, {-5, -5, 105, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.cap));
        const PathData out = outline_stroke(line({0, 0}, {100, 0}), 10, c.cap, 1, 4);
        ASSERT_EQ(out.subpaths.size(), 1u);
        EXPECT_NEAR(area(out, FillRule::NonZero), c.area, c.cap == 2 ? 0.05 : 1e-9);
        const Rect b = *out.bounds();
        EXPECT_NEAR(b.x0, c.box.x0, 1e-9);
        EXPECT_NEAR(b.y0, c.box.y0, 1e-9);
        EXPECT_NEAR(b.x1, c.box.x1, 1e-9);
        EXPECT_NEAR(b.y1, c.box.y1, 1e-9);
    }
}

TEST(OutlineStroke, JoinsAndClosedSubpaths) {
    // A closed square shows no caps: a ring of the stroke's width.
    for (std::uint8_t cap : {0, 1, 2}) {
        const PathData ring = outline_stroke(rect(0, 0, 40, 40), 10, cap, 1, 4);
        EXPECT_EQ(ring.subpaths.size(), 2u);
        EXPECT_NEAR(area(ring, FillRule::NonZero), 50 * 50 - 30 * 30, 1e-9);
    }
    // A right angle stays mitred with limit 4 and is bevelled with limit 1;
    // a limit below 1, or NaN, acts as 1.
    const PathData corner = PathData::single(SubPath::polyline({{0, 0}, {50, 0}, {50, 50}}, false));
    const double mitred = area(outline_stroke(corner, 10, 0, 1, 4), FillRule::NonZero);
    const double bevelled = area(outline_stroke(corner, 10, 0, 0, 4), FillRule::NonZero);
    EXPECT_NEAR(mitred - bevelled, 12.5, 1e-9);  // the miter's triangle: 5 × 5 / 2
    for (double limit : {1.0, 0.5, NaN}) EXPECT_NEAR(area(outline_stroke(corner, 10, 0, 1, limit), FillRule::NonZero), bevelled, 1e-9);
    const double rounded = area(outline_stroke(corner, 10, 0, 2, 4), FillRule::NonZero);
    EXPECT_NEAR(rounded - bevelled, M_PI * 25 / 4 - 12.5, 0.01);  // a quarter disc instead of the bevel's triangle

    // An open stroke crossing itself is one region, the crossing included.
    const PathData cross = PathData::single(SubPath::polyline({{0, 0}, {100, 100}, {100, 0}, {0, 100}}, false));
    const PathData x = outline_stroke(cross, 4, 0, 1, 4);
    EXPECT_EQ(x.subpaths.size(), 2u);  // the outline and the triangle it encloses on the right
    EXPECT_TRUE(tarnolite_geom::winding(x.to_bezpath(), {50, 50}) != 0);
}

TEST(OutlineStroke, NothingToStroke) {
    const PathData l = line({0, 0}, {10, 0});
    for (double w : {0.0, -1.0, NaN, std::numeric_limits<double>::infinity()}) EXPECT_TRUE(outline_stroke(l, w, 0, 1, 4).subpaths.empty());
    EXPECT_TRUE(outline_stroke(PathData::single(SubPath::polyline({{5, 5}}, false)), 2, 2, 2, 4).subpaths.empty());
    EXPECT_TRUE(outline_stroke(PathData::single(SubPath::polyline({{5, 5}, {5, 5}, {5, 5}}, false)), 2, 2, 2, 4).subpaths.empty());
    EXPECT_TRUE(outline_stroke(PathData{}, 2, 0, 1, 4).subpaths.empty());
}

TEST(OutlineStroke, CloseAllAndStrokeRegion) {
    // Round caps leave an open contour's close element to close_all.
    const BezPath raw = stroke_bez(bez("M0 0 L10 0"), 2, 2, 1, 4);
    EXPECT_FALSE(std::holds_alternative<tarnolite_geom::ClosePath>(raw.back()) &&
                 std::count_if(raw.begin(), raw.end(), [](const auto& e) { return std::holds_alternative<tarnolite_geom::ClosePath>(e); }) > 1);
    EXPECT_EQ(close_all(bez("M0 0 L1 0 L1 1 M5 5 L6 5")), bez("M0 0 L1 0 L1 1 Z M5 5 L6 5 Z"));
    const BezPath done = bez("M0 0 L1 0 L1 1 Z");
    EXPECT_EQ(close_all(done), done);
    // Two overlapping pieces drawn in opposite senses unite; no hole where they overlap.
    const std::vector<BezPath> pieces{bez("M0 0 L10 0 L10 10 L0 10 Z"), bez("M5 5 L5 15 L15 15 L15 5 Z")};
    EXPECT_DOUBLE_EQ(area(stroke_region(pieces), FillRule::NonZero), 175.0);
    EXPECT_TRUE(stroke_region({}).subpaths.empty());
    const std::vector<BezPath> empties{BezPath{}, BezPath{}};
    EXPECT_TRUE(stroke_region(empties).subpaths.empty());
}

TEST(OffsetPath, SquareGrownAndShrunk) {
    const PathData sq = rect(0, 0, 10, 10);
    struct Case {
        double d;
        std::uint8_t join;
        double area;
    };
    const Case cases[] = {
        {-2, 1, 36},
        {-6, 1, 0},
        {2, 1, 196},
        {2, 0, 196 - 4 * 2},
        {2, 2, 100 + 4 * 20 + M_PI * 4},
        {0, 1, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.d);
        SCOPED_TRACE(int(c.join));
        const PathData out = offset_path(sq, c.d, c.join, 4);
        EXPECT_NEAR(area(out, FillRule::NonZero), c.area, c.join == 2 ? 0.01 : 1e-9);
        for (const SubPath& sp : out.subpaths) EXPECT_TRUE(sp.closed);
    }
    // +2 with miter joins gives sharp corners: four anchors.
    const PathData grown = offset_path(sq, 2, 1, 4);
    ASSERT_EQ(grown.subpaths.size(), 1u);
    EXPECT_EQ(grown.subpaths[0].anchors.size(), 4u);
    EXPECT_EQ(*grown.bounds(), (Rect{-2, -2, 12, 12}));
    EXPECT_TRUE(offset_path(sq, NaN, 1, 4).subpaths.empty());
    EXPECT_TRUE(offset_path(PathData::single(SubPath::polyline({{1, 1}}, true)), 5, 1, 4).subpaths.empty());
}

TEST(OffsetPath, OpenSubpathsHolesAndCollapse) {
    // An open line alone: a band around it at +5, nothing at −5.
    const PathData l = line({0, 0}, {100, 0});
    EXPECT_NEAR(area(offset_path(l, 5, 1, 4), FillRule::NonZero), 1000.0, 1e-9);
    EXPECT_TRUE(offset_path(l, -5, 1, 4).subpaths.empty());
    // Distance 0: the closed area re-traced, open subpaths gone.
    PathData mixed = rect(0, 0, 10, 10);
    mixed.subpaths.push_back(line({20, 0}, {30, 0}).subpaths[0]);
    const PathData zero = offset_path(mixed, 0, 1, 4);
    EXPECT_EQ(zero.subpaths.size(), 1u);
    // A same-sense inner subpath counts as filled: no hole after growing.
    PathData same = rect(0, 0, 30, 30);
    same.subpaths.push_back(rect(10, 10, 20, 20).subpaths[0]);
    EXPECT_EQ(offset_path(same, 1, 1, 4).subpaths.size(), 1u);
    // A ring whose hole is narrower than twice the distance loses it.
    PathData ring = rect(0, 0, 30, 30);
    SubPath hole = rect(12, 12, 18, 18).subpaths[0];
    hole.reverse();
    ring.subpaths.push_back(hole);
    EXPECT_EQ(offset_path(ring, 2, 1, 4).subpaths.size(), 2u);
    EXPECT_EQ(offset_path(ring, 4, 1, 4).subpaths.size(), 1u);
    // Inward, a part near an open subpath of the same path is removed: the
    // distance is measured to the whole source.
    PathData with_wall = rect(0, 0, 100, 20);
    with_wall.subpaths.push_back(line({120, 10}, {121, 10}).subpaths[0]);
    EXPECT_NEAR(area(offset_path(with_wall, -2, 1, 4), FillRule::NonZero), 96 * 16, 1e-6);
}

}  // namespace
