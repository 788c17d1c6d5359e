// The pathfinder commands through the session on two overlapping squares,
// (0,0)-(100,100) behind (50,50)-(150,150): areas and looks of the results,
// their place and selection, the refusals that leave the document as it was,
// and the helpers that turn objects into outlines and back.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "cmd/pathops/pathops.hpp"
#include "engine_support.hpp"
#include "tarnolite/base/try.hpp"
#include "tarnolite/engine/session.hpp"
#include "tarnolite/pathops/boolean.hpp"

namespace tarnolite_engine {
namespace {

using namespace tarnolite_engine::testing;
using tarnolite_color::Color;
using tarnolite_color::Paint;
using tarnolite_doc::appearance::Appearance;
using tarnolite_geom::path::FillRule;
namespace pathops = tarnolite_engine::cmd::pathops;

Paint red() { return Paint::solid(Color::rgb(1, 0, 0)); }
Paint blue() { return Paint::solid(Color::rgb(0, 0, 1)); }

Node painted(Node n, Paint fill, Paint stroke = Paint::none()) {
    n.appearance = Appearance::basic(std::move(fill), std::move(stroke), 1.0);
    return n;
}

struct Pathfinder : ::testing::Test {
    Session s;
    // Layer 1: red square 2 behind blue square 3, then group 4 holding
    // squares 5 and 6 (overlapping), an image-less empty group 7.
    void SetUp() override {
        s.add_document(document_with({share(layer(
                           1, {share(painted(rect(2, 0, 0, 100, 100), red())),
                               share(painted(rect(3, 50, 50, 150, 150), blue())),
                               share(group(4, {share(painted(rect(5, 200, 0, 300, 100), red())),
                                               share(painted(rect(6, 250, 0, 350, 100), red()))})),
                               share(painted(rect(8, 260, 50, 400, 150), blue())), share(group(7, {}))}))}),
                       std::nullopt);
    }
    const Document& doc() { return *s.active_doc()->document; }
    void select(std::vector<NodeId> ids) { s.active_doc()->selection.set(ids); }
    json run(std::string_view id) {
        auto r = s.execute(id, json::object());
        EXPECT_TRUE(r.has_value()) << id << ": " << (r ? "" : r.error().message());
        return r ? *r : json();
    }
    std::string failure(std::string_view id) {
        auto r = s.execute(id, json::object());
        return r ? "(succeeded)" : r.error().message();
    }
    double area_of(const Node& node) {
        const auto outline = pathops::node_path(node);
        return outline ? tarnolite_pathops::boolean::area(outline->first, outline->second) : 0.0;
    }
    NodeId result(const json& answer) {
        EXPECT_EQ(answer.at("ids").size(), 1u);
        return NodeId{answer.at("ids")[0].get<std::uint64_t>()};
    }
    std::vector<NodeId> children(std::optional<NodeId> parent) {
        std::vector<NodeId> out;
        for (const auto& child : *doc().children(parent)) out.push_back(child->id);
        return out;
    }
};

TEST_F(Pathfinder, ShapeModesMakeOneObjectWithTheRightLook) {
    struct Case {
        const char* id;
        const char* label;
        double area;
        Paint fill;
    };
    const std::vector<Case> cases = {
        {"object.pathfinder.unite", "Unite", 17500, blue()},
        {"object.pathfinder.minusFront", "Minus Front", 7500, red()},
        {"object.pathfinder.intersect", "Intersect", 2500, blue()},
        {"object.pathfinder.exclude", "Exclude", 15000, blue()},
        {"object.pathfinder.minusBack", "Minus Back", 7500, blue()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        select({NodeId{2}, NodeId{3}});
        const NodeId made = result(run(c.id));
        const Node& node = *doc().node(made);
        EXPECT_NEAR(area_of(node), c.area, 0.5);
        EXPECT_EQ(node.appearance.fill_paint(), c.fill);
        // In the front square's place; both squares gone; the result alone selected.
        EXPECT_EQ(children(NodeId{1}).front(), made);
        EXPECT_EQ(doc().node(NodeId{2}), nullptr);
        EXPECT_EQ(doc().node(NodeId{3}), nullptr);
        EXPECT_EQ(s.active_doc()->selection.ids, std::vector<NodeId>{made});
        EXPECT_EQ(s.active_doc()->history.undo.back().label, c.label);
        ASSERT_TRUE(s.execute("edit.undo", json::object()));
        EXPECT_NE(doc().node(NodeId{2}), nullptr);
    }
}

TEST_F(Pathfinder, DivisionsMakeOneGroup) {
    struct Case {
        const char* id;
        std::size_t pieces;
        double area;
    };
    const std::vector<Case> cases = {
        {"object.pathfinder.divide", 3, 17500}, {"object.pathfinder.trim", 2, 17500},
        {"object.pathfinder.merge", 2, 17500},  {"object.pathfinder.crop", 1, 2500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        select({NodeId{2}, NodeId{3}});
        const NodeId made = result(run(c.id));
        const auto* group = doc().node(made)->kind.get_if<NodeKind::Group>();
        ASSERT_NE(group, nullptr);
        ASSERT_EQ(group->children.size(), c.pieces);
        double total = 0;
        for (const auto& piece : group->children) {
            total += area_of(*piece);
            EXPECT_LT(piece->id.value, made.value);
        }
        EXPECT_NEAR(total, c.area, 0.5);
        ASSERT_TRUE(s.execute("edit.undo", json::object()));
    }
    // Divide: the overlap takes the front square's look.
    select({NodeId{2}, NodeId{3}});
    const NodeId divided = result(run("object.pathfinder.divide"));
    std::size_t blue_pieces = 0;
    for (const auto& piece : doc().node(divided)->kind.get_if<NodeKind::Group>()->children) {
        blue_pieces += piece->appearance.fill_paint() == blue();
    }
    EXPECT_EQ(blue_pieces, 2u);
}

TEST_F(Pathfinder, OutlinePiecesAreOnePointStrokes) {
    select({NodeId{2}, NodeId{3}});
    const NodeId made = result(run("object.pathfinder.outline"));
    for (const auto& piece : doc().node(made)->kind.get_if<NodeKind::Group>()->children) {
        const auto& look = piece->appearance;
        ASSERT_EQ(look.items.size(), 1u);
        EXPECT_TRUE(look.fill_paint().is_none());
        const auto* stroke = look.stroke();
        ASSERT_NE(stroke, nullptr);
        EXPECT_EQ(stroke->width, 1.0);
        EXPECT_TRUE(stroke->paint == red() || stroke->paint == blue());
    }
}

TEST_F(Pathfinder, GroupsUniteFirstInShapeModesOnly) {
    // Exclude: the group's squares count as one shape, so their overlap stays filled.
    select({NodeId{4}, NodeId{8}});
    const NodeId excluded = result(run("object.pathfinder.exclude"));
    // Union of 5 and 6 is 150 x 100; 8 overlaps it in 90 x 50.
    EXPECT_NEAR(area_of(*doc().node(excluded)), 15000 + 14000 - 2 * 4500, 0.5);
    ASSERT_TRUE(s.execute("edit.undo", json::object()));
    // Divide treats them as separate shapes.
    select({NodeId{4}, NodeId{8}});
    const NodeId divided = result(run("object.pathfinder.divide"));
    EXPECT_GT(doc().node(divided)->kind.get_if<NodeKind::Group>()->children.size(), 3u);
}

TEST_F(Pathfinder, RefusalsLeaveTheDocumentAsItWas) {
    Node nan_handle = rect(9, 0, 0, 1, 1);
    nan_handle.kind.get_if<NodeKind::Path>()->path.subpaths[0].anchors[1].out.x = std::numeric_limits<double>::quiet_NaN();
    ASSERT_TRUE(s.edit_with("Paste", [&](Document& d, auto&) -> EngineResult<void> {
        TARNOLITE_TRY(d.insert(NodeId{1}, 9, nan_handle));
        TARNOLITE_TRY(d.insert(NodeId{1}, 9, painted(rect(10, 500, 500, 510, 510), red())));
        return {};
    }));
    struct Case {
        std::vector<NodeId> selected;
        const char* id;
        const char* message;
    };
    const std::vector<Case> cases = {
        {{NodeId{7}}, "object.pathfinder.unite", "Unite: select paths, compound paths, groups or text"},
        {{NodeId{2}, NodeId{10}}, "object.pathfinder.intersect", "Intersect produced an empty result"},
        {{NodeId{2}, NodeId{9}}, "object.pathfinder.unite", "paths contain invalid coordinates"},
        {{NodeId{2}}, "object.pathfinder.crop",
         "command `object.pathfinder.crop` is not available right now: select at least two objects"},
        {{NodeId{4}}, "object.pathfinder.crop",
         "command `object.pathfinder.crop` is not available right now: select at least two objects"},
        {{NodeId{1}}, "object.pathfinder.unite", "nothing selected"},
        {{}, "object.pathfinder.unite", "command `object.pathfinder.unite` is not available right now: nothing selected"},
    };
    const Document before = doc();
    const auto steps = s.active_doc()->history.undo.size();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " " + c.message);
        select(c.selected);
        EXPECT_EQ(failure(c.id), c.message);
        // The NaN handle makes a deep comparison never equal: the very same
        // layer trees and id counter show that nothing changed.
        EXPECT_EQ(doc().layers, before.layers);
        EXPECT_EQ(doc().next_id, before.next_id);
        EXPECT_EQ(s.active_doc()->history.undo.size(), steps);
    }
}

TEST_F(Pathfinder, NestedRootsStayInTheirGroup) {
    select({NodeId{5}, NodeId{6}});
    const NodeId made = result(run("object.pathfinder.unite"));
    EXPECT_EQ(children(NodeId{4}), std::vector<NodeId>{made});
    EXPECT_NEAR(area_of(*doc().node(made)), 15000, 0.5);
}

TEST(PathopsHelpers, ShapeNodesCompoundsAndTransparency) {
    Document doc = document_with({});
    doc.next_id = NodeId{10};
    tarnolite_geom::path::PathData three;
    for (double x : {0.0, 10.0, 20.0}) three.subpaths.push_back(tarnolite_geom::shapes::rectangle({x, 0, x + 5, 5}).subpaths[0]);
    Node like = painted(rect(1, 0, 0, 1, 1), red());
    like.opacity = 0.5f;
    like.blend = tarnolite_color::blend::BlendMode::Multiply;
    like.name = "named";
    auto compound = pathops::shape_node(doc, three, &like);
    ASSERT_TRUE(compound);
    EXPECT_EQ(compound->id, NodeId{10});
    const auto* members = compound->kind.get_if<NodeKind::Compound>();
    ASSERT_NE(members, nullptr);
    EXPECT_EQ(members->children.size(), 3u);
    EXPECT_EQ(members->children[2]->id, NodeId{13});
    EXPECT_TRUE(members->children[0]->appearance.items.empty());
    EXPECT_EQ(members->rule, FillRule::NonZero);
    EXPECT_EQ(compound->opacity, 0.5f);
    EXPECT_FALSE(compound->name);
    EXPECT_EQ(doc.next_id, NodeId{14});
    auto single = pathops::shape_node(doc, {}, nullptr);
    ASSERT_TRUE(single);
    EXPECT_NE(single->kind.get_if<NodeKind::Path>(), nullptr);

    Node faint = rect(2, 0, 0, 1, 1);
    faint.opacity = 0.3f;
    auto kept = pathops::with_transparency(doc, faint, 1.0f, tarnolite_color::blend::BlendMode::Normal);
    EXPECT_EQ(kept->opacity, 0.3f);
    auto wrapped = pathops::with_transparency(doc, faint, 0.5f, tarnolite_color::blend::BlendMode::Normal);
    ASSERT_NE(wrapped->kind.get_if<NodeKind::Group>(), nullptr);
    EXPECT_EQ(wrapped->opacity, 0.5f);
    EXPECT_EQ(wrapped->kind.get_if<NodeKind::Group>()->children[0]->opacity, 0.3f);
    auto direct = pathops::with_transparency(doc, rect(3, 0, 0, 1, 1), std::numeric_limits<float>::quiet_NaN(),
                                             tarnolite_color::blend::BlendMode::Normal);
    EXPECT_NE(direct->kind.get_if<NodeKind::Path>(), nullptr);

    EXPECT_EQ(pathops::ids_json({}), json::parse(R"({"ids":[]})"));
}

TEST(PathopsHelpers, LeavesAndOutlines) {
    Node clip = rect(2, 0, 0, 1, 1);
    clip.kind.get_if<NodeKind::Path>()->clipping = true;
    Node guide = rect(3, 0, 0, 1, 1);
    guide.kind.get_if<NodeKind::Path>()->guide = true;
    const Node tree = group(1, {share(clip), share(guide), share(group(4, {share(rect(5, 0, 0, 1, 1)), share(rect(6, 0, 0, 1, 1))}))});
    std::vector<const Node*> found;
    pathops::leaves(tree, found);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[1]->id, NodeId{6});
    EXPECT_FALSE(pathops::node_path(tree));

