// The objects commands act on as wholes (roots), copies left in place, and
// `edit.duplicate` run through the session.
#include <gtest/gtest.h>

#include "cmd/edit/roots.hpp"
#include "engine_support.hpp"
#include "tarnolite/doc/selection.hpp"
#include "tarnolite/engine/session.hpp"

namespace tarnolite_engine {
namespace {

using namespace tarnolite_engine::testing;
using cmd::edit::duplicate_in;
using cmd::edit::roots_of;
using cmd::edit::selected_roots;
using tarnolite_doc::selection::Selection;
using Ids = std::vector<NodeId>;

Ids ids(std::initializer_list<std::uint64_t> values) {
    Ids out;
    for (auto v : values) out.push_back(NodeId{v});
    return out;
}

// Layer 1: rectangle 2, group 3 (rectangles 4, 5), compound path 6 (paths 7,
// 8), rectangle 9. Layer 10: rectangle 11.
Document sample() {
    return document_with({
        share(layer(1, {share(rect(2, 0, 0, 10, 10)),
                        share(group(3, {share(rect(4, 20, 0, 30, 10)), share(rect(5, 40, 0, 50, 10))})),
                        share(compound(6, {share(rect(7, 60, 0, 70, 10)), share(rect(8, 80, 0, 90, 10))})),
                        share(rect(9, 100, 0, 110, 10))})),
        share(layer(10, {share(rect(11, 0, 50, 10, 60))})),
    });
}

Ids child_ids(const Document& doc, std::optional<NodeId> parent) {
    Ids out;
    for (const auto& child : *doc.children(parent)) out.push_back(child->id);
    return out;
}

// The list followed by enough ids naming nothing to make it a long one.
Ids padded(Ids list) {
    for (std::uint64_t id = 1000; id < 1100; ++id) list.push_back(NodeId{id});
    return list;
}

TEST(Roots, ListsBecomeTheObjectsActedOnWhole) {
    const Document doc = sample();
    struct Case {
        const char* name;
        Ids in;
        Ids out;
    };
    const Case cases[] = {
        {"empty", {}, {}},
        {"order kept, nothing sorted", ids({9, 2}), ids({9, 2})},
        {"repeats apart stay", ids({2, 9, 2}), ids({2, 9, 2})},
        {"adjacent repeats count once", ids({2, 2, 9}), ids({2, 9})},
        {"members of one compound path are the compound once", ids({7, 8}), ids({6})},
        {"a promoted member collapses with its compound", ids({6, 7}), ids({6})},
        {"a group takes its member", ids({4, 3}), ids({3})},
        {"a layer drops and takes its contents", ids({1, 2}), ids({})},
        {"a layer alone is no root", ids({10}), ids({})},
        {"missing ids drop", ids({99, 2, 99}), ids({2})},
        {"objects of other layers stay", ids({11, 5}), ids({11, 5})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(roots_of(doc, c.in), c.out);
        // Long lists are answered by walking the document instead: the same.
        EXPECT_EQ(roots_of(doc, padded(c.in)), c.out);
    }
}

TEST(Roots, SelectedRootsReadTheSelectionBackToFront) {
    Session s;
    EXPECT_EQ(selected_roots(s).error().message(), "no active document");
    s.add_document(sample(), std::nullopt);
    EXPECT_EQ(*selected_roots(s), Ids{});
    s.active_doc()->selection.set(ids({11, 9, 4, 3, 99}));
    EXPECT_EQ(*selected_roots(s), ids({3, 9, 11}));
}

TEST(Duplicate, EachCopyLandsDirectlyAboveItsSource) {
    Document doc = document_with({share(layer(1, {share(rect(2, 0, 0, 10, 10)), share(rect(3, 20, 0, 30, 10))}))});
    Selection sel;
    sel.set(ids({2}));
    const auto copies = duplicate_in(doc, sel, ids({2, 3, 77}), tarnolite_geom::Affine::translate({5.0, 1.0}));
    ASSERT_TRUE(copies);
    EXPECT_EQ(*copies, ids({4, 5}));
    EXPECT_EQ(child_ids(doc, NodeId{1}), ids({2, 4, 3, 5}));
    EXPECT_EQ(sel.ids, ids({4, 5}));
    EXPECT_EQ(doc.node(NodeId{4})->geometric_bounds()->x0, 5.0);
    EXPECT_EQ(doc.node(NodeId{2})->geometric_bounds()->x0, 0.0);
}

TEST(Duplicate, DescendantsGetFreshIdsAndStrokesScale) {
    Node stroked = rect(4, 0, 0, 10, 10);
    stroked.appearance.items.push_back(
        tarnolite_doc::appearance::StrokeLayer::with(tarnolite_color::Paint::solid(tarnolite_color::Color::rgb(0, 0, 0)), 2.0));
    Document doc = document_with({share(layer(1, {share(group(2, {share(rect(3, 0, 0, 5, 5)), share(stroked)}))}))});
    Selection sel;
    const auto copies = duplicate_in(doc, sel, ids({2}), tarnolite_geom::Affine::scale(2.0));
    ASSERT_TRUE(copies);
    EXPECT_EQ(*copies, ids({5}));
    EXPECT_EQ(child_ids(doc, NodeId{5}), ids({6, 7}));
    EXPECT_EQ(doc.node(NodeId{7})->appearance.stroke()->width, 4.0);
    EXPECT_EQ(doc.node(NodeId{4})->appearance.stroke()->width, 2.0);
}

TEST(Duplicate, RepeatsAndNestedIdsKeepTheOneByOneOrder) {
    for (const bool many : {false, true}) {
        SCOPED_TRACE(many ? "long list" : "short list");
        const auto list = [&](Ids in) { return many ? padded(std::move(in)) : in; };
        // A source listed twice: its later copy lies nearer to it.
        Document doc = document_with({share(layer(1, {share(rect(2, 0, 0, 10, 10)), share(rect(3, 20, 0, 30, 10))}))});
        Selection sel;
        ASSERT_TRUE(duplicate_in(doc, sel, list(ids({2, 3, 2})), tarnolite_geom::Affine::identity()));
        EXPECT_EQ(child_ids(doc, NodeId{1}), ids({2, 6, 4, 3, 5}));
        EXPECT_EQ(sel.ids, ids({4, 5, 6}));
        EXPECT_EQ(doc.node(NodeId{6})->id, NodeId{6});
        // A group and its member: the member's copy goes in first, so the
        // group's copy holds it too.
        Document nested = document_with({share(layer(1, {share(group(2, {share(rect(3, 0, 0, 5, 5))}))}))});
        ASSERT_TRUE(duplicate_in(nested, sel, list(ids({3, 2})), tarnolite_geom::Affine::identity()));
        EXPECT_EQ(child_ids(nested, NodeId{2}), ids({3, 4}));
        EXPECT_EQ(child_ids(nested, NodeId{1}), ids({2, 5}));
        EXPECT_EQ(child_ids(nested, NodeId{5}), ids({6, 7}));
    }
}

struct DuplicateCommand : ::testing::Test {
    Session s;
    void SetUp() override { s.add_document(sample(), std::nullopt); }
    DocState& state() { return *s.active_doc(); }
};

TEST_F(DuplicateCommand, OffsetsAreOptionalAndTheCopiesAreSelected) {
    struct Case {
        const char* name;
        json params;
        double left;
    };
    const Case cases[] = {
        {"no offset", json::object(), 0.0},
        {"a number", json{{"dx", 5}, {"dy", -2.5}}, 5.0},
        {"a string counts as 0", json{{"dx", "5"}}, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        state().selection.set(ids({2}));
        const auto r = s.execute("edit.duplicate", c.params);
        ASSERT_TRUE(r) << r.error().message();
        const NodeId copy{(*r)["ids"][0].get<std::uint64_t>()};
        EXPECT_EQ(state().selection.ids, Ids{copy});
        EXPECT_EQ(state().document->node(copy)->geometric_bounds()->x0, c.left);
        EXPECT_EQ(state().history.undo.back().label, "Duplicate");
        ASSERT_TRUE(s.execute("edit.undo", json::object()));
    }
}

TEST_F(DuplicateCommand, RefusalsAndSelectionsWithoutRoots) {
    EXPECT_EQ(s.execute("edit.duplicate", json::object()).error().message(),
              "command `edit.duplicate` is not available right now: nothing selected");
    // Only a layer selected: a step is still recorded, nothing copied.
    state().selection.set(ids({10}));
    const auto r = s.execute("edit.duplicate", json::object());
    ASSERT_TRUE(r);
    EXPECT_EQ(*r, (json{{"ids", json::array()}}));
    EXPECT_TRUE(state().selection.ids.empty());
    EXPECT_EQ(state().history.undo.size(), 1u);
    // A copy thrown off the canvas rolls back.
    state().selection.set(ids({2}));
    EXPECT_EQ(s.execute("edit.duplicate", json{{"dx", 1e308}}).error().message(),
              "result would exceed the canvas (coordinates out of range)");
    EXPECT_EQ(state().history.undo.size(), 1u);
    EXPECT_EQ(state().selection.ids, ids({2}));
}

using ClearCommand = DuplicateCommand;

TEST_F(ClearCommand, WholeObjectsGoInOneStep) {
    state().selection.set(ids({2, 11}));
    // A group and its member: the group goes once, its member with it; the
    // selection is cleared even of objects not named.
    EXPECT_EQ(*s.execute("edit.clear", json{{"ids", {5, 3, 3}}}), nullptr);
    EXPECT_EQ(child_ids(*state().document, NodeId{1}), ids({2, 6, 9}));
    EXPECT_EQ(state().document->node(NodeId{5}), nullptr);
    EXPECT_TRUE(state().selection.ids.empty());
    EXPECT_EQ(state().history.undo.back().label, "Clear");
    ASSERT_TRUE(s.execute("edit.undo", json::object()));
    EXPECT_EQ(state().selection.ids, ids({2, 11}));
    // The selection: a compound member and objects of two layers.
    state().selection.set(ids({7, 11, 2}));
    EXPECT_EQ(*s.execute("edit.clear", json::object()), nullptr);
    EXPECT_EQ(child_ids(*state().document, NodeId{1}), ids({3, 6, 9}));
    EXPECT_EQ(child_ids(*state().document, NodeId{10}), ids({}));
    EXPECT_EQ(child_ids(*state().document, NodeId{6}), ids({8}));
}

TEST_F(ClearCommand, NothingToDeleteAndRefusals) {
    for (const json& params : {json{{"ids", {1, 10}}}, json{{"ids", json::array()}}}) {
        SCOPED_TRACE(params.dump());
        EXPECT_EQ(*s.execute("edit.clear", params), nullptr);
        EXPECT_TRUE(state().history.undo.empty());
    }
    EXPECT_EQ(s.execute("edit.clear", json{{"ids", {99}}}).error().message(),
              "invalid parameters for `edit.clear`: no such object id 99");
    EXPECT_EQ(s.execute("edit.clear", json{{"ids", {-1}}}).error().message(),
              "invalid parameters for `edit.clear`: invalid object id -1: expected a non-negative integer");
    EXPECT_EQ(s.execute("edit.clear", json::object()).error().message(),
              "command `edit.clear` is not available right now: nothing selected");
}

TEST_F(ClearCommand, DirectSelectedAnchorsGoBeforeObjects) {
    // One anchor of rectangle 2 opens it there; every anchor of rectangle 9
    // takes the path; rectangle 11, selected whole, stays.
    state().selection.set(ids({2, 9, 11}));
    state().selection.anchors[NodeId{2}] = {{0, 1}};
    state().selection.anchors[NodeId{9}] = {{0, 0}, {0, 1}, {0, 2}, {0, 3}};
    EXPECT_EQ(*s.execute("edit.clear", json::object()), nullptr);
    EXPECT_EQ(state().history.undo.back().label, "Clear");
    const auto* path = state().document->node(NodeId{2})->kind.get_if<NodeKind::Path>();
    ASSERT_EQ(path->path.subpaths.size(), 1u);
    EXPECT_FALSE(path->path.subpaths[0].closed);
    EXPECT_EQ(path->path.subpaths[0].anchors.size(), 3u);
    EXPECT_EQ(state().document->node(NodeId{9}), nullptr);
    EXPECT_NE(state().document->node(NodeId{11}), nullptr);
    EXPECT_TRUE(state().selection.ids.empty());
    EXPECT_TRUE(state().selection.anchors.empty());
    ASSERT_TRUE(s.execute("edit.undo", json::object()));
    EXPECT_EQ(state().document->node(NodeId{2})->kind.get_if<NodeKind::Path>()->path.subpaths[0].anchors.size(), 4u);
    EXPECT_NE(state().document->node(NodeId{9}), nullptr);
}

TEST_F(ClearCommand, SelectedRulerGuidesGoWhenNoObjectIs) {
    auto copy = *state().document;
    copy.guides = std::vector<tarnolite_doc::Guide>{{true, 1.0, std::nullopt}, {false, 2.0, std::nullopt}};
    state().document = std::make_shared<const Document>(std::move(copy));
    state().selection.set_guides(std::vector<std::size_t>{1});
    EXPECT_EQ(*s.execute("edit.clear", json::object()), (json{{"count", 1}}));
    EXPECT_EQ(state().document->guides.size(), 1u);
    EXPECT_EQ(state().history.undo.back().label, "Delete Guide");
}

}  // namespace
}  // namespace tarnolite_engine
