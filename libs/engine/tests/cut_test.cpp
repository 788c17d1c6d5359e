// Line Cut, Rectangle Cut and Mirror & Cut through the session: pieces and
// their ids, what is left alone or deleted, and the refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "cmd/draw2/draw2.hpp"
#include "cmd/pathops/pathops.hpp"
#include "engine_support.hpp"
#include "tarnolite/base/try.hpp"
#include "tarnolite/engine/session.hpp"
#include "tarnolite/pathops/boolean.hpp"

namespace tarnolite_engine {
namespace {

using namespace tarnolite_engine::testing;
using tarnolite_geom::Point;
using tarnolite_geom::path::FillRule;
using tarnolite_geom::path::PathData;
using tarnolite_geom::path::SubPath;
namespace pathops = tarnolite_engine::cmd::pathops;

Node open_path(std::uint64_t id, std::vector<Point> points) {
    return Node::path(NodeId{id}, PathData::single(SubPath::polyline(points, false)), {});
}

Node circle(std::uint64_t id, double cx, double cy, double r) {
    return Node::path(NodeId{id}, tarnolite_geom::shapes::ellipse({cx - r, cy - r, cx + r, cy + r}), {});
}

struct Cuts : ::testing::Test {
    Session s;
    // 2: square (0,0)-(100,100); 3: ring 200..300 with a hole 240..260;
    // 4: open line (0,200)->(100,200); 5: circle at (500, 50) r 10; 6: group holding text.
    void SetUp() override {
        tarnolite_geom::path::PathData ring = tarnolite_geom::shapes::rectangle({200, 0, 300, 100});
        PathData hole = tarnolite_geom::shapes::rectangle({240, 40, 260, 60});
        hole.reverse();
        Node text;
        text.id = NodeId{7};
        text.kind.value.emplace<NodeKind::Text>(tarnolite_doc::text::TextObject{});
        s.add_document(document_with({share(layer(
                           1, {share(rect(2, 0, 0, 100, 100)),
                               share(compound(3, {share(Node::path(NodeId{8}, ring, {})), share(Node::path(NodeId{9}, hole, {}))})),
                               share(open_path(4, {{0, 200}, {100, 200}})), share(circle(5, 500, 50, 10)),
                               share(group(6, {share(text)}))}))}),
                       std::nullopt);
    }
    const Document& doc() { return *s.active_doc()->document; }
    void select(std::vector<NodeId> ids) { s.active_doc()->selection.set(ids); }
    json run(std::string_view id, const json& params) {
        auto r = s.execute(id, params);
        EXPECT_TRUE(r.has_value()) << id << " " << params.dump() << ": " << (r ? "" : r.error().message());
        return r ? *r : json();
    }
    std::string failure(std::string_view id, const json& params) {
        auto r = s.execute(id, params);
        return r ? "(succeeded)" : r.error().message();
    }
    tarnolite_geom::Rect box(std::uint64_t id) { return *doc().node(NodeId{id})->geometric_bounds(); }
    double area(std::uint64_t id) {
        const auto outline = pathops::node_path(*doc().node(NodeId{id}));
        return tarnolite_pathops::boolean::area(outline->first, outline->second);
    }
};

TEST_F(Cuts, ParametersAndTargetsAreCheckedFirst) {
    struct Case {
        const char* id;
        json params;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"path.lineCut", {{"from", {0, 0}}}, "invalid parameters for `path.lineCut`: missing point `to` ([x, y])"},
        {"path.lineCut", {{"from", {{"x", 0}, {"y", 0}}}, {"to", {1, 1}}}, "invalid parameters for `path.lineCut`: missing point `from` ([x, y])"},
        {"path.lineCut", {{"from", {0, 2e7}}, {"to", {1, 1}}}, "invalid parameters for `path.lineCut`: `from` is out of range"},
        {"path.lineCut", {{"from", {3, 3}}, {"to", {3, 3}}}, "invalid parameters for `path.lineCut`: `from` and `to` must differ"},
        {"path.rectCut", {{"rect", {0, 0, 0, 10}}}, "invalid parameters for `path.rectCut`: the rectangle must have a width and a height"},
        {"path.rectCut", {{"rect", {0, 0, 10}}}, "invalid parameters for `path.rectCut`: rect must be [x, y, width, height]"},
        {"path.mirrorCut", {{"axis", "diagonal"}}, "invalid parameters for `path.mirrorCut`: unknown axis `diagonal` (vertical|horizontal|free)"},
        {"path.mirrorCut", {{"keep", "middle"}}, "invalid parameters for `path.mirrorCut`: unknown side `middle` (left|right|top|bottom)"},
        {"path.mirrorCut", {{"axis", "horizontal"}, {"keep", "left"}}, "invalid parameters for `path.mirrorCut`: `left` is not a side of this axis"},
        {"path.mirrorCut", {{"axis", "free"}, {"from", {1, 1}}, {"to", {1, 1}}}, "invalid parameters for `path.mirrorCut`: `from` and `to` must differ"},
    };
    select({NodeId{2}});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " " + c.params.dump());
        EXPECT_EQ(failure(c.id, c.params), c.message);
    }
    select({NodeId{6}});
    EXPECT_EQ(failure("path.lineCut", {{"from", {0, 0}}, {"to", {1, 0}}}),
              "invalid parameters for `path.lineCut`: select paths or compound paths");
    // A locked path and a path in a hidden group are no targets either.
    ASSERT_TRUE(s.edit_with("Lock", [&](Document& d, auto&) -> EngineResult<void> {
        Node locked = rect(20, 0, 0, 10, 10);
        locked.locked = true;
        Node hidden = group(21, {share(rect(22, 0, 0, 10, 10))});
        hidden.visible = false;
        TARNOLITE_TRY(d.insert(NodeId{1}, 0, locked));
        TARNOLITE_TRY(d.insert(NodeId{1}, 0, hidden));
        return {};
    }));
    select({NodeId{20}, NodeId{21}});
    EXPECT_EQ(failure("path.lineCut", {{"from", {0, 5}}, {"to", {10, 5}}}),
              "invalid parameters for `path.lineCut`: select paths or compound paths");
    // A handle that is not finite refuses the run (the anchors alone are fine).
    ASSERT_TRUE(s.edit_with("Paste", [&](Document& d, auto&) -> EngineResult<void> {
        Node bad = rect(10, 0, 0, 5, 5);
        bad.kind.get_if<NodeKind::Path>()->path.subpaths[0].anchors[2].in.y = std::numeric_limits<double>::quiet_NaN();
        TARNOLITE_TRY(d.insert(NodeId{1}, 0, bad));
        return {};
    }));
    select({NodeId{10}});
    EXPECT_EQ(failure("path.rectCut", {{"rect", {1, 1, 2, 2}}}),
              "invalid parameters for `path.rectCut`: paths contain invalid coordinates");
    EXPECT_NE(doc().node(NodeId{10}), nullptr);
}