    tarnolite_geom::path::PathData two = tarnolite_geom::shapes::rectangle({0, 0, 1, 1});
    two.subpaths.push_back(tarnolite_geom::shapes::rectangle({2, 0, 3, 1}).subpaths[0]);
    Node c = compound(7, {share(Node::path(NodeId{8}, two, {})), share(rect(9, 5, 5, 6, 6))});
    c.kind.get_if<NodeKind::Compound>()->rule = FillRule::EvenOdd;
    const auto outline = pathops::node_path(c);
    ASSERT_TRUE(outline);
    EXPECT_EQ(outline->first.subpaths.size(), 3u);
    EXPECT_EQ(outline->second, FillRule::EvenOdd);
}

TEST(PathopsHelpers, NumbersFromJsonOrText) {
    struct Case {
        json value;
        std::optional<double> want;
    };
    const std::vector<Case> cases = {
        {7.5, 7.5},        {"7.5", 7.5}, {"  7.5 pt ", 7.5}, {"+.75e1 mm", 7.5}, {"pt 7.5", std::nullopt},
        {"", std::nullopt}, {".", std::nullopt}, {true, std::nullopt}, {nullptr, std::nullopt},
        {"1e400", std::nullopt}, {3, 3.0}, {"5em", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.dump());
        EXPECT_EQ(pathops::num_param(json{{"k", c.value}}, "k"), c.want);
    }
    EXPECT_EQ(pathops::num_param(json::array(), "k"), std::nullopt);
}

TEST(PathopsHelpers, EqualStylesShareAnIndexAndNaNNeverDoes) {
    pathops::StyleList list;
    pathops::Style a{Appearance::basic(red(), Paint::none(), 1.0), 1.0f, tarnolite_color::blend::BlendMode::Normal};
    pathops::Style zero = a;
    zero.opacity = 0.0f;
    pathops::Style negative_zero = a;
    negative_zero.opacity = -0.0f;
    pathops::Style nan = a;
    nan.opacity = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(list.index_of(a), 0u);
    EXPECT_EQ(list.index_of(zero), 1u);
    EXPECT_EQ(list.index_of(a), 0u);
    EXPECT_EQ(list.index_of(negative_zero), 1u);
    EXPECT_EQ(list.index_of(nan), 2u);
    EXPECT_EQ(list.index_of(nan), 3u);
}

}  // namespace
}  // namespace tarnolite_engine
