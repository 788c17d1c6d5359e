#include "tarnolite/geom/recognize.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

namespace {

using tarnolite_geom::Point;
using tarnolite_geom::Rect;
namespace rec = tarnolite_geom::recognize;

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

// A stroke through `vertices` in order, each leg sampled at `per_leg` points,
// returning to the first vertex when `closed`.
std::vector<Point> stroke(const std::vector<Point>& vertices, bool closed, int per_leg = 24) {
    std::vector<Point> out;
    const std::size_t legs = closed ? vertices.size() : vertices.size() - 1;
    for (std::size_t i = 0; i < legs; ++i) {
        const Point a = vertices[i], b = vertices[(i + 1) % vertices.size()];
        for (int k = 0; k < per_leg; ++k) out.push_back(a.lerp(b, double(k) / per_leg));
    }
    out.push_back(closed ? vertices.front() : vertices.back());
    return out;
}

// The vertices of a regular n-gon of radius r about c, the first at angle
// `first_degrees` (clockwise on the page from 3 o'clock).
std::vector<Point> regular(int n, Point c, double r, double first_degrees) {
    std::vector<Point> v;
    for (int i = 0; i < n; ++i) {
        const double a = (first_degrees + 360.0 * i / n) * std::numbers::pi / 180.0;
        v.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    return v;
}

std::vector<Point> ellipse_stroke(Point c, double rx, double ry, double rotation_degrees, int samples = 240) {
    const double t = rotation_degrees * std::numbers::pi / 180.0;
    std::vector<Point> out;
    for (int i = 0; i <= samples; ++i) {
        const double a = 2.0 * std::numbers::pi * i / samples;
        const double x = rx * std::cos(a), y = ry * std::sin(a);
        out.push_back({c.x + x * std::cos(t) - y * std::sin(t), c.y + x * std::sin(t) + y * std::cos(t)});
    }
    return out;
}

std::vector<Point> half_circle() {
    std::vector<Point> pts = ellipse_stroke({0, 0}, 100, 100, 0);
    pts.resize(pts.size() / 2 + 1);
    return pts;
}

void expect_rect_near(const Rect& got, const Rect& want, double tol) {
    EXPECT_NEAR(got.x0, want.x0, tol);
    EXPECT_NEAR(got.y0, want.y0, tol);
    EXPECT_NEAR(got.x1, want.x1, tol);
    EXPECT_NEAR(got.y1, want.y1, tol);
}

TEST(Recognize, RefusesDegenerateStrokes) {
    struct Case {
        const char* name;
        std::vector<Point> points;
    };
    const Case cases[] = {
        {"no point", {}},
        {"one point", {{5, 5}}},
        {"NaN coordinate", {{0, 0}, {NaN, 50}, {100, 100}}},
        {"infinite coordinate", {{0, 0}, {Inf, 0}}},
        {"smaller than 2 both ways", {{0, 0}, {1.9, 1.5}, {0.5, 1.9}, {0, 0}}},
        {"all points equal", {{3, 3}, {3, 3}, {3, 3}}},
        {"huge but finite extent", {{-1e308, 0}, {1e308, 0}}},
        {"U-shaped open stroke", stroke({{0, 0}, {0, 100}, {100, 100}, {100, 0}}, false)},
        {"straight drag doubling back", stroke({{0, 0}, {200, 0}, {150, 0}}, false)},
        {"half circle", half_circle()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(rec::recognize(c.points).has_value());
    }
}

TEST(Recognize, NearlyStraightDragIsALineBetweenTheInputEnds) {
    const std::vector<Point> pts{{0, 0}, {50, 1.2}, {101, 0.4}, {150, 2.5}, {200, 3}};
    const auto shape = rec::recognize(pts);
    ASSERT_TRUE(shape);
    ASSERT_TRUE(std::holds_alternative<rec::Line>(*shape));
    EXPECT_EQ(std::get<rec::Line>(*shape), (rec::Line{{0, 0}, {200, 3}}));
}

TEST(Recognize, ClosedRectanglesSnapToSquaresOnlyWhenNearlySquare) {
    struct Case {
        const char* name;
        double w, h;
        Rect want;
    };
    const Case cases[] = {
        {"square", 100, 100, {0, 0, 100, 100}},
        {"100 x 95 snaps to a 97.5 square", 100, 95, {1.25, -1.25, 98.75, 96.25}},
        {"100 x 80 keeps its proportions", 100, 80, {0, 0, 100, 80}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto shape = rec::recognize(stroke({{0, 0}, {c.w, 0}, {c.w, c.h}, {0, c.h}}, true));
        ASSERT_TRUE(shape);
        ASSERT_TRUE(std::holds_alternative<rec::Rectangle>(*shape));
        const auto& r = std::get<rec::Rectangle>(*shape);
        EXPECT_EQ(r.rotation, 0.0);
        EXPECT_FALSE(std::signbit(r.rotation));
        expect_rect_near(r.rect, c.want, 1e-9);
    }
}

TEST(Recognize, RectangleTurnedBy45Degrees) {
    // A 160 x 60 rectangle centred on (300, 200), turned 45° clockwise.
    const double s = std::sqrt(0.5);
    auto turn = [&](double x, double y) { return Point{300 + (x - y) * s, 200 + (x + y) * s}; };
    const auto shape = rec::recognize(stroke({turn(-80, -30), turn(80, -30), turn(80, 30), turn(-80, 30)}, true));
    ASSERT_TRUE(shape);
    ASSERT_TRUE(std::holds_alternative<rec::Rectangle>(*shape));
    const auto& r = std::get<rec::Rectangle>(*shape);
    // 45 with the long side along the box's width, or 135 with it along the height.
    const bool as45 = r.rotation == 45.0;
    EXPECT_TRUE(as45 || r.rotation == 135.0) << r.rotation;
    EXPECT_NEAR(r.rect.center().x, 300, 1e-6);
    EXPECT_NEAR(r.rect.center().y, 200, 1e-6);
    EXPECT_NEAR(r.rect.width(), as45 ? 160 : 60, 1e-6);
    EXPECT_NEAR(r.rect.height(), as45 ? 60 : 160, 1e-6);
}

TEST(Recognize, EllipsesByTheirAxis) {
    struct Case {
        const char* name;
        double rx, ry, turn;
        double rotation;
        bool square;
    };
    const Case cases[] = {
        {"circle has no axis", 80, 80, 0, 0, true},
        {"wide ellipse", 120, 60, 0, 0, false},
        {"tall ellipse", 50, 110, 0, 90, false},
        {"turned 45", 120, 50, 45, 45, false},
        {"turned 135", 120, 50, 135, 135, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto shape = rec::recognize(ellipse_stroke({200, 150}, c.rx, c.ry, c.turn));
        ASSERT_TRUE(shape);
        ASSERT_TRUE(std::holds_alternative<rec::Ellipse>(*shape));
        const auto& e = std::get<rec::Ellipse>(*shape);
        EXPECT_EQ(e.rotation, c.rotation);
        EXPECT_NEAR(e.rect.center().x, 200, 1e-6);
        EXPECT_NEAR(e.rect.center().y, 150, 1e-6);
        if (c.square) {
            EXPECT_NEAR(e.rect.width(), e.rect.height(), 1e-9);
        }
    }
}

TEST(Recognize, RegularPolygonsWithTheirRotation) {
    struct Case {
        const char* name;
        int sides;
        double first_vertex;  // degrees, clockwise from 3 o'clock
        double rotation;
    };
    const Case cases[] = {
        {"triangle point up", 3, -90, 0},
        {"triangle point down", 3, 90, 180},
        {"pentagon point up", 5, -90, 0},
        {"pentagon point down", 5, 90, 0},
        {"hexagon vertex on top", 6, -90, 0},
        {"hexagon flat top", 6, 0, 90},
        {"heptagon", 7, -90, 0},
        {"octagon", 8, -90 + 22.5, 0},
    };
    const Point c{400, 300};
    for (const auto& t : cases) {
        SCOPED_TRACE(t.name);
        const auto vertices = regular(t.sides, c, 100, t.first_vertex);
        const std::vector<Point> pts = stroke(vertices, true, 40);
        const auto shape = rec::recognize(pts);
        ASSERT_TRUE(shape);
        ASSERT_TRUE(std::holds_alternative<rec::Polygon>(*shape)) << shape->index();
        const auto& p = std::get<rec::Polygon>(*shape);
        EXPECT_EQ(p.sides, static_cast<std::uint32_t>(t.sides));
        EXPECT_EQ(p.rotation, t.rotation);
        // The centre is the centre of the stroke's box, not the centroid.
        Rect box{pts[0].x, pts[0].y, pts[0].x, pts[0].y};
        for (const Point q : pts) box = box.union_pt(q);
        EXPECT_NEAR(p.center.x, box.center().x, 1e-9);
        EXPECT_NEAR(p.center.y, box.center().y, 1e-9);
        double mean = 0;
        for (const Point v : vertices) mean += v.distance(p.center);
        EXPECT_NEAR(p.radius, mean / t.sides, 2.0);
    }
}

TEST(Recognize, ZigzagIsAScribbleWithTheInputBox) {
    const std::vector<Point> pts =
        stroke({{10, 10}, {200, 30}, {15, 60}, {210, 80}, {12, 110}, {205, 130}}, false, 10);
    const auto shape = rec::recognize(pts);
    ASSERT_TRUE(shape);
    ASSERT_TRUE(std::holds_alternative<rec::Scribble>(*shape));
    EXPECT_EQ(std::get<rec::Scribble>(*shape).bounds, (Rect{10, 10, 210, 130}));
}

TEST(Recognize, FlatTrianglesTurnBackLikeScribbles) {
    // Started at the apex, a triangle with two base angles under 60° turns
    // back twice and is long enough to pass for a scribble; it stays a
    // triangle while its area is over a fifth of its size squared.
    struct Case {
        const char* name;
        double base_angle;
        bool triangle;
    };
    const Case cases[] = {
        {"base angles 40°", 40, true},
        {"base angles 35°: too flat", 35, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const double height = 100 * std::tan(c.base_angle * std::numbers::pi / 180.0);
        const std::vector<Point> pts = stroke({{100, 0}, {200, height}, {0, height}}, true, 40);
        const auto shape = rec::recognize(pts);
        ASSERT_TRUE(shape);
        if (c.triangle) {
            ASSERT_TRUE(std::holds_alternative<rec::Polygon>(*shape)) << shape->index();
            EXPECT_EQ(std::get<rec::Polygon>(*shape).sides, 3u);
            EXPECT_EQ(std::get<rec::Polygon>(*shape).rotation, 0.0);
        } else {
            ASSERT_TRUE(std::holds_alternative<rec::Scribble>(*shape)) << shape->index();
            EXPECT_EQ(std::get<rec::Scribble>(*shape).bounds, (Rect{0, 0, 200, height}));
        }
    }
}

TEST(RecognizeParts, SimplifyKeepsTheFarthestPointsAboveTolerance) {
    const std::vector<Point> pts{{0, 0}, {1, 0.1}, {2, -0.1}, {3, 5}, {4, 6}, {5, 7}, {6, 0}};
    EXPECT_EQ(rec::simplify(pts, 1.0), (std::vector<Point>{{0, 0}, {2, -0.1}, {3, 5}, {5, 7}, {6, 0}}));
    EXPECT_EQ(rec::simplify(pts, 1.1), (std::vector<Point>{{0, 0}, {2, -0.1}, {5, 7}, {6, 0}}));
    EXPECT_EQ(rec::simplify(pts, 100.0), (std::vector<Point>{{0, 0}, {6, 0}}));
    // Equally far points: the first wins, and the second is then within
    // tolerance (0.707) of the new chord.
    const std::vector<Point> tie{{0, 0}, {1, 2}, {2, 2}, {3, 0}};
    EXPECT_EQ(rec::simplify(tie, 1.0), (std::vector<Point>{{0, 0}, {1, 2}, {3, 0}}));
    EXPECT_EQ(rec::simplify(tie, 0.5), tie);
    const std::vector<Point> two{{0, 0}, {9, 9}};
    EXPECT_EQ(rec::simplify(two, 0.1), two);
}

TEST(RecognizeParts, AreaAndOrientedBounds) {
    const std::vector<Point> square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    EXPECT_EQ(rec::area(square), 100.0);
    const std::vector<Point> reversed{{0, 0}, {0, 10}, {10, 10}, {10, 0}};
    EXPECT_EQ(rec::area(reversed), 100.0);

    EXPECT_EQ(rec::oriented_bounds(square, 0.0), (Rect{0, 0, 10, 10}));
    // A diamond of half diagonal 10 is a square of side 10·√2 turned by 45°.
    const std::vector<Point> diamond{{0, -10}, {10, 0}, {0, 10}, {-10, 0}};
    const Rect r = rec::oriented_bounds(diamond, 45.0);
    const double half = 10 * std::sqrt(0.5);
    expect_rect_near(r, {-half, -half, half, half}, 1e-9);
}

TEST(RecognizeParts, Rotations) {
    const std::vector<Point> diamond{{0, -10}, {10, 0}, {0, 10}, {-10, 0}};
    const double d = rec::rectangle_rotation(diamond);
    EXPECT_TRUE(d == 45.0 || d == 135.0) << d;
    EXPECT_EQ(rec::rectangle_rotation(std::vector<Point>{{0, 0}, {10, 1}, {9, 11}, {-1, 10}}), 0.0);

    EXPECT_EQ(rec::ellipse_rotation(ellipse_stroke({0, 0}, 10, 3, 30)), 45.0);
    EXPECT_EQ(rec::ellipse_rotation(ellipse_stroke({0, 0}, 10, 3, 80)), 90.0);
    EXPECT_EQ(rec::ellipse_rotation(ellipse_stroke({0, 0}, 10, 3, -40)), 135.0);
    EXPECT_EQ(rec::ellipse_rotation(ellipse_stroke({0, 0}, 10, 3, -10)), 0.0);
    EXPECT_FALSE(std::signbit(rec::ellipse_rotation(ellipse_stroke({0, 0}, 10, 3, -10))));

    // A triangle pointing down is the upright one turned by 180°; other
    // side counts and periods.
    EXPECT_EQ(rec::polygon_rotation(regular(3, {0, 0}, 10, 90), 3, 180), 180.0);
    EXPECT_EQ(rec::polygon_rotation(regular(3, {0, 0}, 10, -90), 3, 180), 0.0);
    EXPECT_EQ(rec::polygon_rotation(regular(6, {0, 0}, 10, 0), 6, 90), 90.0);
    EXPECT_EQ(rec::polygon_rotation(regular(4, {0, 0}, 10, 0), 4, 90), 0.0);   // 90 is the same square
    EXPECT_EQ(rec::polygon_rotation(regular(4, {0, 0}, 10, -45), 4, 90), 0.0);
    EXPECT_EQ(rec::polygon_rotation(regular(3, {0, 0}, 10, -90), 0, 180), 0.0);  // no NaN from 0 sides
}

TEST(RecognizeParts, CornersOfClosedOutlines) {
    const std::vector<Point> sq = stroke({{0, 0}, {100, 0}, {100, 100}, {0, 100}}, true, 25);
    const auto k = rec::closed_corners(sq, 12);
    ASSERT_EQ(k.size(), 4u);
    // Starts at the point farthest from the first: the opposite corner.
    EXPECT_EQ(k[0], (Point{100, 100}));
    EXPECT_TRUE(rec::is_rectangle(sq, k, 100));
    EXPECT_TRUE(rec::is_polygonal(sq, k, 100, 0.001));

    // A thin sliver is a bad rectangle: two sides too short.
    const std::vector<Point> sliver{{0, 0}, {100, 0}, {100, 1}, {0, 1}};
    EXPECT_FALSE(rec::is_rectangle(sliver, sliver, 100));
    // A rhombus has 60° corners.
    const std::vector<Point> rhombus{{0, 0}, {100, 0}, {150, 86.6}, {50, 86.6}};
    EXPECT_FALSE(rec::is_rectangle(rhombus, rhombus, 150));
    EXPECT_FALSE(rec::is_polygonal(sq, std::vector<Point>{{0, 0}, {1, 1}}, 100, 1));
    EXPECT_FALSE(rec::is_polygonal(std::vector<Point>{}, sq, 100, 1));
}

TEST(RecognizeParts, EmptyInputsGiveNeutralAnswers) {
    const std::vector<Point> none;
    EXPECT_TRUE(rec::closed_corners(none, 1).empty());
    EXPECT_TRUE(rec::simplify(none, 1).empty());
    EXPECT_EQ(rec::area(none), 0.0);
    EXPECT_EQ(rec::oriented_bounds(none, 45), Rect{});
    EXPECT_EQ(rec::ellipse_rotation(none), 0.0);
    EXPECT_EQ(rec::rectangle_rotation(none), 0.0);
    EXPECT_EQ(rec::polygon_rotation(none, 3, 180), 0.0);
}

}  // namespace
