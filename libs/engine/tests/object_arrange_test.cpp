// Stacking order, groups, lock and hide, isolation, compound paths,
// clipping masks and the Align panel, through the session.
#include <gtest/gtest.h>

#include "engine_support.hpp"
#include "tarnolite/doc/text_object.hpp"
#include "tarnolite/engine/session.hpp"

namespace tarnolite_engine {
namespace {

using namespace tarnolite_engine::testing;
using tarnolite_color::Color;
using tarnolite_color::Paint;
using tarnolite_doc::appearance::Appearance;

Node painted(Node n) {
    n.appearance = Appearance::basic(Paint::solid(Color::rgb(1, 0, 0)), Paint::none(), 0.0);
    return n;
}

// Layer 1: rectangles 2, 3, 4, 5 side by side (x 0, 20, 40, 60; 10 wide),
// group 6 holding rectangles 7 and 8. Layer 9: rectangle 10.
Document sample() {
    return document_with({
        share(layer(1, {share(painted(rect(2, 0, 0, 10, 10))), share(rect(3, 20, 0, 30, 10)),
                        share(rect(4, 40, 0, 50, 10)), share(rect(5, 60, 0, 70, 10)),
                        share(group(6, {share(rect(7, 0, 20, 10, 30)), share(rect(8, 20, 20, 30, 30))}))})),
        share(layer(9, {share(rect(10, 0, 40, 10, 50))})),
    });
}

std::vector<std::uint64_t> order(const Document& doc, std::uint64_t parent) {
    std::vector<std::uint64_t> out;
    for (const auto& child : *doc.children(NodeId{parent})) out.push_back(child->id.value);
    return out;
}

struct Fixture : ::testing::Test {
    Session s;
    void SetUp() override { s.add_document(sample(), std::nullopt); }
    DocState& state() { return *s.active_doc(); }
    const Document& doc() { return *state().document; }
    void select(std::vector<std::uint64_t> ids) {
        json list = json::array();
        for (auto id : ids) list.push_back(id);
        ASSERT_TRUE(s.execute("select.set", {{"ids", list}}));
    }
    std::vector<std::uint64_t> selected() {
        std::vector<std::uint64_t> out;
        for (NodeId id : state().selection.ids) out.push_back(id.value);
        return out;
    }
    json run(std::string_view id, const json& params = json::object()) {
        auto r = s.execute(id, params);
        EXPECT_TRUE(r.has_value()) << id << ": " << (r ? "" : r.error().message());
        return r ? *r : json("(failed)");
    }
    std::string failure(std::string_view id, const json& params = json::object()) {
        auto r = s.execute(id, params);
        return r ? "(succeeded)" : r.error().message();
    }
    double left(std::uint64_t id) { return left_of(doc(), id); }
};

using Arrange = Fixture;

TEST_F(Arrange, KeepsSelectedSiblingsInOrderWithinTheirParents) {
    struct Case {
        std::string id;
        std::vector<std::uint64_t> selection;
        std::vector<std::uint64_t> layer;
        std::vector<std::uint64_t> group;
    };
    for (const Case& c : std::vector<Case>{
             {"object.arrange.bringToFront", {2, 4}, {3, 5, 6, 2, 4}, {7, 8}},
             {"object.arrange.bringForward", {2, 6}, {3, 2, 4, 5, 6}, {7, 8}},
             {"object.arrange.sendBackward", {2, 4}, {2, 4, 3, 5, 6}, {7, 8}},
             {"object.arrange.sendToBack", {5, 3}, {3, 5, 2, 4, 6}, {7, 8}},
             {"object.arrange.bringToFront", {7, 3}, {2, 4, 5, 6, 3}, {8, 7}},
         }) {
        SCOPED_TRACE(c.id);
        select(c.selection);
        EXPECT_EQ(run(c.id), json(nullptr));
        EXPECT_EQ(order(doc(), 1), c.layer);
        EXPECT_EQ(order(doc(), 6), c.group);
        ASSERT_TRUE(s.execute("edit.undo", json::object()));
    }
}

TEST_F(Arrange, SendToCurrentLayerAppendsOnTop) {
    state().current_layer_id = NodeId{9};
    select({3, 7});
    state().current_layer_id = NodeId{9};
    run("object.arrange.sendToCurrentLayer");
    EXPECT_EQ(order(doc(), 9), (std::vector<std::uint64_t>{10, 3, 7}));
}

TEST_F(Arrange, GroupAndUngroup) {
    select({8, 3});
    EXPECT_EQ(run("object.group"), json({{"id", 11}}));
    EXPECT_EQ(order(doc(), 6), (std::vector<std::uint64_t>{7, 11})) << "in the frontmost target's parent";
    EXPECT_EQ(order(doc(), 11), (std::vector<std::uint64_t>{3, 8})) << "stacking order kept";
    EXPECT_EQ(selected(), (std::vector<std::uint64_t>{11}));
    EXPECT_EQ(state().history.undo.back().label, "Group");

    auto faded = std::make_shared<Document>(doc());
    faded->node_mut(NodeId{11})->opacity = 0.5f;
    faded->node_mut(NodeId{3})->opacity = 0.8f;
    state().document = faded;
    select({11, 2});
    run("object.ungroup");
    EXPECT_EQ(order(doc(), 6), (std::vector<std::uint64_t>{7, 3, 8}));
    EXPECT_FLOAT_EQ(doc().node(NodeId{3})->opacity, 0.4f);
    EXPECT_EQ(selected(), (std::vector<std::uint64_t>{2, 3, 8})) << "kept targets and released children";
}

TEST_F(Arrange, GroupOfManySiblingsKeepsTheRestInPlace) {
    select({2, 4, 5});
    run("object.group");
    EXPECT_EQ(order(doc(), 1), (std::vector<std::uint64_t>{3, 11, 6}));
}

TEST_F(Arrange, LockHideAndBringThemBack) {
    select({3, 7});
    run("object.lock");
    EXPECT_TRUE(selected().empty());
    EXPECT_TRUE(doc().node(NodeId{3})->locked);
    auto locked_layer = std::make_shared<Document>(doc());
    locked_layer->node_mut(NodeId{9})->locked = true;
    state().document = locked_layer;
    EXPECT_EQ(run("object.unlockAll"), json({{"count", 2}}));
    EXPECT_EQ(selected(), (std::vector<std::uint64_t>{3, 7}));
    EXPECT_TRUE(doc().node(NodeId{9})->locked) << "layers stay locked";

    select({8});
    run("object.hide");
    EXPECT_FALSE(doc().node(NodeId{8})->visible);
    EXPECT_TRUE(doc().node(NodeId{6})->visible);
    EXPECT_EQ(run("object.showAll"), json({{"count", 1}}));
    EXPECT_TRUE(doc().node(NodeId{8})->visible);
    EXPECT_EQ(run("object.showAll"), json({{"count", 0}}));
    EXPECT_EQ(state().history.undo.back().label, "Show All");
}

TEST_F(Arrange, AboveAndOtherLayers) {
    // A stroked line across rectangle 3's centre, above it.
    auto lined = std::make_shared<Document>(doc());
    Node line = Node::path(NodeId{20}, tarnolite_geom::shapes::line({15, 5}, {35, 5}),
                           Appearance::basic(Paint::none(), Paint::solid(Color::rgb(0, 0, 0)), 1.0));
    ASSERT_TRUE(lined->insert(NodeId{1}, 5, std::move(line)));
    state().document = lined;
    select({3});
    EXPECT_EQ(run("object.lock.above"), json({{"count", 1}}));
    EXPECT_TRUE(doc().node(NodeId{20})->locked);
    EXPECT_FALSE(doc().node(NodeId{4})->locked) << "touches nothing";
    EXPECT_EQ(run("object.hide.otherLayers"), json({{"count", 1}}));
    EXPECT_FALSE(doc().node(NodeId{9})->visible);
    EXPECT_EQ(state().history.undo.back().label, "Hide Others");
}

TEST_F(Arrange, IsolationIsViewState) {
    EXPECT_EQ(failure("object.isolate", {{"id", 3}}),
              "invalid parameters for `object.isolate`: only groups and layers can be isolated");
    EXPECT_EQ(failure("object.isolate"), "invalid parameters for `object.isolate`: missing id");
    select({6});
    const auto steps = state().history.undo.size();
    run("object.isolate");
    EXPECT_EQ(state().isolated_group, NodeId{6});
    EXPECT_TRUE(selected().empty());
    run("object.exitIsolation");
    EXPECT_FALSE(state().isolated_group.has_value());
    EXPECT_EQ(selected(), (std::vector<std::uint64_t>{6}));
    const auto revision = state().revision;
    run("object.exitIsolation");
    EXPECT_EQ(state().revision, revision + 1);
    EXPECT_EQ(state().history.undo.size(), steps);
    EXPECT_FALSE(state().modified());
}

using CompoundAndClip = Fixture;

TEST_F(CompoundAndClip, MakeAndReleaseCompoundPath) {
    select({6, 2});
    EXPECT_EQ(run("object.compoundPath.make"), json({{"id", 11}}));
    const Node* made = doc().node(NodeId{11});
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->kind_label(), "Compound Path");
    EXPECT_EQ(order(doc(), 11), (std::vector<std::uint64_t>{2, 7, 8}));
    EXPECT_EQ(order(doc(), 1), (std::vector<std::uint64_t>{3, 4, 5, 11}));
    EXPECT_TRUE(doc().node(NodeId{2})->appearance.items.empty());
    EXPECT_EQ(doc().node(NodeId{6}), nullptr);
    EXPECT_EQ(state().history.undo.back().label, "Make Compound Path");

