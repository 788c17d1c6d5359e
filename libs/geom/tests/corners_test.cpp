#include "tarnolite/geom/corners.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "tarnolite/geom/shapes.hpp"
#include "tarnolite/json/record.hpp"
#include "tarnolite/json/tree.hpp"
#include "tarnolite/json/value_ref.hpp"
#include "tarnolite/json/writer.hpp"

namespace {

using tarnolite_geom::Point;
using tarnolite_geom::Rect;
using tarnolite_geom::Vec2;
using tarnolite_geom::path::Anchor;
using tarnolite_geom::path::AnchorKind;
using tarnolite_geom::path::PathData;
using tarnolite_geom::path::SubPath;
using tarnolite_geom::shapes::CornerKind;
namespace corners = tarnolite_geom::corners;
namespace shapes = tarnolite_geom::shapes;

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double K = shapes::KAPPA;

PathData contours(std::vector<SubPath> subs) { return PathData{std::move(subs)}; }

SubPath polyline(const std::vector<Point>& pts, bool closed) {
    SubPath s;
    for (const Point p : pts) s.anchors.push_back(Anchor::at(p));
    s.closed = closed;
    return s;
}

void expect_point_near(Point got, Point want, double tol = 1e-9) {
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
}

// The midpoint of the cubic from a's point over its out handle and b's in
// handle to b's point.
Point cubic_mid(const Anchor& a, const Anchor& b) {
    return {(a.p.x + 3 * a.out.x + 3 * b.in.x + b.p.x) / 8, (a.p.y + 3 * a.out.y + 3 * b.in.y + b.p.y) / 8};
}

std::vector<std::size_t> indices(const std::vector<corners::PathCorner>& found) {
    std::vector<std::size_t> out;
    for (const auto& c : found) out.push_back(c.index);
    return out;
}

TEST(PathCorners, RectangleCornersWithSidesAndDirections) {
    const auto found = corners::path_corners(shapes::rectangle({0, 0, 100, 50}));
    ASSERT_EQ(found.size(), 4u);
    EXPECT_EQ(found[0], (corners::PathCorner{{0, 0}, {0, 1}, {1, 0}, 0, 50, 100}));
    EXPECT_EQ(found[1], (corners::PathCorner{{100, 0}, {-1, 0}, {0, 1}, 1, 100, 50}));
    EXPECT_EQ(found[3].index, 3u);
}

TEST(PathCorners, OnlySharpAnchorsBetweenStraightSides) {
    auto with = [](SubPath s, std::size_t i, auto edit) {
        edit(s.anchors[i]);
        return s;
    };
    const SubPath square = polyline({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true);
    struct Case {
        const char* name;
        PathData path;
        std::vector<std::size_t> corners;
    };
    const Case cases[] = {
        {"closed square", contours({square}), {0, 1, 2, 3}},
        {"open: end anchors never", contours({polyline({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, false)}), {1, 2}},
        {"smooth anchor", contours({with(square, 1, [](Anchor& a) { a.kind = AnchorKind::Smooth; })}), {0, 2, 3}},
        // Anchor 2's in handle also curves the side 1→2, so corner 1 goes too.
        {"own handle extended", contours({with(square, 2, [](Anchor& a) { a.in.x += 1; })}), {0, 3}},
        {"handle within 1e-9 counts as retracted",
         contours({with(square, 2, [](Anchor& a) { a.out.y += 5e-10; })}), {0, 1, 2, 3}},
        // Anchor 1's out handle curves the side 1→2: corners 1 and 2 both lose it.
        {"NaN handle is not retracted", contours({with(square, 0, [](Anchor& a) { a.out.x = NaN; })}), {2, 3}},
        {"neighbouring side curved", contours({with(square, 1, [](Anchor& a) { a.out.y += 3; })}), {0, 3}},
        {"collinear sides", contours({polyline({{0, 0}, {5, 0}, {10, 0}, {10, 10}}, true)}), {0, 2, 3}},
        {"zero-length side", contours({polyline({{0, 0}, {10, 0}, {10, 0}, {0, 10}}, true)}), {0, 3}},
        {"two closed anchors", contours({polyline({{0, 0}, {10, 0}}, true)}), {}},
        {"one closed anchor", contours({polyline({{0, 0}}, true)}), {}},
        {"global indices over contours",
         contours({polyline({{0, 0}, {5, 5}}, false), SubPath{}, square}), {2, 3, 4, 5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(indices(corners::path_corners(c.path)), c.corners);
    }
}

TEST(CutCorners, RoundRectangleOfRadiusTen) {
    const std::vector<double> radii(4, 10.0);
    const auto cut = corners::cut_corners(shapes::rectangle({0, 0, 100, 50}), radii, {});
    ASSERT_EQ(cut.path.subpaths.size(), 1u);
    const SubPath& s = cut.path.subpaths[0];
    EXPECT_TRUE(s.closed);
    const std::vector<Point> points{{10, 0}, {90, 0}, {100, 10}, {100, 40}, {90, 50}, {10, 50}, {0, 40}, {0, 10}};
    ASSERT_EQ(s.anchors.size(), points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        SCOPED_TRACE(i);
        expect_point_near(s.anchors[i].p, points[i], 1e-12);
        EXPECT_EQ(s.anchors[i].kind, AnchorKind::Corner);
        // Even anchors end an arc (in handle), odd ones start one (out handle).
        const Anchor& a = s.anchors[i];
        const Point handle = i % 2 == 0 ? a.in : a.out;
        EXPECT_EQ(i % 2 == 0 ? a.out : a.in, a.p);
        EXPECT_NEAR(handle.distance(a.p), 10 * K, 1e-12);
    }
    // Handles point along the side towards the cut-off corner.
    expect_point_near(s.anchors[0].in, {10 - 10 * K, 0}, 1e-12);
    expect_point_near(s.anchors[7].out, {0, 10 - 10 * K}, 1e-12);
    expect_point_near(s.anchors[1].out, {90 + 10 * K, 0}, 1e-12);
    EXPECT_EQ(cut.origin_map, (std::vector<std::vector<std::size_t>>{{0, 1, 1, 2, 2, 3, 3, 0}}));
    // The arc's midpoint lies on the circle of radius 10 about (10, 10).
    EXPECT_NEAR(cubic_mid(s.anchors[7], s.anchors[0]).distance({10, 10}), 10, 0.003);
}

TEST(CutCorners, RadiusLimitedToHalfTheShorterSide) {
    const std::vector<double> radii(4, 40.0);
    const auto cut = corners::cut_corners(shapes::rectangle({0, 0, 100, 50}), radii, {});
    const SubPath& s = cut.path.subpaths[0];
    const std::vector<Point> points{{25, 0}, {75, 0}, {100, 25}, {100, 25}, {75, 50}, {25, 50}, {0, 25}, {0, 25}};
    ASSERT_EQ(s.anchors.size(), points.size());
    for (std::size_t i = 0; i < points.size(); ++i) expect_point_near(s.anchors[i].p, points[i], 1e-12);
    EXPECT_NEAR(s.anchors[0].in.distance(s.anchors[0].p), 25 * K, 1e-12);
}

TEST(CutCorners, UnusableRadiiLeaveTheCornerSharp) {
    const PathData rect = shapes::rectangle({0, 0, 100, 50});
    // Corner 0: NaN; 1: negative; 2: zero; 3: beyond the list.
    const std::vector<double> radii{NaN, -5, 0};
    const auto cut = corners::cut_corners(rect, radii, {});
    EXPECT_EQ(cut.path, rect);
    EXPECT_EQ(cut.origin_map, (std::vector<std::vector<std::size_t>>{{0, 1, 2, 3}}));

    const std::vector<double> tiny(4, 1e-10);
    EXPECT_EQ(corners::cut_corners(rect, tiny, {}).path, rect);
}

TEST(CutCorners, OriginMapAndUncutAnchorsOverSeveralContours) {
    SubPath curved = polyline({{0, 0}, {10, 0}, {10, 10}}, false);
    curved.anchors[1].kind = AnchorKind::Smooth;
    const PathData path = contours({curved, SubPath{}, polyline({{20, 0}, {30, 0}, {30, 10}}, true)});
    // Only contour 2's anchor 4 gets a radius (a chamfer).
    const std::vector<double> radii{5, 5, 5, 0, 2};
    const std::vector<CornerKind> kinds{CornerKind::Round, CornerKind::Round, CornerKind::Round,
                                        CornerKind::Round, CornerKind::Chamfer};
    const auto cut = corners::cut_corners(path, radii, kinds);
    ASSERT_EQ(cut.path.subpaths.size(), 3u);
    EXPECT_EQ(cut.path.subpaths[0], curved);
    EXPECT_TRUE(cut.path.subpaths[1].anchors.empty());
    EXPECT_FALSE(cut.path.subpaths[1].closed);
    EXPECT_TRUE(cut.path.subpaths[2].closed);
    EXPECT_EQ(cut.origin_map, (std::vector<std::vector<std::size_t>>{{0, 1, 2}, {}, {3, 4, 4, 5}}));

    const auto none = corners::cut_corners(path, {}, {});
    EXPECT_EQ(none.path, path);
    EXPECT_EQ(none.origin_map, (std::vector<std::vector<std::size_t>>{{0, 1, 2}, {}, {3, 4, 5}}));
}

TEST(CutCorners, ChamferIsAStraightCut) {
    const std::vector<double> radii{0, 10};
    const std::vector<CornerKind> kinds{CornerKind::Round, CornerKind::Chamfer};
    const auto cut = corners::cut_corners(shapes::rectangle({0, 0, 100, 50}), radii, kinds);
    const SubPath& s = cut.path.subpaths[0];
    ASSERT_EQ(s.anchors.size(), 5u);
    EXPECT_EQ(s.anchors[1], Anchor::at({90, 0}));
    EXPECT_EQ(s.anchors[2], Anchor::at({100, 10}));
}

TEST(CutCorners, ArcsOnAnEquilateralTriangle) {
    // Corner angle 60°: the fillet of radius r touches the sides at r·√3 from
    // the corner; the inverted arc is centred on the corner with that radius.
    const double h = 100 * std::sqrt(3.0) / 2;
    const PathData tri = contours({polyline({{0, h}, {50, 0}, {100, h}}, true)});
    const std::vector<double> radii{0, 10, 0};
    const double d = 10 * std::sqrt(3.0);
    const Point apex{50, 0};
    for (const CornerKind kind : {CornerKind::Round, CornerKind::InvertedRound}) {
        SCOPED_TRACE(static_cast<int>(kind));
        const std::vector<CornerKind> kinds(3, kind);
        const SubPath s = corners::cut_corners(tri, radii, kinds).path.subpaths[0];
        ASSERT_EQ(s.anchors.size(), 4u);
        const Anchor& a = s.anchors[1];
        const Anchor& b = s.anchors[2];
        EXPECT_NEAR(a.p.distance(apex), d, 1e-9);
        EXPECT_NEAR(b.p.distance(apex), d, 1e-9);
        const Point mid = cubic_mid(a, b);
        if (kind == CornerKind::Round) {
            // The fillet's centre lies on the bisector, 2r below the apex.
            EXPECT_NEAR(mid.distance({50, 20}), 10, 1e-3);
            EXPECT_GT(mid.y, apex.y);
        } else {
            EXPECT_NEAR(mid.distance(apex), d, 1e-3);
        }
        // Both arcs leave their end points tangentially: the round one along
        // the side, the inverted one square to it.
        const Vec2 side = (apex - a.p) / (apex - a.p).hypot();
        const Vec2 handle = (a.out - a.p) / (a.out - a.p).hypot();
        if (kind == CornerKind::Round) {
            EXPECT_NEAR(side.dot(handle), 1, 1e-12);
        } else {
            EXPECT_NEAR(side.dot(handle), 0, 1e-12);
        }
    }
}

TEST(CutCorners, FirstCornerOfAClosedContourWrapsRound) {
    const std::vector<double> radii{10};
    const auto cut = corners::cut_corners(shapes::rectangle({0, 0, 100, 50}), radii, {});
    const SubPath& s = cut.path.subpaths[0];
    ASSERT_EQ(s.anchors.size(), 5u);
    expect_point_near(s.anchors.front().p, {10, 0});
    expect_point_near(s.anchors.back().p, {0, 10});
    EXPECT_EQ(cut.origin_map, (std::vector<std::vector<std::size_t>>{{0, 1, 2, 3, 0}}));

    // In an open contour the first anchor is never a corner, so nothing wraps.
    const PathData open = contours({polyline({{0, 0}, {10, 0}, {10, 10}}, false)});
    const std::vector<double> all(3, 2.0);
    EXPECT_EQ(corners::cut_corners(open, all, {}).origin_map, (std::vector<std::vector<std::size_t>>{{0, 1, 1, 2}}));
}

TEST(RectangleWithCorners, KindsPerCornerAndRoundedRectangle) {
    const Rect r{100, 50, 0, 0};  // corners given bottom-right to top-left
    const auto rounded = shapes::rounded_rectangle(r, 10);
    const std::vector<double> radii(4, 10.0);
    EXPECT_EQ(rounded, corners::cut_corners(shapes::rectangle(r), radii, {}).path);

    const auto mixed = shapes::rectangle_with_corners(
        r, {0, 10, 20, 5}, {CornerKind::Round, CornerKind::Chamfer, CornerKind::InvertedRound, CornerKind::Round});
    const SubPath& s = mixed.subpaths.at(0);
    ASSERT_EQ(s.anchors.size(), 7u);
    EXPECT_EQ(s.anchors[0], Anchor::at({0, 0}));
    EXPECT_EQ(s.anchors[1], Anchor::at({90, 0}));
    EXPECT_EQ(s.anchors[2], Anchor::at({100, 10}));
    // Inverted round at the bottom-right corner: r = 20, handles bending
    // towards the inside of the rectangle.
    expect_point_near(s.anchors[3].p, {100, 30}, 1e-12);
    expect_point_near(s.anchors[3].out, {100 - 20 * K, 30}, 1e-12);
    expect_point_near(s.anchors[4].p, {80, 50}, 1e-12);
    expect_point_near(s.anchors[4].in, {80, 50 - 20 * K}, 1e-12);
    expect_point_near(s.anchors[5].p, {5, 50}, 1e-12);
    expect_point_near(s.anchors[6].p, {0, 45}, 1e-12);
}

}  // namespace

namespace {

using tarnolite_json::Tree;

// The reader's result for a JSON text: the value, or the error's sentence
// (without its line and column, which the JSON layer places).
template <class T, class F>
std::variant<T, std::string> read_text(const std::string& text, F read) {
    auto tree = Tree::parse(text);
    if (!tree) return tree.error().message();
    auto r = read(tree->root());
    if (!r) {
        EXPECT_TRUE(r.error().position().has_value()) << "an error read from text is placed";
        return r.error().text();
    }
    return *r;
}

TEST(CornerKindJson, ReadsNamesAndUnitObjects) {
    using R = std::variant<CornerKind, std::string>;
    struct Case {
        const char* text;
        R want;
    };
    const Case cases[] = {
        {R"("round")", CornerKind::Round},
        {R"("invertedRound")", CornerKind::InvertedRound},
        {R"("chamfer")", CornerKind::Chamfer},
        {R"({"chamfer": null})", CornerKind::Chamfer},
        {R"("Round")", "unknown variant `Round`, expected one of `round`, `invertedRound`, `chamfer`"},
        {R"("inverted_round")",
         "unknown variant `inverted_round`, expected one of `round`, `invertedRound`, `chamfer`"},
        {"5", "invalid type: integer `5`, expected string or map"},
        {"null", "invalid type: unit value, expected string or map"},
        {R"(["round"])", "invalid type: sequence, expected string or map"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(read_text<CornerKind>(c.text, shapes::read_corner_kind), c.want);
    }
    // The same reader over an in-memory value: no position.
    EXPECT_EQ(shapes::read_corner_kind(tarnolite_json::ValueRef(nlohmann::json("invertedRound"))).value(),
              CornerKind::InvertedRound);
    const auto bad = shapes::read_corner_kind(tarnolite_json::ValueRef(nlohmann::json("square")));
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error().message(), "unknown variant `square`, expected one of `round`, `invertedRound`, `chamfer`");
}

TEST(CornerKindJson, FourKindsExactlyAndListsOfAnyLength) {
    using Four = std::array<CornerKind, 4>;
    EXPECT_EQ((read_text<Four>(R"(["round", "chamfer", "invertedRound", {"round": null}])",
                               shapes::read_rect_corner_kinds)),
              (std::variant<Four, std::string>(
                  Four{CornerKind::Round, CornerKind::Chamfer, CornerKind::InvertedRound, CornerKind::Round})));
    EXPECT_EQ((read_text<Four>(R"(["round", "round", "round"])", shapes::read_rect_corner_kinds)),
              (std::variant<Four, std::string>("invalid length 3, expected an array of length 4")));
    EXPECT_EQ((read_text<Four>(R"(["round", "round", "round", "round", "round"])", shapes::read_rect_corner_kinds)),
              (std::variant<Four, std::string>("invalid length 5, expected fewer elements in array")));

    using List = std::vector<CornerKind>;
    EXPECT_EQ(read_text<List>("[]", shapes::read_corner_kinds), (std::variant<List, std::string>(List{})));
    EXPECT_EQ(read_text<List>(R"(["chamfer", "chamfer", "round", "round", "round", "chamfer"])", shapes::read_corner_kinds),
              (std::variant<List, std::string>(List{CornerKind::Chamfer, CornerKind::Chamfer, CornerKind::Round,
                                                    CornerKind::Round, CornerKind::Round, CornerKind::Chamfer})));
    const auto bad = read_text<List>(R"(["round", "ROUND"])", shapes::read_corner_kinds);
    ASSERT_TRUE(std::holds_alternative<std::string>(bad));
    EXPECT_THAT(std::get<std::string>(bad), testing::StartsWith("unknown variant `ROUND`"));
}

TEST(CornerKindJson, WritesNamesAndRoundTripsThroughRecordFields) {
    const std::vector<CornerKind> kinds{CornerKind::Round, CornerKind::InvertedRound, CornerKind::Chamfer};
    std::string compact;
    {
        tarnolite_json::Writer w(compact, tarnolite_json::Writer::Layout::Compact);
        shapes::write_corner_kinds(w, kinds);
    }
    EXPECT_EQ(compact, R"(["round","invertedRound","chamfer"])");

    // A record holding both forms, written and read through the member hooks.
    struct Holder {
        std::array<CornerKind, 4> rect{};
        std::vector<CornerKind> list;
    };
    Holder h{{CornerKind::Chamfer, CornerKind::Round, CornerKind::InvertedRound, CornerKind::Round}, kinds};
    nlohmann::json value;
    {
        tarnolite_json::Writer w(value);
        w.begin_object();
        w.key("kinds");
        write_value(w, h.rect);
        w.key("more");
        write_value(w, h.list);
        w.end_object();
    }
    EXPECT_EQ(value, nlohmann::json::parse(
                         R"({"kinds": ["chamfer", "round", "invertedRound", "round"],
                             "more": ["round", "invertedRound", "chamfer"]})"));
    Holder back;
    ASSERT_TRUE(read_value(tarnolite_json::ValueRef(value["kinds"]), back.rect));
    ASSERT_TRUE(tarnolite_json::read_value(tarnolite_json::ValueRef(value["more"]), back.list));
    EXPECT_EQ(back.rect, h.rect);
    EXPECT_EQ(back.list, h.list);
}

}  // namespace
