// Object > Path commands through the session: Offset Path, Simplify, Add
// Anchor Points, Split Into Grid and Clean Up, with their parameter readings,
// refusals, results and undo steps.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "cmd/pathops/pathops.hpp"
#include "engine_support.hpp"
#include "tarnolite/base/try.hpp"
#include "tarnolite/doc/text_object.hpp"
#include "tarnolite/engine/session.hpp"
#include "tarnolite/pathops/boolean.hpp"

namespace tarnolite_engine {
namespace {

using namespace tarnolite_engine::testing;
using tarnolite_color::Color;
using tarnolite_color::Paint;
using tarnolite_doc::appearance::Appearance;
namespace pathops = tarnolite_engine::cmd::pathops;

Node painted(Node n) {
    n.appearance = Appearance::basic(Paint::solid(Color::rgb(1, 0, 0)), Paint::none(), 1.0);
    return n;
}

struct ObjectPath : ::testing::Test {
    Session s;
    // Layer 1: square 2 (100 x 100), small square 3 (20 x 20), group 4 of
    // squares 5, 6, 7; group 8 holding square 9 alone.
    void SetUp() override {
        s.add_document(
            document_with({share(layer(1, {share(painted(rect(2, 0, 0, 100, 100))), share(painted(rect(3, 200, 0, 220, 20))),
                                           share(group(4, {share(painted(rect(5, 300, 0, 310, 10))),
                                                           share(painted(rect(6, 320, 0, 330, 10))),
                                                           share(painted(rect(7, 340, 0, 350, 10)))})),
                                           share(group(8, {share(painted(rect(9, 400, 0, 410, 10)))}))}))}),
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
    double area(std::uint64_t id) {
        const auto outline = pathops::node_path(*doc().node(NodeId{id}));
        return outline ? tarnolite_pathops::boolean::area(outline->first, outline->second) : 0.0;
    }
    void undo() { ASSERT_TRUE(s.execute("edit.undo", json::object())); }
};

TEST_F(ObjectPath, OffsetDistancesJoinsAndPlaces) {
    const double mm5 = 5.0 * 72.0 / 25.4;
    struct Case {
        json params;
        double area;
    };
    const std::vector<Case> cases = {
        {json::object(), 120.0 * 120.0},
        {{{"offset", "5 mm"}}, (100 + 2 * mm5) * (100 + 2 * mm5)},
        {{{"offset", "-3"}}, 94.0 * 94.0},
        {{{"offset", "wide"}}, 120.0 * 120.0},
        {{{"offset", 10}, {"joins", "ROUND"}}, 100.0 * 100.0 + 4 * 100 * 10 + std::numbers::pi * 100},
        {{{"offset", 10}, {"joins", "round "}}, 120.0 * 120.0},
        {{{"offset", 10}, {"joins", "mitre"}}, 120.0 * 120.0},
        {{{"offset", 10}, {"miterLimit", 0.5}}, 100.0 * 100.0 + 4 * 100 * 10 + 4 * 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.params.dump());
        select({NodeId{2}});
        const json made = run("object.path.offsetPath", c.params);
        ASSERT_EQ(made.at("ids").size(), 1u);
        const std::uint64_t id = made.at("ids")[0].get<std::uint64_t>();
        EXPECT_NEAR(area(id), c.area, 0.5);
        // Directly above the source, which stays; the copy looks like it and is selected.
        EXPECT_EQ((*doc().children(NodeId{1}))[1]->id, NodeId{id});
        EXPECT_NE(doc().node(NodeId{2}), nullptr);
        EXPECT_EQ(doc().node(NodeId{id})->appearance, doc().node(NodeId{2})->appearance);
        EXPECT_EQ(s.active_doc()->selection.ids, std::vector<NodeId>{NodeId{id}});
        EXPECT_EQ(s.active_doc()->history.undo.back().label, "Offset Path");
        undo();
    }
    EXPECT_EQ(failure("object.path.offsetPath", {{"offset", 100001}}),
              "invalid parameters for `object.path.offsetPath`: offset out of range");
    EXPECT_EQ(failure("object.path.offsetPath", {{"offset", -100001}}),
              "invalid parameters for `object.path.offsetPath`: offset out of range");
    select({NodeId{3}});
    EXPECT_EQ(failure("object.path.offsetPath", {{"offset", -50}}), "Offset Path: select paths");
    // Groups give groups, also of one path.
    select({NodeId{4}, NodeId{8}});
    const json groups = run("object.path.offsetPath", {{"offset", 1}});
    ASSERT_EQ(groups.at("ids").size(), 2u);
    for (const auto& [index, count] : std::vector<std::pair<int, std::size_t>>{{0, 3}, {1, 1}}) {
        const Node* g = doc().node(NodeId{groups.at("ids")[index].get<std::uint64_t>()});
        ASSERT_NE(g->kind.get_if<NodeKind::Group>(), nullptr);
        EXPECT_EQ(g->kind.get_if<NodeKind::Group>()->children.size(), count);
    }
}

TEST_F(ObjectPath, AddAnchorPointsAndSimplifyRewriteInPlace) {
    const auto made = s.execute("shape.rectangle", {{"x", 0}, {"y", 0}, {"width", 10}, {"height", 10}});
    ASSERT_TRUE(made);
    const std::uint64_t live = made->at("id").get<std::uint64_t>();
    select({NodeId{2}, NodeId{live}, NodeId{4}});
    const json added = run("object.path.addAnchorPoints", json::object());
    EXPECT_EQ(added.at("ids"), json({2, 5, 6, 7, live}));
    EXPECT_EQ(added.at("before"), 20);
    EXPECT_EQ(added.at("after"), 40);
    EXPECT_EQ(doc().node(NodeId{live})->kind.get_if<NodeKind::Path>()->live.get(), nullptr);
    EXPECT_EQ(s.active_doc()->history.undo.back().label, "Add Anchor Points");
    EXPECT_EQ(s.active_doc()->selection.ids.size(), 3u);

    const json simpler = run("object.path.simplify", {{"tolerance", "0.1 mm"}, {"straightLines", "true"}});
    EXPECT_EQ(simpler.at("before"), 40);
    EXPECT_LT(simpler.at("after").get<int>(), 40);
    EXPECT_EQ(s.active_doc()->history.undo.back().label, "Simplify");

    Node text;
    text.id = NodeId{20};
    text.kind.value.emplace<NodeKind::Text>(tarnolite_doc::text::TextObject{});
    ASSERT_TRUE(s.edit_with("Paste", [&](Document& d, auto&) -> EngineResult<void> {
        TARNOLITE_TRY(d.insert(NodeId{1}, 0, group(21, {share(text)})));
        return {};
    }));
    select({NodeId{21}});
    EXPECT_EQ(failure("object.path.addAnchorPoints", json::object()), "Add Anchor Points: select paths");
    EXPECT_EQ(failure("object.path.simplify", json::object()), "Simplify: select paths");
}

TEST_F(ObjectPath, SplitIntoGridCellsTakeThePlace) {
    select({NodeId{2}});
    const json cells = run("object.path.splitIntoGrid", json::object());
    ASSERT_EQ(cells.at("ids").size(), 4u);
    const std::vector<tarnolite_geom::Rect> want = {{0, 0, 44, 44}, {56, 0, 100, 44}, {0, 56, 44, 100}, {56, 56, 100, 100}};
    for (std::size_t k = 0; k < 4; ++k) {
        const NodeId id{cells.at("ids")[k].get<std::uint64_t>()};
        EXPECT_EQ(*doc().node(id)->geometric_bounds(), want[k]);
        EXPECT_EQ((*doc().children(NodeId{1}))[k]->id, id);
        EXPECT_EQ(doc().node(id)->appearance.fill_paint(), Paint::solid(Color::rgb(1, 0, 0)));
    }
    EXPECT_EQ(doc().node(NodeId{2}), nullptr);
    EXPECT_EQ(s.active_doc()->history.undo.back().label, "Split Into Grid");
    undo();

    struct Case {
        json params;
        std::size_t cells;
    };
    for (const Case& c : std::vector<Case>{{{{"rows", 2.5}, {"columns", "1"}}, 3}, {{{"rows", 0.5}, {"columns", 1}, {"gutter", -4}}, 1}}) {
        SCOPED_TRACE(c.params.dump());
        select({NodeId{2}});
        EXPECT_EQ(run("object.path.splitIntoGrid", c.params).at("ids").size(), c.cells);
        undo();
    }
    for (const json& bad : {json{{"rows", 0.4}}, json{{"columns", 500.5}}}) {
        EXPECT_EQ(failure("object.path.splitIntoGrid", bad),
                  "invalid parameters for `object.path.splitIntoGrid`: rows and columns must be 1..500");
    }
    // Too narrow for the gutters, or not a path: nothing to split.
    select({NodeId{5}, NodeId{8}});
    EXPECT_EQ(failure("object.path.splitIntoGrid", {{"columns", 2}}), "Split Into Grid: select paths large enough for the grid");
    // The cells of all roots together are bounded before anything is made.
    select({NodeId{2}, NodeId{3}});
    EXPECT_EQ(failure("object.path.splitIntoGrid", {{"rows", 500}, {"columns", 500}, {"gutter", 0}}),
              "Split Into Grid: at most 250000 cells in all; select fewer paths or ask for fewer rows and columns");
}

TEST_F(ObjectPath, CleanUpRemovesWhatPaintsNothing) {
    Node dot = painted(Node::path(NodeId{30}, tarnolite_geom::path::PathData::single(tarnolite_geom::path::SubPath::polyline({{1, 1}}, false)), {}));
    Node empty = Node::path(NodeId{31}, {}, {});
    Node bare = rect(32, 0, 0, 5, 5);
    bare.appearance = Appearance::basic(Paint::none(), Paint::none(), 1.0);
    Node thin = rect(33, 0, 0, 5, 5);
    thin.appearance = Appearance::basic(Paint::none(), Paint::solid(Color::rgb(0, 0, 0)), 0.0);
    Node text;
    text.id = NodeId{34};
    tarnolite_doc::text::TextObject blank;
    blank.runs.push_back({});
    blank.runs.back().text = " \n ";
    text.kind.value.emplace<NodeKind::Text>(blank);
    Node hidden = bare;
    hidden.id = NodeId{35};
    hidden.visible = false;
    Node clip = bare;
    clip.id = NodeId{36};
    Node in_compound = bare;
    in_compound.id = NodeId{38};
    Node painted_compound = painted(compound(37, {share(in_compound)}));
    ASSERT_TRUE(s.edit_with("Paste", [&](Document& d, auto&) -> EngineResult<void> {
        for (Node* n : {&dot, &empty, &bare, &thin, &text, &hidden, &painted_compound}) TARNOLITE_TRY(d.insert(NodeId{1}, 99, *n));
        Node clipping = group(39, {share(clip), share(painted(rect(40, 0, 0, 1, 1)))});
        clipping.kind.get_if<NodeKind::Group>()->clip = true;
        TARNOLITE_TRY(d.insert(NodeId{1}, 99, clipping));
        return {};
    }));
    const auto steps = s.active_doc()->history.undo.size();
    EXPECT_EQ(run("object.path.cleanUp", {{"strayPoints", false}, {"unpaintedObjects", false}, {"emptyTextPaths", false}}),
              json({{"removed", 0}}));
    EXPECT_EQ(s.active_doc()->history.undo.size(), steps);
    // Without stray points the painted dot stays; the unpainted ones still go.
    EXPECT_EQ(run("object.path.cleanUp", {{"strayPoints", false}, {"emptyTextPaths", "false"}}), json({{"removed", 4}}));
    EXPECT_NE(doc().node(NodeId{30}), nullptr);
    EXPECT_EQ(doc().node(NodeId{34}), nullptr);
    EXPECT_NE(doc().node(NodeId{35}), nullptr);
    EXPECT_NE(doc().node(NodeId{36}), nullptr);
    EXPECT_NE(doc().node(NodeId{38}), nullptr);
    EXPECT_EQ(s.active_doc()->history.undo.back().label, "Clean Up");
    undo();
    EXPECT_EQ(run("object.path.cleanUp", json::object()), json({{"removed", 5}}));
}

TEST_F(ObjectPath, DivideObjectsBelowCutsWhatLiesBeneath) {
    // A square 20..80 over square 2 and the small square 3's neighbour: put
    // the cutter on top, covering half of square 2 and missing square 3.
    ASSERT_TRUE(s.edit_with("Paste", [&](Document& d, auto&) -> EngineResult<void> {
        TARNOLITE_TRY(d.insert(NodeId{1}, 99, painted(rect(40, 50, -10, 150, 110))));
        Node hidden = painted(rect(41, 0, 0, 100, 100));
        hidden.visible = false;
        TARNOLITE_TRY(d.insert(NodeId{1}, 0, hidden));
        return {};
    }));
    select({NodeId{2}, NodeId{3}});
    EXPECT_EQ(failure("object.path.divideObjectsBelow", json::object()), "Divide Objects Below: select exactly one path");
    select({NodeId{4}});
    EXPECT_EQ(failure("object.path.divideObjectsBelow", json::object()), "Divide Objects Below: select a path");
    select({NodeId{40}});
    const json cut = run("object.path.divideObjectsBelow", json::object());
    ASSERT_EQ(cut.at("ids").size(), 2u);
    const std::uint64_t outside = cut.at("ids")[0].get<std::uint64_t>();
    const std::uint64_t inside = cut.at("ids")[1].get<std::uint64_t>();
    EXPECT_NEAR(area(outside), 5000, 0.5);
    EXPECT_NEAR(area(inside), 5000, 0.5);
    // In square 2's place, outside below inside; the cutter, square 2 gone;
    // the hidden square untouched; the pieces selected.
    const auto& layer = *doc().children(NodeId{1});
    EXPECT_EQ(layer[1]->id, NodeId{outside});
    EXPECT_EQ(layer[2]->id, NodeId{inside});
    EXPECT_EQ(doc().node(NodeId{2}), nullptr);
    EXPECT_EQ(doc().node(NodeId{40}), nullptr);
    EXPECT_NE(doc().node(NodeId{41}), nullptr);
    EXPECT_EQ(s.active_doc()->selection.ids.size(), 2u);
    EXPECT_EQ(s.active_doc()->history.undo.back().label, "Divide Objects Below");
}

TEST_F(ObjectPath, OutlineStrokeStacksFillsAndOutlines) {
    Node stroked = rect(50, 500, 0, 600, 100);
    stroked.appearance = Appearance::basic(Paint::solid(Color::rgb(1, 0, 0)), Paint::solid(Color::rgb(0, 0, 0)), 4.0);
    stroked.name = "framed";
    stroked.opacity = 0.5f;
    Node line = Node::path(NodeId{51}, tarnolite_geom::shapes::line({0, 300}, {100, 300}),
                           Appearance::basic(Paint::none(), Paint::solid(Color::rgb(0, 0, 1)), 2.0));
    Node dashed = line;
    dashed.id = NodeId{52};
    std::get<tarnolite_doc::appearance::StrokeLayer>(dashed.appearance.items[1]).dash = tarnolite_doc::appearance::Dash{{4.0, 2.0}};
    ASSERT_TRUE(s.edit_with("Paste", [&](Document& d, auto&) -> EngineResult<void> {
        for (Node* n : {&stroked, &line, &dashed}) TARNOLITE_TRY(d.insert(NodeId{1}, 99, *n));
        return {};
    }));
    select({NodeId{2}});
    EXPECT_EQ(failure("object.path.outlineStroke", json::object()), "Outline Stroke: no stroked paths selected");
    select({NodeId{52}});
    EXPECT_EQ(failure("object.path.outlineStroke", json::object()), "Outline Stroke: strokes with dashes are not built yet");

    select({NodeId{50}, NodeId{51}});
    const json made = run("object.path.outlineStroke", json::object());
    ASSERT_EQ(made.at("ids").size(), 2u);
    const Node& group = *doc().node(NodeId{made.at("ids")[0].get<std::uint64_t>()});
    const auto* pieces = group.kind.get_if<NodeKind::Group>();
    ASSERT_NE(pieces, nullptr);
    ASSERT_EQ(pieces->children.size(), 2u);
    EXPECT_EQ(group.name, "framed");
    EXPECT_EQ(group.opacity, 0.5f);
    EXPECT_EQ(pieces->children[0]->appearance.items.size(), 1u);
    EXPECT_EQ(pieces->children[0]->appearance.fill_paint(), Paint::solid(Color::rgb(1, 0, 0)));
    EXPECT_EQ(pieces->children[1]->appearance.fill_paint(), Paint::solid(Color::rgb(0, 0, 0)));
    EXPECT_NEAR(area(pieces->children[1]->id.value), 104.0 * 104 - 96 * 96, 0.1);
    // The lone stroke becomes one filled path in the line's place.
    const NodeId outlined{made.at("ids")[1].get<std::uint64_t>()};
    EXPECT_NEAR(area(outlined.value), 200, 0.01);
    EXPECT_TRUE(doc().node(outlined)->appearance.stroke_paint().is_none());
    EXPECT_EQ(doc().node(NodeId{50}), nullptr);
    EXPECT_EQ(s.active_doc()->history.undo.back().label, "Outline Stroke");
    EXPECT_EQ(s.active_doc()->selection.ids.size(), 2u);
}

}  // namespace
}  // namespace tarnolite_engine
