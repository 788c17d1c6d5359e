// Selecting objects through the session: by id with its refusals, all,
// inverse, on an artboard, by kind, the next sibling, the key object and
// Reselect, and the bookkeeping every selection change shares.
#include <gtest/gtest.h>

#include "engine_support.hpp"
#include "tarnolite/doc/text_object.hpp"
#include "tarnolite/engine/session.hpp"

namespace tarnolite_engine {
namespace {

using namespace tarnolite_engine::testing;
using tarnolite_doc::selection::Selection;

Node hidden(Node n) {
    n.visible = false;
    return n;
}
Node locked(Node n) {
    n.locked = true;
    return n;
}
Node as_template(Node n) {
    n.kind.get_if<NodeKind::Layer>()->template_ = true;
    return n;
}
Node path_of(std::uint64_t id, std::vector<tarnolite_geom::path::SubPath> subpaths) {
    tarnolite_geom::path::PathData data;
    data.subpaths = std::move(subpaths);
    return Node::path(NodeId{id}, std::move(data), {});
}
tarnolite_geom::path::SubPath poly(std::vector<tarnolite_geom::Point> points, bool closed) {
    return tarnolite_geom::path::SubPath::polyline(points, closed);
}
Node text(std::uint64_t id, std::string words) {
    Node n;
    n.id = NodeId{id};
    n.kind.value = NodeKind::Text(tarnolite_doc::text::TextObject::point(0, 0, std::move(words), {}));
    return n;
}

// Layer 1: rectangle 2, group 3 (rectangle 4, hidden rectangle 5), locked
// rectangle 6, sublayer 7 (rectangle 8), template sublayer 9 (rectangle 10).
// Hidden layer 11: rectangle 12. Layer 13: rectangle 14.
Document sample() {
    return document_with({
        share(layer(1, {share(rect(2, 0, 0, 10, 10)),
                        share(group(3, {share(rect(4, 20, 0, 30, 10)), share(hidden(rect(5, 40, 0, 50, 10)))})),
                        share(locked(rect(6, 60, 0, 70, 10))), share(layer(7, {share(rect(8, 80, 0, 90, 10))})),
                        share(as_template(layer(9, {share(rect(10, 0, 20, 10, 30))})))})),
        share(layer(11, {share(rect(12, 0, 40, 10, 50))}, false)),
        share(layer(13, {share(rect(14, 0, 60, 10, 70))})),
    });
}

std::vector<NodeId> ids(std::initializer_list<std::uint64_t> values) {
    std::vector<NodeId> out;
    for (auto v : values) out.emplace_back(v);
    return out;
}

struct Fixture : ::testing::Test {
    Session s;
    void SetUp() override { s.add_document(sample(), std::nullopt); }
    DocState& state() { return *s.active_doc(); }
    const std::vector<NodeId>& selected() { return state().selection.ids; }

