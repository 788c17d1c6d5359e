// Undo and redo through the session: history moves that put documents back by
// value and by identity, the labels they answer, ending an open gesture or
// typing first, and isolation following opacity-mask editing.
#include <gtest/gtest.h>

#include "engine_support.hpp"
#include "tarnolite/base/try.hpp"
#include "tarnolite/engine/command_override.hpp"
#include "tarnolite/engine/session.hpp"

namespace tarnolite_engine {
namespace {

using namespace tarnolite_engine::testing;
using tarnolite_doc::selection::Selection;

// A tool that records the options it is given.
class RecordingTool final : public tarnolite_tools::Tool {
public:
    std::string_view id() const override { return "type"; }
    void set_option(std::string_view key, const nlohmann::json& value) override {
        options_set.emplace_back(std::string(key), value);
    }
    std::vector<std::pair<std::string, json>> options_set;
};

struct UndoRedo : ::testing::Test {
    Session s;
    void SetUp() override { s.add_document(three_rects(), std::nullopt); }

    DocState& state() { return *s.active_doc(); }

    // One undo step labelled `label` that moves object `id` right.
    void move_step(std::string_view label, std::uint64_t id, double dx) {
        ASSERT_TRUE(s.edit_with(label, [&](Document& d, Selection&) -> EngineResult<void> {
                         move_right(d, id, dx);
                         return {};
                     }).has_value());
    }

