// The planar map (faces with their covering inputs, edges joined into
// chains), the Shape Builder and Live Paint maps, and contour cutting.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <vector>

#include "pathops_testing.hpp"
#include "tarnolite/pathops/boolean.hpp"
#include "tarnolite/pathops/planar_map.hpp"
#include "tarnolite/pathops/shape_builder.hpp"

namespace {

using namespace pathops_testing;
using namespace tarnolite_pathops::planar;
using tarnolite_geom::path::FillRule;
using tarnolite_pathops::boolean::area;
using tarnolite_pathops::pathfinder::Region;
using tarnolite_pathops::pathfinder::Shape;

Shape shape(PathData p, std::uint64_t style, FillRule rule = FillRule::NonZero) { return {std::move(p), style, rule}; }
PathData line(Point a, Point b) { return PathData::single(SubPath::polyline({a, b}, false)); }
using Sources = std::vector<std::uint32_t>;

std::vector<Sources> face_sources(const PlanarMap& m) {
    std::vector<Sources> out;
    for (const Region& f : m.faces) out.push_back(f.sources);
    std::sort(out.begin(), out.end());
    return out;
}

TEST(PlanarMap, NothingToMap) {
    EXPECT_FALSE(build({}));
    EXPECT_FALSE(build(std::vector{shape(PathData::single(SubPath::polyline({{1, 1}}, true)), 0)}));
    PathData bad = rect(0, 0, 10, 10);
    bad.subpaths[0].anchors[2].p.y = std::numeric_limits<double>::infinity();
    EXPECT_FALSE(build(std::vector{shape(rect(20, 20, 30, 30), 0), shape(bad, 1)}));
}

TEST(PlanarMap, SquaresAndLines) {
    // One closed square: a face of it and one closed edge with its style;
    // its anchors are the input's own.
    const auto sq = build(std::vector{shape(rect(0, 0, 10, 10), 5)});
    ASSERT_TRUE(sq);
    ASSERT_EQ(sq->faces.size(), 1u);
    EXPECT_EQ(sq->faces[0].sources, (Sources{0}));
    EXPECT_DOUBLE_EQ(area(sq->faces[0].path, FillRule::NonZero), 100.0);
    ASSERT_EQ(sq->edges.size(), 1u);
    EXPECT_EQ(sq->edges[0].style, 5u);
    EXPECT_TRUE(sq->edges[0].path.subpaths[0].closed);
    for (const auto& a : sq->faces[0].path.subpaths[0].anchors)
        EXPECT_TRUE(a.p.x == 0 || a.p.x == 10) << a.p.x;

    // One open line: no face, one open edge of two anchors.
    const auto ln = build(std::vector{shape(line({0, 0}, {10, 5}), 1)});
    ASSERT_TRUE(ln);
    EXPECT_TRUE(ln->faces.empty());
    ASSERT_EQ(ln->edges.size(), 1u);
    EXPECT_FALSE(ln->edges[0].path.subpaths[0].closed);
    EXPECT_EQ(ln->edges[0].path.subpaths[0].anchors.size(), 2u);
    EXPECT_EQ(ln->edges[0].path.subpaths[0].anchors[0].p, (Point{0, 0}));

    // Two overlapping squares: three faces and four edges between the crossings.
    const auto two = build(std::vector{shape(rect(0, 0, 10, 10), 1), shape(rect(5, 5, 15, 15), 2)});
    ASSERT_TRUE(two);
    EXPECT_EQ(face_sources(*two), (std::vector<Sources>{{0}, {0, 1}, {1}}));
    ASSERT_EQ(two->edges.size(), 4u);
    int ones = 0, twos = 0;
    for (const Shape& e : two->edges) (e.style == 1 ? ones : twos) += 1;
    EXPECT_EQ(ones, 2);
    EXPECT_EQ(twos, 2);

    // A square with an open line across it: two faces of the square only, and
    // the line's three pieces as edges.
    const auto cut = build(std::vector{shape(rect(0, 0, 10, 10), 0), shape(line({-5, 5}, {15, 5}), 1)});
    ASSERT_TRUE(cut);
    EXPECT_EQ(face_sources(*cut), (std::vector<Sources>{{0}, {0}}));
    EXPECT_EQ(std::count_if(cut->edges.begin(), cut->edges.end(), [](const Shape& e) { return e.style == 1; }), 3);

    // A line ending inside a square: its spur cancels, one face remains.
    const auto spur = build(std::vector{shape(rect(0, 0, 10, 10), 0), shape(line({-5, 5}, {5, 5}), 1)});
    ASSERT_TRUE(spur);
    ASSERT_EQ(spur->faces.size(), 1u);
    EXPECT_DOUBLE_EQ(area(spur->faces[0].path, FillRule::NonZero), 100.0);
}

TEST(PlanarMap, NestedSquaresAndFillRules) {
    PathData nested = rect(0, 0, 30, 30);
    nested.subpaths.push_back(rect(10, 10, 20, 20).subpaths[0]);  // same sense
    for (FillRule rule : {FillRule::NonZero, FillRule::EvenOdd}) {
        SCOPED_TRACE(static_cast<int>(rule));
        const auto m = build(std::vector{shape(nested, 0, rule)});
        ASSERT_TRUE(m);
        ASSERT_EQ(m->faces.size(), 2u);
        for (const Region& f : m->faces) {
            const double a = area(f.path, FillRule::NonZero);
            if (f.path.subpaths.size() == 2) {
                EXPECT_DOUBLE_EQ(a, 800.0);  // the ring: the outer square and the inner as its hole
                EXPECT_EQ(f.sources, (Sources{0}));
            } else {
                EXPECT_DOUBLE_EQ(a, 100.0);
                EXPECT_EQ(f.sources, rule == FillRule::NonZero ? Sources{0} : Sources{});
            }
        }
        // Two rings of edges, each one closed chain.
        EXPECT_EQ(m->edges.size(), 2u);
    }
    // A face thinner than the tolerance vanishes; its edges remain.
    const auto thin = build(std::vector{shape(rect(0, 0, 10, 10), 0), shape(rect(0, 10, 10, 10.004), 1)});
    ASSERT_TRUE(thin);
    EXPECT_EQ(thin->faces.size(), 1u);
    EXPECT_GE(thin->edges.size(), 2u);
}

TEST(ShapeBuilder, MapsByCase) {
    const std::vector<Shape> closed{shape(rect(0, 0, 10, 10), 7), shape(rect(5, 5, 15, 15), 8)};
    const auto plain = shape_builder(closed, false);
    EXPECT_EQ(plain.faces.size(), 3u);
    EXPECT_TRUE(plain.open_edges.empty());
    EXPECT_TRUE(plain.closed_edges.empty());
    const auto asked = shape_builder(closed, true);
    EXPECT_EQ(asked.faces, plain.faces);
    EXPECT_TRUE(asked.open_edges.empty());
    EXPECT_EQ(asked.closed_edges.size(), 4u);

    const std::vector<Shape> with_line{shape(rect(0, 0, 10, 10), 7), shape(line({-5, 5}, {15, 5}), 8)};
    const auto clear = shape_builder(with_line, false);
    ASSERT_EQ(clear.faces.size(), 2u);
    for (const Region& f : clear.faces) EXPECT_EQ(f.sources, (Sources{0}));
    ASSERT_EQ(clear.open_edges.size(), 3u);
    for (const Shape& e : clear.open_edges) EXPECT_EQ(e.style, 1u);
    EXPECT_TRUE(clear.closed_edges.empty());
    const auto set = shape_builder(with_line, true);
    EXPECT_EQ(set.open_edges.size(), 3u);
    ASSERT_FALSE(set.closed_edges.empty());
    for (const Shape& e : set.closed_edges) EXPECT_EQ(e.style, 0u);

    // 4096 segments still take the planar map, 4097 fall back to regions.
    auto polygon = [](std::size_t n) {
        std::vector<Point> pts;
        for (std::size_t i = 0; i < n; ++i) {
            const double a = 2 * M_PI * i / n;
            pts.push_back({100 * std::cos(a), 100 * std::sin(a)});
        }
        return PathData::single(SubPath::polyline(pts, true));
    };
    EXPECT_FALSE(shape_builder(std::vector{shape(polygon(4096), 0)}, true).closed_edges.empty());
    EXPECT_TRUE(shape_builder(std::vector{shape(polygon(4097), 0)}, true).closed_edges.empty());
}

TEST(ShapeBuilder, EnclosesArea) {
    EXPECT_FALSE(encloses_area(SubPath::polyline({{0, 0}, {5, 5}, {10, 10}}, false)));
    EXPECT_TRUE(encloses_area(SubPath::polyline({{0, 0}, {10, 0}, {5, 5}}, false)));
    EXPECT_FALSE(encloses_area(SubPath{}));
}

TEST(CutOut, PiecesLeftOnTheOutline) {
    const SubPath open = SubPath::polyline({{0, 0}, {10, 0}, {20, 0}, {30, 0}}, false);
    const std::vector<SubPath> outline{open};
    // From the first anchor to an inner point: one piece from there to the end.
    const auto a = cut_out(outline, SubPath::polyline({{0, 0}, {15, 0}}, false), false, 0.01);
    ASSERT_TRUE(a);
    ASSERT_EQ(a->size(), 1u);
    EXPECT_EQ((*a)[0].anchors.front().p, (Point{15, 0}));
    EXPECT_EQ((*a)[0].anchors.back().p, (Point{30, 0}));
    // Along the middle: two pieces, their cut ends on the contour's ends.
    const auto b = cut_out(outline, SubPath::polyline({{5, 0.001}, {25, -0.001}}, false), false, 0.01);
    ASSERT_TRUE(b);
    ASSERT_EQ(b->size(), 2u);
    EXPECT_EQ((*b)[0].anchors.back().p, (Point{5, 0.001}));
    EXPECT_EQ((*b)[1].anchors.front().p, (Point{25, -0.001}));
    // A closed contour removes the matching subpath whole; the others stay.
    const std::vector<SubPath> two{rect(0, 0, 10, 10).subpaths[0], rect(20, 0, 30, 10).subpaths[0]};
    const auto c = cut_out(two, rect(20, 0, 30, 10).subpaths[0], false, 0.01);
    ASSERT_TRUE(c);
    ASSERT_EQ(c->size(), 1u);
    EXPECT_EQ((*c)[0], two[0]);
    // An open contour on a closed subpath: the rest of the loop, in the
    // subpath's own direction, passing over its first anchor.
    const auto d = cut_out(two, SubPath::polyline({{10, 5}, {10, 10}, {5, 10}}, false), false, 0.01);
    ASSERT_TRUE(d);
    ASSERT_EQ(d->size(), 2u);
    const SubPath& rest = (*d)[0];
    EXPECT_EQ(rest.anchors.front().p, (Point{5, 10}));
    EXPECT_EQ(rest.anchors.back().p, (Point{10, 5}));
    EXPECT_TRUE(std::any_of(rest.anchors.begin(), rest.anchors.end(), [](const auto& an) { return an.p == Point{0, 0}; }));
    // Not found, too short, a single anchor: none.
    EXPECT_FALSE(cut_out(outline, SubPath::polyline({{0, 50}, {10, 50}}, false), false, 0.01));
    EXPECT_FALSE(cut_out(outline, SubPath::polyline({{0, 0}}, false), false, 0.01));
    EXPECT_FALSE(cut_out(outline, SubPath::polyline({{0, 0}, {0.005, 0}}, false), false, 0.01));
}

}  // namespace