    json run(std::string_view id, const json& params = json::object()) {
        auto r = s.execute(id, params);
        EXPECT_TRUE(r.has_value()) << id << ": " << (r ? "" : r.error().message());
        return r ? *r : json("(failed)");
    }
    std::string failure(std::string_view id, const json& params) {
        auto r = s.execute(id, params);
        return r ? "(succeeded)" : r.error().message();
    }
};

using SelectById = Fixture;

TEST_F(SelectById, SetAddAndToggleAnswerTheResultingSelection) {
    struct Case {
        std::vector<std::pair<std::string, json>> steps;
        json answer;
    };
    const std::vector<Case> cases = {
        {{{"select.set", {{"ids", {2, 2, 3}}}}}, {{"count", 2}, {"ids", {2, 3}}}},
        {{{"select.set", {{"ids", {5, 5, 3}}}}}, {{"count", 2}, {"ids", {5, 3}}}},
        {{{"select.set", {{"ids", {2}}}}, {"select.set", {{"ids", json::array()}}}}, {{"count", 0}, {"ids", json::array()}}},
        {{{"select.set", {{"ids", {4, 2}}}}, {"select.add", {{"ids", {3, 2, 12}}}}}, {{"count", 4}, {"ids", {4, 2, 3, 12}}}},
        {{{"select.set", {{"ids", {7}}}}, {"select.toggle", {{"id", 7}}}}, {{"count", 0}, {"ids", json::array()}}},
        // An id given twice is toggled twice: unselected it ends as it was,
        // selected it leaves and joins again at the end.
        {{{"select.set", {{"ids", {2}}}}, {"select.toggle", {{"ids", {3, 3}}}}}, {{"count", 1}, {"ids", {2}}}},
        {{{"select.set", {{"ids", {3, 2}}}}, {"select.toggle", {{"ids", {3, 3}}}}}, {{"count", 2}, {"ids", {2, 3}}}},
        // ids wins over id.
        {{{"select.toggle", {{"id", 2}, {"ids", {4}}}}}, {{"count", 1}, {"ids", {4}}}},
    };
    for (const Case& c : cases) {
        run("select.none");
        json last;
        for (const auto& [id, params] : c.steps) last = run(id, params);
        EXPECT_EQ(last, c.answer) << c.steps.back().second.dump();
        EXPECT_EQ(last.dump(), c.answer.dump()) << "keys in sorted order";
    }
}

TEST_F(SelectById, BadIdsAreRefusedWithNothingChanged) {
    run("select.set", {{"ids", {2}}});
    const auto revision = state().revision;
    struct Case {
        std::string id;
        json params;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"select.set", {{"ids", {3, 99, -1}}}, "invalid parameters for `select.set`: no such object id 99"},
        {"select.set", {{"ids", {3, -1}}}, "invalid parameters for `select.set`: invalid object id -1: expected a non-negative integer"},
        {"select.add", {{"ids", {1.5}}}, "invalid parameters for `select.add`: invalid object id 1.5: expected a non-negative integer"},
        {"select.add", {{"ids", {1000000}}}, "invalid parameters for `select.add`: no such object id 1000000"},
        {"select.set", {{"ids", 3}}, "invalid parameters for `select.set`: ids must be an array of non-negative integer object ids"},
        {"select.add", json::object(), "invalid parameters for `select.add`: ids must be an array of non-negative integer object ids"},
        {"select.toggle", {{"ids", nullptr}, {"id", 3}}, "invalid parameters for `select.toggle`: ids must be an array of non-negative integer object ids"},
        {"select.toggle", {{"id", "3"}}, "invalid parameters for `select.toggle`: invalid object id \"3\": expected a non-negative integer"},
        {"select.toggle", json::object(), "invalid parameters for `select.toggle`: missing id or ids"},
        {"select.toggle", json::array({3}), "invalid parameters for `select.toggle`: missing id or ids"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(failure(c.id, c.params), c.message) << c.params.dump();
        EXPECT_EQ(selected(), ids({2}));
        EXPECT_EQ(state().revision, revision);
    }
}

TEST_F(SelectById, NeedsAnOpenDocument) {
    s.close_document(0);
    EXPECT_EQ(failure("select.set", {{"ids", {2}}}),
              "command `select.set` is not available right now: no document open");
    EXPECT_EQ(s.select([](Selection&, const Document&) {}).error().message(), "no active document");
}

using SelectionChange = Fixture;

TEST_F(SelectionChange, IsNoUndoStepAndLeavesTheDocumentSaved) {
    const DocPtr before = state().document;
    const auto revision = state().revision;
    run("select.set", {{"ids", {2, 4}}});
    run("select.none");
    run("select.none");  // nothing changes, the revision still rises
    EXPECT_EQ(state().revision, revision + 3);
    EXPECT_EQ(state().document, before);
    EXPECT_FALSE(state().modified());
    EXPECT_TRUE(state().history.undo.empty());
}

TEST_F(SelectionChange, CurrentLayerFollowsTheLastSelectedObject) {
    state().current_layer_id = NodeId{13};
    state().highlighted_row_ids = ids({13});
    run("select.set", {{"ids", {14, 8}}});
    EXPECT_EQ(state().current_layer(), NodeId{7}) << "the innermost layer";
    EXPECT_TRUE(state().highlighted_row_ids.empty());

    state().highlighted_row_ids = ids({2});
    run("select.set", {{"ids", {8, 2}}});
    EXPECT_EQ(state().current_layer(), NodeId{1});
    state().highlighted_row_ids = ids({2});
    run("select.set", {{"ids", {8, 2}}});
    EXPECT_EQ(state().highlighted_row_ids, ids({2})) << "an unchanged list moves nothing";
    run("select.set", {{"ids", {12}}});
    EXPECT_EQ(state().current_layer(), NodeId{1}) << "a hidden layer never becomes current";
    run("select.none");
    EXPECT_EQ(state().current_layer(), NodeId{1});
}

TEST_F(SelectionChange, ForgetsTheAppearanceItemAndAStalePuppetRecord) {
    s.paint_memory.appearance_focus = AppearanceFocus{};
    auto doc = std::make_shared<Document>(*state().document);
    doc->puppet_pins = std::make_shared<const tarnolite_doc::puppet::PuppetPins>(
        tarnolite_doc::puppet::PuppetPins{json{{"ids", {2}}}});
    state().document = doc;
    state().saved = doc;

    run("select.set", {{"ids", {2}}});
    EXPECT_FALSE(s.paint_memory.appearance_focus.has_value());
    EXPECT_NE(state().document->puppet_pins, nullptr) << "made for this selection";
    run("select.add", {{"ids", {4}}});
    EXPECT_EQ(state().document->puppet_pins, nullptr);
    EXPECT_FALSE(state().modified()) << "dropping the record alone does not modify";
}

using SelectAll = Fixture;

TEST_F(SelectAll, TakesTopLevelArtOfEditableLayers) {
    EXPECT_EQ(run("select.all"), json({{"count", 4}}));
    EXPECT_EQ(selected(), ids({2, 3, 8, 14}));

    state().isolated_group = NodeId{3};
    EXPECT_EQ(run("select.all"), json({{"count", 1}}));
    EXPECT_EQ(selected(), ids({4}));
}

TEST_F(SelectAll, InverseDropsWhatIsNoCandidate) {
    run("select.set", {{"ids", {4, 2, 6}}});
    run("select.inverse");
    EXPECT_EQ(selected(), ids({3, 8, 14}));
}

TEST_F(SelectAll, OnArtboardTakesOverlapsAndCentresInside) {
    // Artboard 0 is (0, 0)-(612, 792); the art below sits on its edges.
    auto doc = document_with({share(layer(1, {
                                                 share(rect(2, -5, -5, 5, 5)),            // straddles a corner
                                                 share(path_of(3, {poly({{10, 0}, {20, 0}}, false)})),  // line on the top edge
                                                 share(rect(4, -10, 10, 0, 20)),          // touches the left edge only
                                                 share(path_of(5, {poly({{612, 50}}, false)})),  // point on the right edge
                                                 share(path_of(6, {poly({{50, 792}, {60, 792}}, false)})),  // line on the bottom
                                                 share(rect(7, 700, 0, 710, 10)),         // outside
                                             }))});
    s.replace_document(0, std::move(doc));
    run("select.allOnArtboard", {{"artboard", -1}});
    EXPECT_EQ(selected(), ids({2, 3}));
    EXPECT_EQ(failure("select.allOnArtboard", {{"artboard", 1}}),
              "invalid parameters for `select.allOnArtboard`: no such artboard");
    EXPECT_EQ(selected(), ids({2, 3}));
}

using SelectSibling = Fixture;

TEST_F(SelectSibling, StepsWithinTheParentOnly) {
    run("select.set", {{"ids", {4, 2}}});
    EXPECT_EQ(run("select.nextAbove"), json(nullptr));
    EXPECT_EQ(selected(), ids({5})) << "only the first counts; hidden siblings are taken";
    const auto revision = state().revision;
    run("select.nextAbove");
    EXPECT_EQ(selected(), ids({5}));
    EXPECT_EQ(state().revision, revision) << "no step at the end of the list";
    run("select.nextBelow");
    run("select.nextBelow");
    EXPECT_EQ(selected(), ids({4}));
    run("select.set", {{"ids", {6}}});
    run("select.nextBelow");
    EXPECT_EQ(selected(), ids({3}));
    run("select.none");
    EXPECT_EQ(failure("select.nextAbove", json::object()),
              "command `select.nextAbove` is not available right now: nothing selected");
}

TEST_F(SelectSibling, KeyObjectMustBeSelected) {
    run("select.set", {{"ids", {2, 4}}});
    run("select.key", {{"id", 4}});
    EXPECT_EQ(state().selection.key, NodeId{4});
    for (const json& params : {json{{"id", 3}}, json{{"id", 99}}, json{{"id", -4}}, json::object()}) {
        run("select.key", {{"id", 4}});
        run("select.key", params);
        EXPECT_FALSE(state().selection.key.has_value()) << params.dump();
    }
    EXPECT_EQ(selected(), ids({2, 4}));
}

TEST(SelectByKind, WalksEditableTopLevelLayersWhole) {
    Node clip = rect(9, 0, 0, 5, 5);
    clip.kind.get_if<NodeKind::Path>()->clipping = true;
    Document doc = document_with({
        share(layer(1, {share(text(2, "héllo")), share(group(3, {share(text(4, "a")), share(clip)})),
                        share(hidden(layer(5, {share(text(6, "b")), share(path_of(7, {poly({{1, 1}}, false)}))}))),
                        share(as_template(layer(8, {share(path_of(10, {poly({{0, 0}, {1, 1}}, false)}))}))),
                        share(path_of(11, {poly({{1, 1}}, false), poly({{2, 2}}, false)})),
                        share(path_of(12, {})),
                        share(compound(13, {share(path_of(14, {poly({{0, 0}, {1, 0}, {1, 1}}, true)})),
                                            share(path_of(15, {poly({{0, 0}, {3, 3}}, false)}))}))})),
        share(hidden(layer(16, {share(text(17, "c")), share(path_of(18, {poly({{0, 0}}, false)}))}))),
    });
    Session s;
    s.add_document(std::move(doc), std::nullopt);
    struct Case {
        std::string id;
        std::vector<NodeId> found;
    };
    for (const Case& c : std::vector<Case>{
             {"select.object.textObjects", ids({2, 4, 6})},
             {"select.object.clippingMasks", ids({9})},
             {"select.object.strayPoints", ids({7})},
             {"select.object.openPaths", ids({7, 10, 11, 12, 15})},
         }) {
        auto r = s.execute(c.id, json::object());
        ASSERT_TRUE(r) << r.error().message();
        EXPECT_EQ(*r, json({{"count", c.found.size()}})) << c.id;
        EXPECT_EQ(s.active_doc()->selection.ids, c.found) << c.id;
    }
}

using Reselect = Fixture;

TEST_F(Reselect, RestoresTheBasisAndRunsTheCommandAgain) {
    EXPECT_EQ(run("select.reselect"), json(nullptr)) << "nothing remembered";
    state().reselect = tarnolite_engine::Reselect{"select.add", json{{"ids", {14}}}, ids({2, 99})};
    EXPECT_EQ(run("select.reselect"), json({{"count", 2}, {"ids", {2, 14}}}));

    run("select.set", {{"ids", {4}}});
    run("select.reselect");
    EXPECT_EQ(selected(), ids({4, 14})) << "a selection that is not empty stays";

    state().reselect = tarnolite_engine::Reselect{"select.add", json{{"ids", {99}}}, ids({2})};
    run("select.none");
    EXPECT_EQ(failure("select.reselect", json::object()), "invalid parameters for `select.add`: no such object id 99");
    EXPECT_TRUE(selected().empty()) << "the restored basis is cleared again";

    state().reselect = tarnolite_engine::Reselect{"select.nextAbove", json::object(), ids({99})};
    EXPECT_EQ(failure("select.reselect", json::object()),
              "command `select.nextAbove` is not available right now: nothing selected");
}

}  // namespace
}  // namespace tarnolite_engine
