// Transform commands through the session: the matrices of move, rotate,
// scale, reflect and shear, the notes on strokes, corners and patterns,
// copies and Transform Again, Set Bounds and the refusals.
#include <cmath>

#include <gtest/gtest.h>

#include "engine_support.hpp"
#include "tarnolite/doc/effect.hpp"
#include "tarnolite/engine/session.hpp"

namespace tarnolite_engine {
namespace {

using namespace tarnolite_engine::testing;
using tarnolite_color::Color;
using tarnolite_color::Paint;
using tarnolite_doc::appearance::Appearance;
using tarnolite_geom::Point;

Node stroked(Node n, double width) {
    n.appearance = Appearance::basic(Paint::none(), Paint::solid(Color::rgb(0, 0, 0)), width);
    return n;
}

// Layer 1: rectangle 2 (0,0)-(10,10) stroked 2 pt, group 3 holding
// rectangle 4 (20,0)-(30,10).
Document sample() {
    return document_with({share(layer(1, {share(stroked(rect(2, 0, 0, 10, 10), 2.0)),
                                          share(group(3, {share(rect(4, 20, 0, 30, 10))}))}))});
}

Point first_anchor(const Document& doc, std::uint64_t id) {
    return doc.node(NodeId{id})->kind.get_if<NodeKind::Path>()->path.subpaths[0].anchors[0].p;
}

double stroke_width(const Document& doc, std::uint64_t id) {
    for (const auto& item : doc.node(NodeId{id})->appearance.items) {
        if (const auto* s = std::get_if<tarnolite_doc::appearance::StrokeLayer>(&item)) return s->width;
    }
    return -1.0;
}

struct Fixture : ::testing::Test {
    Session s;
    void SetUp() override {
        s.add_document(sample(), std::nullopt);
        select({2});
    }
    DocState& state() { return *s.active_doc(); }
    const Document& doc() { return *state().document; }
    void select(std::vector<std::uint64_t> ids) {
        json list = json::array();
        for (auto id : ids) list.push_back(id);
        ASSERT_TRUE(s.execute("select.set", {{"ids", list}}));
    }
    json run(std::string_view id, const json& params) {
        auto r = s.execute(id, params);
        EXPECT_TRUE(r.has_value()) << id << ": " << (r ? "" : r.error().message());
        return r ? *r : json("(failed)");
    }
    std::string failure(std::string_view id, const json& params) {
        auto r = s.execute(id, params);
        return r ? "(succeeded)" : r.error().message();
    }
};

void expect_point(Point got, Point want) {
    EXPECT_NEAR(got.x, want.x, 1e-9);
    EXPECT_NEAR(got.y, want.y, 1e-9);
}

using Transforms = Fixture;

TEST_F(Transforms, EachCommandMovesTheFirstAnchorAsItsMatrixSays) {
    // Rectangle 2 starts at (0, 0); its box centre is (5, 5).
    struct Case {
        std::string id;
        json params;
        Point anchor;
        std::string label;
    };
    const std::vector<Case> cases = {
        {"object.move", {{"dx", 10}, {"dy", 20}}, {10, 20}, "Move"},
        {"object.rotate", {{"angle", 90}}, {0, 10}, "Rotate"},
        {"object.rotate", {{"angle", 90}, {"origin", {0, 0}}}, {0, 0}, "Rotate"},
        {"object.rotate", {{"angle", 90}, {"origin", {3}}}, {0, 10}, "Rotate"},
        {"object.scale", {{"sx", 200}}, {-5, -5}, "Scale"},
        {"object.scale", {{"sx", 200}, {"sy", 50}, {"origin", {0, 10}}}, {0, 5}, "Scale"},
        {"object.reflect", {{"axis", "horizontal"}}, {0, 10}, "Reflect"},
        {"object.reflect", {{"axis", "Horizontal"}}, {10, 0}, "Reflect"},
        {"object.reflect", {{"axis", "vertical"}}, {10, 0}, "Reflect"},
        {"object.reflect", json::object(), {10, 0}, "Reflect"},
        {"object.reflect", {{"axis", 0}}, {0, 10}, "Reflect"},
        {"object.reflect", {{"axis", 90}}, {10, 0}, "Reflect"},
        {"object.shear", {{"angle", 45}}, {5, 0}, "Shear"},
        {"object.shear", {{"angle", 45}, {"axis", "vertical"}}, {0, -5}, "Shear"},
        {"object.shear", {{"angle", 90}}, {5 * std::tan(89.0 * std::numbers::pi / 180.0), 0}, "Shear"},
        {"object.transform", {{"matrix", {1, 0, 0, 1, 3, 4}}}, {3, 4}, "Transform"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id + " " + c.params.dump());
        const auto steps = state().history.undo.size();
        EXPECT_EQ(run(c.id, c.params)["ids"], json({2}));
        expect_point(first_anchor(doc(), 2), c.anchor);
        ASSERT_EQ(state().history.undo.size(), steps + 1);
        EXPECT_EQ(state().history.undo.back().label, c.label);
        ASSERT_TRUE(s.execute("edit.undo", json::object()));
        expect_point(first_anchor(doc(), 2), {0, 0});
    }
}

TEST_F(Transforms, ScalingNotesStrokesAndCornersOnlyWhenAreaChanges) {
    EXPECT_EQ(run("object.scale", {{"sx", 200}}), json({{"corners", false}, {"ids", {2}}, {"strokes", false}}));
    EXPECT_DOUBLE_EQ(stroke_width(doc(), 2), 2.0);
    EXPECT_EQ(run("object.scale", {{"sx", 50}, {"strokes", true}}),
              json({{"corners", false}, {"ids", {2}}, {"strokes", true}}));
    EXPECT_DOUBLE_EQ(stroke_width(doc(), 2), 1.0);
    s.prefs.scale_strokes = true;
    s.prefs.scale_corners = true;
    EXPECT_EQ(run("object.scale", {{"sx", 400}}), json({{"corners", true}, {"ids", {2}}, {"strokes", true}}));
    EXPECT_DOUBLE_EQ(stroke_width(doc(), 2), 4.0);
    for (const auto& [id, params] : std::vector<std::pair<std::string, json>>{
             {"object.move", {{"dx", 1}}},
             {"object.rotate", {{"angle", 30}}},
             {"object.reflect", json::object()},
             {"object.shear", {{"angle", 10}}},
             {"object.scale", {{"sx", 100}}},
         }) {
        EXPECT_EQ(run(id, params), json({{"ids", {2}}})) << id;
    }
}

TEST_F(Transforms, PatternsAreNotedWhenTheTargetsPaintOne) {
    auto patterned = std::make_shared<Document>(doc());
    patterned->node_mut(NodeId{4})->appearance = Appearance::basic(Paint::pattern("dots"), Paint::none(), 0.0);
    state().document = patterned;
    EXPECT_EQ(run("object.move", {{"dx", 1}}), json({{"ids", {2}}}));
    select({3});
    EXPECT_EQ(run("object.move", {{"dx", 1}}), json({{"ids", {3}}, {"patterns", false}}));
    EXPECT_EQ(run("object.move", {{"dx", 1}, {"patterns", true}}), json({{"ids", {3}}, {"patterns", true}}));
}

TEST_F(Transforms, ExplicitIdsAreTakenAsGiven) {
    // Not reduced to roots: the child moves with its group and on its own.
    EXPECT_EQ(run("object.transform", {{"matrix", {1, 0, 0, 1, 5, 0}}, {"ids", {3, 4, 99, -1, "x"}}}),
              json({{"ids", {3, 4, 99}}}));
    expect_point(first_anchor(doc(), 4), {30, 0});
    expect_point(first_anchor(doc(), 2), {0, 0});
    EXPECT_EQ(state().selection.ids, std::vector<NodeId>{NodeId{2}}) << "the selection stays";

    const auto steps = state().history.undo.size();
    EXPECT_EQ(run("object.transform", {{"matrix", {1, 0, 0, 1, 5, 0}}, {"ids", json::array()}}),
              json({{"ids", json::array()}}));
    EXPECT_EQ(state().history.undo.size(), steps + 1);
}

TEST_F(Transforms, CopiesAndTransformAgain) {
    EXPECT_EQ(failure("object.transformAgain", json::object()), "no previous transform");
    const json copied = run("object.move", {{"dx", 10}, {"copy", true}});
    ASSERT_EQ(copied["ids"].size(), 1u);
    const std::uint64_t first = copied["ids"][0];
    EXPECT_NE(first, 2u);
    expect_point(first_anchor(doc(), 2), {0, 0});
    expect_point(first_anchor(doc(), first), {10, 0});
    EXPECT_EQ(doc().position(NodeId{first})->index, 1u) << "directly above its source";
    EXPECT_EQ(state().selection.ids, std::vector<NodeId>{NodeId{first}});

    const json again = run("object.transformAgain", json::object());
    const std::uint64_t second = again["ids"][0];
    expect_point(first_anchor(doc(), second), {20, 0});
    EXPECT_EQ(state().history.undo.back().label, "Transform Again");
}

TEST_F(Transforms, RotateAbsoluteTurnsToTheWantedAngle) {
    auto turned = std::make_shared<Document>(doc());
    turned->node_mut(NodeId{2})->bbox_angle = 10.0;
    turned->node_mut(NodeId{3})->bbox_angle = 10.0;
    state().document = turned;
    select({2, 3});
    run("object.rotate", {{"angle", 30}, {"absolute", true}});
    EXPECT_NEAR(doc().node(NodeId{2})->bbox_angle, 30.0, 1e-9);

    select({2});
    run("object.rotate", {{"angle", -170}, {"absolute", true}});
    EXPECT_NEAR(doc().node(NodeId{2})->bbox_angle, -170.0, 1e-9);
}

TEST_F(Transforms, Refusals) {
    struct Case {
        std::string id;
        json params;
        std::string message;
    };
    for (const Case& c : std::vector<Case>{
             {"object.scale", {{"sx", 0}}, "invalid parameters for `object.scale`: scale must be non-zero"},
             {"object.scale", {{"sx", 100}, {"sy", 0}}, "invalid parameters for `object.scale`: scale must be non-zero"},
             {"object.scale", {{"sx", "50"}}, "invalid parameters for `object.scale`: missing number `sx`"},
             {"object.transform", {{"matrix", {1, 0, 0, 1, 0}}},
              "invalid parameters for `object.transform`: missing matrix [a,b,c,d,e,f]"},
             {"object.move", {{"dx", 1e308}, {"dy", 1e308}}, "result would exceed the canvas (coordinates out of range)"},
             {"object.transform", {{"matrix", {1, 0, 0, 1, 5e6, 0}}, {"ids", {4}}},
              "result would exceed the canvas (coordinates out of range)"},
         }) {
        EXPECT_EQ(failure(c.id, c.params), c.message) << c.params.dump();
        expect_point(first_anchor(doc(), 2), {0, 0});
        expect_point(first_anchor(doc(), 4), {20, 0});
    }
    auto empty = std::make_shared<Document>(doc());
    empty->node_mut(NodeId{3})->kind.get_if<NodeKind::Group>()->children.clear();
    state().document = empty;
    select({3});
    EXPECT_EQ(failure("object.rotate", {{"angle", 5}}), "selection has no bounds");
    EXPECT_EQ(failure("object.setBounds", {{"width", 5}}), "no bounds");
}

TEST_F(Transforms, LiveEffectsWaitForTheirScalerWhenStrokesScale) {
    auto effected = std::make_shared<Document>(doc());
    effected->node_mut(NodeId{2})->appearance.effects.push_back(tarnolite_doc::appearance::Effect{"blur", json{{"radius", 2}}, true});
    state().document = effected;
    EXPECT_EQ(failure("object.scale", {{"sx", 50}, {"strokes", true}}).substr(0, 62),
              "scaling live effects with Scale Strokes & Effects needs the ef");
    EXPECT_EQ(run("object.scale", {{"sx", 50}})["ids"], json({2}));
}

TEST_F(Transforms, SetBoundsKeepsTheReferencePoint) {
    struct Case {
        json params;
        tarnolite_geom::Rect box;
    };
    for (const Case& c : std::vector<Case>{
             {{{"width", 20}, {"reference", 0}}, {0, 0, 20, 10}},
             {{{"width", 20}}, {-5, 0, 15, 10}},
             {{{"width", 20}, {"reference", 11}}, {-10, 0, 10, 10}},  // column 2, bottom row
             {{{"width", 20}, {"proportional", true}, {"reference", 0}}, {0, 0, 20, 20}},
             {{{"x", 100}, {"y", 50}, {"reference", 0}}, {100, 50, 110, 60}},
         }) {
        SCOPED_TRACE(c.params.dump());
        run("object.setBounds", c.params);
        const auto b = *doc().node(NodeId{2})->geometric_bounds();
        EXPECT_NEAR(b.x0, c.box.x0, 1e-9);
        EXPECT_NEAR(b.y0, c.box.y0, 1e-9);
        EXPECT_NEAR(b.x1, c.box.x1, 1e-9);
        EXPECT_NEAR(b.y1, c.box.y1, 1e-9);
        ASSERT_TRUE(s.execute("edit.undo", json::object()));
    }
}

TEST_F(Transforms, NudgeMovesByTheKeyboardIncrement) {
    s.prefs.keyboard_increment = 2.0;
    EXPECT_EQ(run("object.nudge", {{"dx", 1}, {"big", true}}), json({{"ids", {2}}}));
    expect_point(first_anchor(doc(), 2), {20, 0});
    run("object.transformAgain", json::object());
    expect_point(first_anchor(doc(), 2), {40, 0});

    ASSERT_TRUE(s.execute("select.anchors", {{"id", 2}, {"anchors", {{0, 0}}}}));
    const std::string refused = failure("object.nudge", {{"dy", 1}});
    if (refused != "(succeeded)") {
        EXPECT_NE(refused.find("path.moveAnchors"), std::string::npos) << refused;
        expect_point(first_anchor(doc(), 2), {40, 0});
    }
}

}  // namespace
}  // namespace tarnolite_engine