    json run(std::string_view id) {
        auto r = s.execute(id, json::object());
        EXPECT_TRUE(r.has_value()) << (r ? "" : r.error().message());
        return r ? *r : json();
    }
    std::string failure(std::string_view id) {
        auto r = s.execute(id, json::object());
        return r ? "(succeeded)" : r.error().message();
    }
};

TEST_F(UndoRedo, RestoresDocumentsAndAnswersLabels) {
    const Document original = *state().document;
    move_step("Move", 2, 5);
    const Document moved = *state().document;
    move_step("Paste", 3, 7);

    EXPECT_EQ(run("edit.undo"), (json{{"undone", "Paste"}}));
    EXPECT_EQ(*state().document, moved);
    EXPECT_EQ(run("edit.undo"), (json{{"undone", "Move"}}));
    EXPECT_EQ(*state().document, original);
    EXPECT_EQ(failure("edit.undo"), "command `edit.undo` is not available right now: nothing to undo");

    EXPECT_EQ(run("edit.redo"), (json{{"redone", "Move"}}));
    EXPECT_EQ(*state().document, moved);
    EXPECT_EQ(run("edit.redo"), (json{{"redone", "Paste"}}));
    EXPECT_EQ(left_of(*state().document, 3), 27.0);
    EXPECT_EQ(failure("edit.redo"), "command `edit.redo` is not available right now: nothing to redo");
    // Undo and redo record no steps of their own; they are journaled.
    EXPECT_EQ(state().history.undo.size(), 2u);
    EXPECT_EQ(s.journal.size(), 4u);
}

TEST_F(UndoRedo, UndoThenRedoGivesBackTheSameObject) {
    state().selection.set(std::vector<NodeId>{NodeId{2}, NodeId{4}});
    ASSERT_TRUE(s.edit_with("Delete", [](Document& d, Selection&) -> EngineResult<void> {
                     TARNOLITE_TRY(d.remove(NodeId{4}));
                     return {};
                 }).has_value());
    const DocPtr current = state().document;
    const auto revision = state().revision;
    EXPECT_EQ(state().selection.ids, std::vector<NodeId>{NodeId{2}});

    run("edit.undo");
    EXPECT_EQ(state().selection.ids, (std::vector<NodeId>{NodeId{2}, NodeId{4}}));
    run("edit.redo");
    EXPECT_EQ(state().document, current);
    EXPECT_EQ(state().revision, revision + 2);
    // The selection of the redone state, pruned against it.
    EXPECT_EQ(state().selection.ids, std::vector<NodeId>{NodeId{2}});
}

TEST_F(UndoRedo, NewEditClearsRedo) {
    move_step("Move", 2, 5);
    run("edit.undo");
    move_step("Nudge", 3, 1);
    EXPECT_EQ(failure("edit.redo"), "command `edit.redo` is not available right now: nothing to redo");
    // Called directly, the handlers answer the history's own messages.
    auto direct = cmd::testing::run_unchecked(s, "edit.redo", json::object());
    ASSERT_FALSE(direct.has_value());
    EXPECT_EQ(direct.error(), EngineError::message_text("nothing to redo"));
}

TEST_F(UndoRedo, WithoutADocument) {
    s.close_document(0);
    EXPECT_EQ(failure("edit.undo"), "command `edit.undo` is not available right now: nothing to undo");
    EXPECT_EQ(failure("edit.redo"), "command `edit.redo` is not available right now: nothing to redo");
    EXPECT_EQ(cmd::testing::run_unchecked(s, "edit.undo", json::object()).error(), EngineError::no_document());
    EXPECT_EQ(cmd::testing::run_unchecked(s, "edit.redo", json::object()).error(), EngineError::no_document());
}

TEST_F(UndoRedo, UndoWhileTypingCommitsTheTypingFirst) {
    auto tool = std::make_unique<RecordingTool>();
    RecordingTool* typing_tool = tool.get();
    s.tool = std::move(tool);
    move_step("Move", 2, 5);
    const Document before_typing = *state().document;

    ASSERT_TRUE(s.begin_interaction("Typing").has_value());
    ASSERT_TRUE(s.preview("document.setUnits", json{{"units", "mm"}}).has_value());
    auto r = cmd::testing::run_unchecked(s, "edit.undo", json::object());
    ASSERT_TRUE(r.has_value()) << r.error().message();
    EXPECT_EQ(*r, (json{{"undone", "Typing"}}));
    EXPECT_FALSE(state().interaction.has_value());
    EXPECT_EQ(*state().document, before_typing);
    ASSERT_EQ(typing_tool->options_set.size(), 1u);
    EXPECT_EQ(typing_tool->options_set[0], (std::pair<std::string, json>{"endTyping", true}));
    // The Move step is still there; the typing step went to the redo stack.
    ASSERT_EQ(state().history.undo.size(), 1u);
    EXPECT_EQ(state().history.redo.back().label, "Typing");
}

TEST_F(UndoRedo, OtherGesturesAreCommittedWithoutTellingTheTool) {
    auto tool = std::make_unique<RecordingTool>();
    RecordingTool* recording = tool.get();
    s.tool = std::move(tool);
    move_step("Move", 2, 5);

    // A gesture that applied a command becomes its own step and is undone.
    ASSERT_TRUE(s.begin_interaction("Scale").has_value());
    ASSERT_TRUE(s.preview("document.setUnits", json{{"units", "in"}}).has_value());
    EXPECT_EQ(cmd::testing::run_unchecked(s, "edit.undo", json::object()).value(), (json{{"undone", "Scale"}}));
    EXPECT_TRUE(recording->options_set.empty());

    // A "Typing" gesture that applied nothing is dropped: the step before it is undone.
    ASSERT_TRUE(s.begin_interaction("Typing").has_value());
    EXPECT_EQ(cmd::testing::run_unchecked(s, "edit.undo", json::object()).value(), (json{{"undone", "Move"}}));
    EXPECT_TRUE(recording->options_set.empty());
}

// Opacity-mask editing: the mask of object 2 is edited on layer 9.
struct MaskEditing : UndoRedo {
    void start_mask_editing() {
        ASSERT_TRUE(s.edit_with("Edit Opacity Mask", [](Document& d, Selection&) -> EngineResult<void> {
                         TARNOLITE_TRY(d.insert(std::nullopt, d.layers.size(), layer(9, {})));
                         d.mask_edit = tarnolite_doc::MaskEdit{NodeId{2}, NodeId{9}};
                         return {};
                     }).has_value());
        state().isolated_group = NodeId{9};
        state().current_layer_id = NodeId{9};
        state().view_opacity_mask = true;
    }
};

TEST_F(MaskEditing, UndoBackIntoMaskEditingIsolatesItsGroup) {
    start_mask_editing();
    move_step("Paste", 3, 1);
    // Leave isolation by hand; undoing into mask editing brings it back.
    state().isolated_group.reset();
    state().current_layer_id = NodeId{1};
    run("edit.undo");
    EXPECT_EQ(state().isolated_group, NodeId{9});
    EXPECT_EQ(state().current_layer_id, NodeId{9});
    EXPECT_TRUE(state().view_opacity_mask);
}

TEST_F(MaskEditing, UndoPastTheStartEndsIsolation) {
    start_mask_editing();
    run("edit.undo");
    EXPECT_FALSE(state().document->mask_edit.has_value());
    EXPECT_EQ(state().isolated_group, std::nullopt);
    EXPECT_EQ(state().current_layer_id, NodeId{1});
    EXPECT_FALSE(state().view_opacity_mask);
    // Redo goes back into it.
    run("edit.redo");
    EXPECT_EQ(state().isolated_group, NodeId{9});
}

TEST_F(MaskEditing, IsolationOfAnotherGroupIsKept) {
    start_mask_editing();
    state().isolated_group = NodeId{1};
    state().current_layer_id = NodeId{1};
    run("edit.undo");
    EXPECT_EQ(state().isolated_group, NodeId{1});
    EXPECT_FALSE(state().view_opacity_mask);
}

TEST_F(MaskEditing, DefaultLayerWhenLeaving) {
    struct Case {
        std::vector<NodePtr> layers;
        std::optional<NodeId> current;
    };
    const std::vector<Case> cases = {
        // The topmost visible unlocked layer.
        {{share(layer(1, {share(rect(2, 0, 0, 10, 10))})), share(layer(5, {})), share(layer(6, {}, true, true))},
         NodeId{5}},
        // All hidden or locked: the topmost layer.
        {{share(layer(1, {share(rect(2, 0, 0, 10, 10))}, false)), share(layer(5, {}, true, true))}, NodeId{5}},
        // No layers at all (object 2 lives in the editing layer itself).
        {{}, std::nullopt},
    };
    for (const Case& c : cases) {
        Session session;
        Document doc = document_with(c.layers);
        session.add_document(std::move(doc), std::nullopt);
        DocState& st = *session.active_doc();
        ASSERT_TRUE(session.edit_with("Edit Opacity Mask", [](Document& d, Selection&) -> EngineResult<void> {
                               TARNOLITE_TRY(d.insert(std::nullopt, d.layers.size(), layer(9, {})));
                               d.mask_edit = tarnolite_doc::MaskEdit{NodeId{2}, NodeId{9}};
                               return {};
                           }).has_value());
        st.isolated_group = NodeId{9};
        st.current_layer_id = NodeId{9};
        ASSERT_TRUE(session.execute("edit.undo", json::object()).has_value());
        EXPECT_EQ(st.isolated_group, std::nullopt);
        EXPECT_EQ(st.current_layer_id, c.current);
    }
}

}  // namespace
}  // namespace tarnolite_engine
