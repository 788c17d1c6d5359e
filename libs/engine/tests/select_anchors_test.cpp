// Selecting anchors by reference: the reference form, select.anchors and the
// set, add, toggle and subtract modes of select.anchorsMany with the
// selection kept normal (no anchors: not selected; all anchors: whole).
#include <gtest/gtest.h>

#include "engine_support.hpp"
#include "tarnolite/engine/cmd/select.hpp"
#include "tarnolite/engine/session.hpp"

namespace tarnolite_engine {
namespace {

using namespace tarnolite_engine::testing;
using tarnolite_doc::selection::AnchorRef;
using tarnolite_doc::selection::AnchorSet;

// Layer 1: rectangles 2 and 3 (four anchors each in subpath 0), group 4
// holding rectangle 5.
Document sample() {
    return document_with({share(layer(
        1, {share(rect(2, 0, 0, 10, 10)), share(rect(3, 20, 0, 30, 10)), share(group(4, {share(rect(5, 0, 0, 1, 1))}))}))});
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
    const AnchorSet* anchors_of(std::uint64_t id) { return state().selection.partial(NodeId{id}); }

    void run(std::string_view id, const json& params) {
        auto r = s.execute(id, params);
        ASSERT_TRUE(r.has_value()) << id << ": " << r.error().message();
        if (id.starts_with("select.anchors")) {
            EXPECT_EQ(*r, json(nullptr));
        }
    }
};

TEST(AnchorRefs, SkipMalformedElementsAndKeepRepeats) {
    const json refs = json::parse(R"([[0, 1], [2], "x", [1, -1], [0, 1.5], [3, 4, 5], [0, 1], {"a": 1}])");
    EXPECT_EQ(cmd::select::parse_refs(&refs), (std::vector<AnchorRef>{{0, 1}, {3, 4}, {0, 1}}));
    const json number = 3;
    EXPECT_TRUE(cmd::select::parse_refs(&number).empty());
    EXPECT_TRUE(cmd::select::parse_refs(nullptr).empty());
}

using SelectAnchors = Fixture;

TEST_F(SelectAnchors, ModesSetAddAndToggle) {
    run("select.set", {{"ids", {3}}});
    run("select.anchors", {{"id", 2}, {"anchors", {{0, 1}, {0, 9}}}});
    EXPECT_EQ(selected(), ids({2})) << "no mode: set clears first";
    ASSERT_NE(anchors_of(2), nullptr);
    EXPECT_EQ(*anchors_of(2), (AnchorSet{{0, 1}, {0, 9}})) << "references are not checked against the path";

    run("select.set", {{"ids", {3}}});
    run("select.anchors", {{"id", 2}, {"anchors", {{0, 0}}}, {"mode", "add"}});
    run("select.anchors", {{"id", 2}, {"anchors", {{0, 2}}}, {"mode", "Toggle"}});  // other text: add
    EXPECT_EQ(selected(), ids({3, 2}));
    EXPECT_EQ(*anchors_of(2), (AnchorSet{{0, 0}, {0, 2}}));

    run("select.anchors", {{"id", 2}, {"anchors", {{0, 0}, {0, 2}, {0, 3}}}, {"mode", "toggle"}});
    EXPECT_EQ(*anchors_of(2), (AnchorSet{{0, 3}}));
    run("select.anchors", {{"id", 2}, {"anchors", {{0, 3}}}, {"mode", "toggle"}});
    EXPECT_EQ(selected(), ids({3, 2})) << "an empty set is kept, not normalised";
    ASSERT_NE(anchors_of(2), nullptr);
    EXPECT_TRUE(anchors_of(2)->empty());

    run("select.anchors", {{"id", 99}, {"anchors", {{0, 0}}}});
    EXPECT_TRUE(selected().empty()) << "a missing object is pruned again";
    EXPECT_TRUE(state().selection.anchors.empty());
}

TEST_F(SelectAnchors, IdIsRequired) {
    for (const json& params : {json::object(), json{{"id", -2}}, json{{"id", 2.5}}, json::array({2})}) {
        auto r = s.execute("select.anchors", params);
        ASSERT_FALSE(r) << params.dump();
        EXPECT_EQ(r.error().message(), "invalid parameters for `select.anchors`: missing id");
    }
}

using SelectAnchorsMany = Fixture;

TEST_F(SelectAnchorsMany, ModesKeepTheSelectionNormal) {
    const json r2_one = {{"id", 2}, {"anchors", {{0, 1}}}};
    struct Case {
        std::string name;
        std::vector<std::uint64_t> before;  // selected whole
        json params;
        std::vector<NodeId> after;
        std::optional<AnchorSet> anchors_of_2;
    };
    const std::vector<Case> cases = {
        {"set by default", {3}, {{"items", {r2_one}}}, ids({2}), AnchorSet{{0, 1}}},
        {"add false sets", {3}, {{"items", {r2_one}}, {"add", false}}, ids({2}), AnchorSet{{0, 1}}},
        {"add true adds", {3}, {{"items", {r2_one}}, {"add", true}}, ids({3, 2}), AnchorSet{{0, 1}}},
        {"mode beats add", {3}, {{"items", {r2_one}}, {"add", true}, {"mode", "set"}}, ids({2}), AnchorSet{{0, 1}}},
        {"toggle of a whole path", {2}, {{"items", {r2_one}}, {"mode", "toggle"}}, ids({2}),
         AnchorSet{{0, 0}, {0, 2}, {0, 3}}},
        {"all anchors: whole", {}, {{"items", {{{"id", 2}, {"anchors", {{0, 3}, {0, 0}, {0, 1}, {0, 2}, {0, 2}}}}}}},
         ids({2}), std::nullopt},
        {"subtract from a whole path", {2}, {{"items", {r2_one}}, {"mode", "subtract"}}, ids({2}),
         AnchorSet{{0, 0}, {0, 2}, {0, 3}}},
        {"missing anchors ignored", {3}, {{"items", {{{"id", 2}, {"anchors", {{0, 7}, {3, 0}}}}}}}, {}, std::nullopt},
        {"group whole", {}, {{"items", {{{"id", 4}, {"anchors", {{0, 0}}}}}}, {"mode", "add"}}, ids({4}), std::nullopt},
        {"toggle a selected group", {4, 3}, {{"items", {{{"id", 4}}}}, {"mode", "toggle"}}, ids({3}), std::nullopt},
        {"empty parameters clear", {2, 3}, json::object(), {}, std::nullopt},
        {"bad items skipped", {}, {{"items", {3, {{"id", "2"}}, {{"id", 4}}}}}, ids({4}), std::nullopt},
        {"a path without references in set mode", {3}, {{"items", {{{"id", 3}}}}}, {}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        json whole = json::array();
        for (auto id : c.before) whole.push_back(id);
        run("select.set", {{"ids", whole}});
        run("select.anchorsMany", c.params);
        EXPECT_EQ(selected(), c.after);
        if (c.anchors_of_2) {
            ASSERT_NE(anchors_of(2), nullptr);
            EXPECT_EQ(*anchors_of(2), *c.anchors_of_2);
        } else {
            EXPECT_EQ(anchors_of(2), nullptr);
        }
    }
}

TEST_F(SelectAnchorsMany, SubtractAfterAddAcrossItems) {
    run("select.set", {{"ids", json::array()}});
    run("select.anchorsMany", {{"items", {{{"id", 2}, {"anchors", {{0, 0}, {0, 1}}}}, {{"id", 3}, {"anchors", {{0, 2}}}}}}});
    run("select.anchorsMany",
        {{"items", {{{"id", 2}, {"anchors", {{0, 0}}}}, {{"id", 3}, {"anchors", {{0, 2}}}}}}, {"mode", "subtract"}});
    EXPECT_EQ(selected(), ids({2}));
    EXPECT_EQ(*anchors_of(2), (AnchorSet{{0, 1}}));
    EXPECT_EQ(anchors_of(3), nullptr);
}

TEST_F(SelectAnchorsMany, UnknownModeIsRefusedInJsonQuotes) {
    run("select.set", {{"ids", {3}}});
    const auto revision = state().revision;
    s.paint_memory.appearance_focus = AppearanceFocus{};
    auto r = s.execute("select.anchorsMany", {{"items", {{{"id", 2}}}}, {"mode", "Add \"x\""}});
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().message(), R"(invalid parameters for `select.anchorsMany`: unknown mode "Add \"x\"")");
    EXPECT_EQ(selected(), ids({3}));
    EXPECT_EQ(state().revision, revision);
    EXPECT_TRUE(s.paint_memory.appearance_focus.has_value()) << "nothing changes on an error";
}

}  // namespace
}  // namespace tarnolite_engine
