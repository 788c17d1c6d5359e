// Saved selections through the session: default and cleaned names, the limit
// of 25, renames and deletes against the names before the edit, the list.
#include <gtest/gtest.h>

#include "engine_support.hpp"
#include "tarnolite/engine/session.hpp"

namespace tarnolite_engine {
namespace {

using namespace tarnolite_engine::testing;
using tarnolite_doc::SavedSelection;

struct SavedSelections : ::testing::Test {
    Session s;
    void SetUp() override {
        s.add_document(three_rects(), std::nullopt);
        state().selection.set(std::vector{NodeId{3}, NodeId{2}});
    }
    DocState& state() { return *s.active_doc(); }
    void keep(std::vector<SavedSelection> saved) {
        auto copy = *state().document;
        copy.saved_selections = std::move(saved);
        state().document = std::make_shared<const Document>(std::move(copy));
    }
    std::vector<std::string> names() {
        std::vector<std::string> out;
        for (const auto& r : std::as_const(state().document->saved_selections)) out.push_back(r.name);
        return out;
    }
    std::string failure(std::string_view id, const json& params) {
        auto r = s.execute(id, params);
        return r ? "(succeeded)" : r.error().message();
    }
};

TEST_F(SavedSelections, SaveNamesAndLimit) {
    keep({{"Selection 1", {}}, {"Selection 3", {}}});
    const std::string long_name(300, 'n');
    struct Case {
        json params;
        std::string name;
    };
    const Case cases[] = {
        {json::object(), "Selection 2"},
        {json{{"name", "   "}}, "Selection 4"},
        {json{{"name", "  Front  "}}, "Front"},
        {json{{"name", long_name}}, std::string(255, 'n')},
        {json{{"name", 7}}, "Selection 5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.params.dump().substr(0, 40));
        EXPECT_EQ(*s.execute("select.save", c.params), (json{{"name", c.name}}));
        EXPECT_EQ(state().history.undo.back().label, "Save Selection");
    }
    EXPECT_EQ(std::as_const(state().document->saved_selections)[2].objects, (std::vector{NodeId{3}, NodeId{2}}));
    std::vector<SavedSelection> full;
    for (int i = 0; i < 25; ++i) full.push_back({"S" + std::to_string(i), {}});
    keep(full);
    EXPECT_EQ(failure("select.save", json{{"name", "One more"}}),
              "invalid parameters for `select.save`: a document keeps at most 25 saved selections");
    // An existing name is replaced in place, also at the limit.
    EXPECT_EQ(*s.execute("select.save", json{{"name", "S4"}}), (json{{"name", "S4"}}));
    EXPECT_EQ(names()[4], "S4");
    EXPECT_EQ(std::as_const(state().document->saved_selections)[4].objects.size(), 2u);
    EXPECT_EQ(failure("select.editSaved", json{{"name", "s4"}, {"delete", true}}),
              "invalid parameters for `select.editSaved`: no saved selection `s4`");
}

TEST_F(SavedSelections, RecallSelectsWhatStillExistsWithoutAStep) {
    keep({{"Mix", {NodeId{4}, NodeId{99}, NodeId{2}, NodeId{4}}}, {"Gone", {NodeId{98}}}});
    // Locked and hidden objects are recalled like the others.
    auto copy = *state().document;
    copy.node_mut(NodeId{4})->locked = true;
    copy.node_mut(NodeId{2})->visible = false;
    state().document = std::make_shared<const Document>(std::move(copy));
    EXPECT_EQ(*s.execute("select.recall", json{{"name", "Mix"}}), (json{{"count", 2}}));
    EXPECT_EQ(state().selection.ids, (std::vector{NodeId{4}, NodeId{2}}));
    EXPECT_EQ(*s.execute("select.recall", json{{"name", "Gone"}}), (json{{"count", 0}}));
    EXPECT_TRUE(state().selection.ids.empty());
    EXPECT_TRUE(state().history.undo.empty());
    state().selection.set(std::vector{NodeId{3}});
    for (const auto& [params, message] : {std::pair{json{{"name", "mix"}}, "no saved selection `mix`"},
                                          std::pair{json{{"name", 3}}, "missing name"},
                                          std::pair{json::object(), "missing name"}}) {
        EXPECT_EQ(failure("select.recall", params), std::string("invalid parameters for `select.recall`: ") + message);
    }
    EXPECT_EQ(state().selection.ids, (std::vector{NodeId{3}}));
}

TEST_F(SavedSelections, EditsReadTheNamesBeforeTheCommand) {
    EXPECT_EQ(failure("select.editSaved", json::object()),
              "command `select.editSaved` is not available right now: no saved selections");
    EXPECT_EQ(*s.execute("select.savedList", json::object()), json::array());
    keep({{"A", {NodeId{2}}}, {"B", {NodeId{3}}}, {"C", {}}});
    struct Case {
        const char* name;
        json params;
        std::string error;  // empty: succeeds
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"swap", json{{"edits", {{{"name", "A"}, {"newName", "B"}}, {{"name", "B"}, {"newName", "A"}}}}}, "", {"B", "A", "C"}},
        {"clash", json{{"name", "A"}, {"newName", "B"}}, "two saved selections would be named `B`", {"A", "B", "C"}},
        {"delete wins over a later rename",
         json{{"edits", {{{"name", "A"}, {"delete", true}}, {{"name", "A"}, {"newName", "Z"}}}}}, "", {"B", "C"}},
        {"missing name", json{{"edits", {{{"name", "A"}, {"delete", true}}, 5}}}, "missing name", {"A", "B", "C"}},
        {"unknown name", json{{"name", "Q"}}, "no saved selection `Q`", {"A", "B", "C"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto steps = state().history.undo.size();
        const auto r = s.execute("select.editSaved", c.params);
        if (c.error.empty()) {
            ASSERT_TRUE(r) << r.error().message();
            EXPECT_EQ(*r, nullptr);
            EXPECT_EQ(state().history.undo.back().label, "Edit Selection");
            EXPECT_EQ(names(), c.names);
            ASSERT_TRUE(s.execute("edit.undo", json::object()));
        } else {
            EXPECT_EQ(r.error().message(), "invalid parameters for `select.editSaved`: " + c.error);
            EXPECT_EQ(state().history.undo.size(), steps);
        }
        EXPECT_EQ(names(), (std::vector<std::string>{"A", "B", "C"}));
    }
    // Renames that change nothing record nothing.
    for (const json& params : {json{{"name", "A"}, {"newName", "A"}}, json{{"name", "A"}, {"newName", "  "}}}) {
        EXPECT_EQ(*s.execute("select.editSaved", params), nullptr);
    }
    EXPECT_TRUE(state().history.undo.empty());
    EXPECT_EQ(*s.execute("select.savedList", json::object()), (json{"A", "B", "C"}));
}

}  // namespace
}  // namespace tarnolite_engine