TEST_F(Cuts, LineCutSplitsFilledAndOpenArt) {
    select({NodeId{2}, NodeId{3}, NodeId{4}, NodeId{5}});
    // Left to right at y = 50: the first side is below the line. The line is
    // extended across the art, so the circle at x = 500 is cut too.
    const json cut = run("path.lineCut", {{"from", {-10, 50}}, {"to", {350, 50}}});
    EXPECT_EQ(cut.at("removed"), 0);
    const auto& ids = cut.at("ids");
    ASSERT_EQ(ids.size(), 6u);
    EXPECT_EQ(ids[4], 5);
    EXPECT_NEAR(box(5).y0, 50.0, 1e-6);
    EXPECT_EQ(ids[0], 2);
    EXPECT_EQ(box(2), (tarnolite_geom::Rect{0, 50, 100, 100}));
    EXPECT_EQ(box(ids[1].get<std::uint64_t>()), (tarnolite_geom::Rect{0, 0, 100, 50}));
    // The ring's halves keep their halves of the hole.
    EXPECT_EQ(ids[2], 3);
    EXPECT_NEAR(area(3), 5000 - 200, 0.5);
    EXPECT_NEAR(area(ids[3].get<std::uint64_t>()), 5000 - 200, 0.5);
    EXPECT_EQ(s.active_doc()->history.undo.back().label, "Line Cut");
    ASSERT_TRUE(s.execute("edit.undo", json::object()));

    // An open line crossed once: one object per part, the first side's first.
    select({NodeId{4}});
    const json open = run("path.lineCut", {{"from", {50, 0}}, {"to", {50, 300}}});
    ASSERT_EQ(open.at("ids").size(), 2u);
    EXPECT_NEAR(box(4).x0, 0.0, 1e-9);
    EXPECT_NEAR(box(4).x1, 50.0, 1e-6);
    // A line that misses: nothing reported, no step.
    const auto steps = s.active_doc()->history.undo.size();
    select({NodeId{5}});
    EXPECT_EQ(run("path.lineCut", {{"from", {0, 500}}, {"to", {1, 500}}}), json::parse(R"({"ids":[],"removed":0})"));
    EXPECT_EQ(s.active_doc()->history.undo.size(), steps);
}