    select({7});
    run("object.compoundPath.release");
    EXPECT_EQ(order(doc(), 1), (std::vector<std::uint64_t>{3, 4, 5, 2, 7, 8}));
    EXPECT_EQ(selected(), (std::vector<std::uint64_t>{2, 7, 8}));
    EXPECT_EQ(doc().node(NodeId{8})->appearance, doc().node(NodeId{2})->appearance);

    auto text = std::make_shared<Document>(doc());
    text->node_mut(NodeId{10})->kind.value = NodeKind::Text(tarnolite_doc::text::TextObject{});
    state().document = text;
    select({3, 10});
    EXPECT_EQ(failure("object.compoundPath.make"), "compound paths can only contain paths");
}

TEST_F(CompoundAndClip, ClippingMasks) {
    select({2, 6});
    EXPECT_EQ(failure("object.clippingMask.make"),
              "the top object must be a path, compound path or text object to use as a clipping mask");
    EXPECT_EQ(order(doc(), 1), (std::vector<std::uint64_t>{2, 3, 4, 5, 6}));
    select({3, 2});
    EXPECT_EQ(run("object.clippingMask.make"), json({{"id", 11}}));
    EXPECT_EQ(order(doc(), 11), (std::vector<std::uint64_t>{3, 2})) << "clipping path first";
    EXPECT_EQ(order(doc(), 1), (std::vector<std::uint64_t>{11, 4, 5, 6}));
    EXPECT_TRUE(doc().node(NodeId{3})->kind.get_if<NodeKind::Path>()->clipping);
    EXPECT_EQ(doc().node(NodeId{3})->appearance, Appearance::basic(Paint::none(), Paint::none(), 0.0));
    EXPECT_EQ(selected(), (std::vector<std::uint64_t>{11}));

    select({2});
    EXPECT_EQ(run("object.clippingMask.editMask"), json({{"count", 1}}));
    EXPECT_EQ(selected(), (std::vector<std::uint64_t>{3}));
    select({2, 3});
    EXPECT_EQ(run("object.clippingMask.editContents"), json({{"count", 1}}));
    EXPECT_EQ(selected(), (std::vector<std::uint64_t>{2}));

    select({11});
    run("object.clippingMask.release");
    EXPECT_FALSE(doc().node(NodeId{11})->kind.get_if<NodeKind::Group>()->clip);
    EXPECT_FALSE(doc().node(NodeId{3})->kind.get_if<NodeKind::Path>()->clipping);
    select({4});
    EXPECT_EQ(failure("object.clippingMask.editMask"), "select a clip group");
}

using Align = Fixture;

TEST_F(Align, AlignToSelectionArtboardOrKey) {
    select({3, 4});
    run("object.align", {{"horizontal", "left"}});
    EXPECT_EQ(left(4), 20.0);
    ASSERT_TRUE(s.execute("edit.undo", json::object()));

    run("select.key", {{"id", 4}});
    run("object.align", {{"horizontal", "left"}});
    EXPECT_EQ(left(3), 40.0);
    EXPECT_EQ(left(4), 40.0);
    ASSERT_TRUE(s.execute("edit.undo", json::object()));

    run("object.align", {{"horizontal", "middle"}, {"to", "selection"}});
    EXPECT_EQ(state().history.undo.back().label, "Align") << "a step even when nothing moves";
    EXPECT_EQ(failure("object.align", {{"bounds", "visual"}}),
              "invalid parameters for `object.align`: bounds must be \"preview\" or \"geometric\", not `visual`");
    select({3});
    run("object.align", {{"horizontal", "right"}, {"to", "artboard"}});
    EXPECT_EQ(left(3), 602.0);
    EXPECT_EQ(failure("object.align", {{"to", "key"}}), "no key object");
}

TEST_F(Align, DistributeAndSpacing) {
    select({2, 3});
    const auto steps = state().history.undo.size();
    EXPECT_EQ(run("object.distribute", {{"horizontal", "left"}}), json(nullptr));
    EXPECT_EQ(state().history.undo.size(), steps) << "fewer than three: no step";
    EXPECT_EQ(failure("object.distribute", json::object()),
              "invalid parameters for `object.distribute`: give horizontal or vertical");

    // Centres at 5, 25 and 65 (rectangles 2, 3, 5): the middle one goes to 35.
    select({2, 3, 5});
    run("object.distribute", {{"horizontal", "center"}, {"vertical", "top"}});
    EXPECT_EQ(left(3), 30.0);
    EXPECT_EQ(left(2), 0.0);
    ASSERT_TRUE(s.execute("edit.undo", json::object()));

    // x0 = 0, 20 and 60, widths 10: gap (70 - 30) / 2 = 20.
    run("object.distributeSpacing", {{"axis", "Vertical"}});
    EXPECT_EQ(left(3), 30.0);
    ASSERT_TRUE(s.execute("edit.undo", json::object()));
    run("select.key", {{"id", 3}});
    run("object.distributeSpacing", {{"axis", "horizontal"}, {"spacing", 5}});
    EXPECT_EQ(left(3), 20.0);
    EXPECT_EQ(left(2), 5.0);
    EXPECT_EQ(left(5), 35.0);
    select({2});
    EXPECT_EQ(failure("object.distributeSpacing", {{"axis", "horizontal"}}),
              "command `object.distributeSpacing` is not available right now: select at least two objects");
}

}  // namespace
}  // namespace tarnolite_engine