TEST_F(Cuts, RectangleCutCropsDeletesOrLeaves) {
    select({NodeId{2}, NodeId{5}, NodeId{4}});
    // x 50..600 keeps half the square and the whole circle; the line at
    // y = 200 is outside y 10..90 and goes.
    const json cut = run("path.rectCut", {{"rect", {50, 10, "x", 550, 80}}});
    EXPECT_EQ(cut.at("removed"), 1);
    EXPECT_EQ(cut.at("ids"), json({2}));
    EXPECT_EQ(box(2), (tarnolite_geom::Rect{50, 10, 100, 90}));
    EXPECT_EQ(doc().node(NodeId{4}), nullptr);
    EXPECT_NE(doc().node(NodeId{5}), nullptr);
    EXPECT_EQ(s.active_doc()->selection.ids, std::vector<NodeId>{NodeId{2}});
    ASSERT_TRUE(s.execute("edit.undo", json::object()));
    // Negative sizes span backwards; corners in any order.
    select({NodeId{2}});
    run("path.rectCut", {{"rect", {10, 10, -5, -5}}});
    EXPECT_EQ(box(2), (tarnolite_geom::Rect{5, 5, 10, 10}));
}

TEST_F(Cuts, MirrorKeepsOneSideAndJoinsItsReflection) {
    select({NodeId{2}});
    EXPECT_EQ(run("path.mirrorCut", json::object()), json::parse(R"({"ids":[2],"removed":0})"));
    EXPECT_NEAR(area(2), 10000, 0.5);
    EXPECT_EQ(s.active_doc()->history.undo.back().label, "Mirror & Cut");
    // A circle wholly right of the axis is deleted; wholly left, it gains its mirror image.
    select({NodeId{5}});
    EXPECT_EQ(run("path.mirrorCut", {{"from", {480, 0}}}), json::parse(R"({"ids":[],"removed":1})"));
    ASSERT_TRUE(s.execute("edit.undo", json::object()));
    select({NodeId{5}});
    run("path.mirrorCut", {{"from", {600, 0}}});
    EXPECT_NEAR(area(5), 2 * std::numbers::pi * 100, 1.0);
    // An open path that touches the axis at both ends closes with its reflection.
    ASSERT_TRUE(s.edit_with("Paste", [&](Document& d, auto&) -> EngineResult<void> {
        TARNOLITE_TRY(d.insert(NodeId{1}, 0, open_path(11, {{700, 0}, {650, 50}, {700, 100}})));
        TARNOLITE_TRY(d.insert(NodeId{1}, 0, open_path(12, {{600, 300}, {650, 300}})));
        return {};
    }));
    select({NodeId{11}});
    run("path.mirrorCut", {{"from", {700, 0}}});
    const auto& joined = doc().node(NodeId{11})->kind.get_if<NodeKind::Path>()->path;
    ASSERT_EQ(joined.subpaths.size(), 1u);
    EXPECT_TRUE(joined.subpaths[0].closed);
    EXPECT_EQ(joined.subpaths[0].anchors.size(), 4u);
    // A line that does not reach the axis keeps a separate mirrored copy.
    select({NodeId{12}});
    run("path.mirrorCut", {{"from", {700, 0}}});
    const auto& two = doc().node(NodeId{12})->kind.get_if<NodeKind::Path>()->path;
    ASSERT_EQ(two.subpaths.size(), 2u);
    EXPECT_EQ(two.subpaths[1].anchors[0].p, (Point{800, 300}));
}

TEST(Draw2Helpers, ComponentsAndTheOutlineEraser) {
    PathData ring = tarnolite_geom::shapes::rectangle({0, 0, 100, 100});
    for (const auto& r : {tarnolite_geom::Rect{10, 10, 20, 20}, {300, 0, 310, 10}, {60, 60, 70, 70}}) {
        ring.subpaths.push_back(tarnolite_geom::shapes::rectangle(r).subpaths[0]);
    }
    const auto parts = cmd::draw2::components(ring);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0].subpaths.size(), 3u);
    EXPECT_EQ(parts[1].subpaths.size(), 1u);

    const std::vector<SubPath> line = {SubPath::polyline({{0, 0}, {100, 0}}, false)};
    const auto kept = cmd::draw2::erase_outline(line, [](Point p) { return p.x > 30 && p.x < 60; });
    ASSERT_TRUE(kept);
    ASSERT_EQ(kept->size(), 2u);
    EXPECT_NEAR((*kept)[0].anchors.back().p.x, 30.0, 1e-6);
    EXPECT_NEAR((*kept)[1].anchors.front().p.x, 60.0, 1e-6);
    EXPECT_FALSE(cmd::draw2::erase_outline(line, [](Point p) { return p.y > 1; }));
}

}  // namespace
}  // namespace tarnolite_engine
