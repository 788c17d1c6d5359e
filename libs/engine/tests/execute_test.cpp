// The command mechanism, exercised with small handlers installed in place of
// catalogue records for the length of each test.
#include <gtest/gtest.h>

#include <new>

#include "engine_support.hpp"
#include "tarnolite/base/internal_error.hpp"
#include "tarnolite/base/try.hpp"
#include "tarnolite/engine/canvas.hpp"
#include "tarnolite/engine/catalogue.hpp"
#include "tarnolite/engine/checks.hpp"
#include "tarnolite/engine/command_override.hpp"
#include "tarnolite/engine/params.hpp"
#include "tarnolite/engine/session.hpp"
#include "tarnolite/engine/undo_group_scope.hpp"

namespace tarnolite_engine {
namespace {

using namespace tarnolite_engine::testing;
using cmd::testing::CommandOverride;
using tarnolite_doc::selection::Selection;

std::string_view label_of(std::string_view id) { return cmd::find_command(id)->label; }

EngineResult<void> transform_targets(Session& s, std::string_view id, const json& p, const tarnolite_geom::Affine& m) {
    const auto ids = TARNOLITE_TRY(cmd::targets(s, p));
    return s.edit_with(label_of(id), [&](Document& d, Selection&) -> EngineResult<void> {
        for (NodeId target : ids) {
            Node* n = d.node_mut(target);
            if (!n) return std::unexpected(EngineError::no_such_object(target));
            n->transform_scaled(m, {});
        }
        return {};
    });
}

// object.move {dx, ids?}: moves the targets, noting a value for the journal.
EngineResult<json> move_objects(Session& s, const json& p) {
    s.note_journal("noted", 7);
    TARNOLITE_TRY(transform_targets(s, "object.move", p, tarnolite_geom::Affine::translate({cmd::f64_or(p, "dx", 0), 0})));
    return json{{"moved", true}};
}

// object.transform {matrix, ids?}
EngineResult<json> transform_objects(Session& s, const json& p) {
    const auto m = cmd::matrix_param(p, "matrix");
    if (!m) return std::unexpected(cmd::bad("object.transform", "missing matrix"));
    TARNOLITE_TRY(transform_targets(s, "object.transform", p, tarnolite_geom::Affine::from_coeffs(*m)));
    return json::object();
}

// object.group: breaks an invariant halfway through its edit, or ("after":
// true) after its edit was committed.
EngineResult<json> group_and_fail(Session& s, const json& p) {
    if (p.value("after", false)) TARNOLITE_TRY(move_objects(s, json{{"dx", 3}}));
    if (p.value("out_of_memory", false)) throw std::bad_alloc();
    TARNOLITE_TRY(s.edit_with("Group", [](Document& d, Selection& sel) -> EngineResult<void> {
        move_right(d, 2, 100);
        sel.clear();
        TARNOLITE_CHECK(d.layers.empty());
        return {};
    }));
    return json::object();
}

// library.use {fail?: "internal"|"error"}: two moves as one user action.
EngineResult<json> use_item(Session& s, const json& p) {
    UndoGroupScope group(s);
    TARNOLITE_TRY(s.execute("object.move", json{{"dx", 1}}));
    TARNOLITE_TRY(s.execute("object.move", json{{"dx", 2}}));
    const std::string fail = p.value("fail", "");
    if (fail == "internal") TARNOLITE_CHECK(fail.empty());
    if (fail == "nested") TARNOLITE_TRY(s.execute("object.group", json::object()));
    if (fail == "error") {
        group.finish(true);
        return std::unexpected(EngineError::message_text("no room for the item"));
    }
    group.finish(false);
    return json::object();
}

// file.new {explode?}: opens a document, then may fail.
EngineResult<json> new_document(Session& s, const json& p) {
    s.add_document(three_rects(), std::nullopt);
    s.note_journal("created", 1700000000);
    TARNOLITE_CHECK(!p.contains("explode"));
    return json{{"index", *s.active_index}};
}

EngineResult<json> clear_objects(Session& s, const json& p) {
    const auto ids = TARNOLITE_TRY(cmd::targets(s, p));
    return json{{"cleared", ids.size()}};
}

struct ExecuteFixture : ::testing::Test {
    Session s;
    CommandOverride move{"object.move", cmd::has_selection, move_objects};
    CommandOverride transform{"object.transform", cmd::has_doc, transform_objects};
    CommandOverride group{"object.group", cmd::has_selection, group_and_fail};
    CommandOverride use{"library.use", cmd::has_doc, use_item};
    CommandOverride create{"file.new", cmd::always, new_document};
    CommandOverride clear{"edit.clear", cmd::has_selection_or_guides, clear_objects};

    ExecuteFixture() {
        s.add_document(three_rects(), std::nullopt);
        state().selection.set(std::vector{NodeId{2}});
    }
    DocState& state() { return *s.active_doc(); }
};

TEST_F(ExecuteFixture, UnknownIdsAreFoundByExactBytesOnly) {
    for (const char* id : {"file.new ", "File.new", "file", "", "object.move\n"}) {
        SCOPED_TRACE(id);
        auto r = s.execute(id, json::object());
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().kind(), EngineError::Kind::UnknownCommand);
        EXPECT_EQ(r.error().message(), fmt::format("unknown command `{}`", id));
    }
}

TEST_F(ExecuteFixture, RefusedChecksAnswerUnavailable) {
    state().selection.clear();
    auto r = s.execute("object.move", json{{"dx", 1}});
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().kind(), EngineError::Kind::Unavailable);
    EXPECT_EQ(r.error().message(), "command `object.move` is not available right now: nothing selected");

    Session empty;
    EXPECT_EQ(empty.execute("object.move", json::object()).error().message(),
              "command `object.move` is not available right now: no document open");

    // A command whose group is not part of the program yet.
    for (const cmd::CommandSpec& spec : cmd::command_specs()) {
        const auto report = spec.info(empty);
        if (report.disabled_reason != cmd::NOT_BUILT_YET) continue;
        EXPECT_EQ(empty.execute(spec.id, json::object()).error().message(),
                  fmt::format("command `{}` is not available right now: not built yet", spec.id));
        break;
    }
}

TEST_F(ExecuteFixture, AnActingCommandIsOneStepUnderItsLabelAndOneJournalEntry) {
    auto r = s.execute("object.move", json{{"dx", 5}});
    ASSERT_TRUE(r) << r.error().message();
    EXPECT_EQ(*r, (json{{"moved", true}}));
    EXPECT_EQ(left_of(*state().document, 2), 5.0);
    ASSERT_EQ(state().history.undo.size(), 1u);
    EXPECT_EQ(state().history.undo.back().label, "Move…");
    ASSERT_EQ(s.journal.size(), 1u);
    EXPECT_EQ(s.journal[0].id, "object.move");
    EXPECT_EQ(s.journal[0].params.get(), (json{{"dx", 5}, {"noted", 7}}));
    EXPECT_EQ(s.command_depth, 0u);
}

TEST_F(ExecuteFixture, OnlySuccessfulTopLevelActingCommandsAreJournaled) {
    ASSERT_TRUE(s.execute("help.links", json::object()));  // a query
    auto failed = s.execute("object.move", json{{"ids", "2"}});
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().message(), "`ids` must be an array of object ids, not \"2\"");
    EXPECT_TRUE(s.journal.empty());
    EXPECT_TRUE(state().history.undo.empty());

    // The nested moves record neither journal entries nor notes.
    ASSERT_TRUE(s.execute("library.use", json::object()));
    ASSERT_EQ(s.journal.size(), 1u);
    EXPECT_EQ(s.journal[0].id, "library.use");
    EXPECT_EQ(s.journal[0].params.get(), json::object());
    // The group made the two moves one step.
    ASSERT_EQ(state().history.undo.size(), 1u);
    EXPECT_EQ(left_of(*state().document, 2), 3.0);
}

TEST_F(ExecuteFixture, AnInternalFailurePutsTheDocumentBack) {
    const DocPtr before = state().document;
    const std::uint64_t revision = state().revision;
    auto r = s.execute("object.group", json::object());
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().kind(), EngineError::Kind::Internal);
    EXPECT_TRUE(r.error().message().starts_with("internal error in `object.group`: internal check failed: d.layers.empty()"));
    EXPECT_TRUE(r.error().message().ends_with("(the document was left as it was before; please report this bug)"));
    EXPECT_EQ(state().document, before);
    EXPECT_EQ(state().selection.ids, std::vector{NodeId{2}});
    EXPECT_EQ(state().revision, revision + 1);
    EXPECT_EQ(s.command_depth, 0u);
    EXPECT_TRUE(s.journal.empty());
    EXPECT_TRUE(state().history.undo.empty());

    // Also after an edit it had committed: the edit is gone, the revision
    // still only rises.
    r = s.execute("object.group", json{{"after", true}});
    ASSERT_FALSE(r);
    EXPECT_EQ(state().document, before);
    EXPECT_GT(state().revision, revision + 2);
    // The session goes on working.
    ASSERT_TRUE(s.execute("object.move", json{{"dx", 1}}));
}

// Exhausted memory is not a bug: the command answers it in words, the
// document is put back, and the session goes on.
TEST_F(ExecuteFixture, RunningOutOfMemoryIsAnsweredInWords) {
    const DocPtr before = state().document;
    const auto r = s.execute("object.group", json{{"after", true}, {"out_of_memory", true}});
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().message(), "not enough memory to run `object.group`");
    EXPECT_EQ(state().document, before);
    EXPECT_EQ(s.command_depth, 0u);
    EXPECT_TRUE(s.execute("object.move", json{{"dx", 1}}));
}

TEST_F(ExecuteFixture, AFailureDeepInsideIsCaughtAtTheTop) {
    const Document original = *state().document;
    auto r = s.execute("library.use", json{{"fail", "nested"}});
    ASSERT_FALSE(r);
    EXPECT_TRUE(r.error().message().starts_with("internal error in `library.use`: "));
    EXPECT_EQ(*state().document, original);
    EXPECT_EQ(s.command_depth, 0u);
}

TEST_F(ExecuteFixture, AGroupedCommandFailingHalfwayLeavesNoGroupOpen) {
    const Document original = *state().document;
    for (const char* fail : {"internal", "error"}) {
        for (std::size_t limit : {std::size_t{500}, std::size_t{0}}) {
            SCOPED_TRACE(fmt::format("{} with undo limit {}", fail, limit));
            state().history = History{};
            state().history.limit = limit;
            s.journal.clear();
            ASSERT_FALSE(s.execute("library.use", json{{"fail", fail}}));
            EXPECT_FALSE(state().undo_group);
            EXPECT_EQ(*state().document, original);
            EXPECT_TRUE(state().history.undo.empty());
            EXPECT_TRUE(s.journal.empty());

            // Later edits keep their own undo steps.
            ASSERT_TRUE(s.execute("object.move", json{{"dx", 1}}));
            ASSERT_TRUE(s.execute("object.move", json{{"dx", 1}}));
            EXPECT_EQ(state().history.undo.size(), std::min<std::size_t>(limit, 2));
            while (state().undo()) {
            }
            state().document = std::make_shared<const Document>(original);
        }
    }
}

TEST_F(ExecuteFixture, ADocumentOpenedBeforeTheFailureStaysOpen) {
    auto r = s.execute("file.new", json{{"explode", true}});
    ASSERT_FALSE(r);
    EXPECT_EQ(s.documents.size(), 2u);
    EXPECT_EQ(s.active_index, 0u);

    ASSERT_TRUE(s.execute("file.new", json::object()));
    EXPECT_EQ(s.active_index, 2u);
    ASSERT_EQ(s.journal.size(), 1u);
    EXPECT_EQ(s.journal[0].params.get(), (json{{"created", 1700000000}}));
}

TEST_F(ExecuteFixture, ClearingNamedObjectsNeedsOnlyADocument) {
    state().selection.clear();
    EXPECT_EQ(s.execute("edit.clear", json::object()).error().message(),
              "command `edit.clear` is not available right now: nothing selected");
    auto r = s.execute("edit.clear", json{{"ids", json::array()}});
    ASSERT_TRUE(r);
    EXPECT_EQ(*r, (json{{"cleared", 0}}));
    EXPECT_TRUE(s.execute("edit.clear", json{{"ids", nullptr}}));

    Session empty;
    EXPECT_EQ(empty.execute("edit.clear", json{{"ids", json::array({1})}}).error().message(),
              "command `edit.clear` is not available right now: no document open");
}

TEST_F(ExecuteFixture, TheCanvasCheckCoversObjectsNamedByIds) {
    state().selection.clear();
    const DocPtr before = state().document;
    auto r = s.execute("object.transform", json{{"ids", {2}}, {"matrix", {1e308, 0, 0, 1e308, 0, 0}}});
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().message(), CANVAS_MESSAGE);
    EXPECT_EQ(state().document, before);
    EXPECT_TRUE(s.journal.empty());
    EXPECT_TRUE(state().history.undo.empty());

    ASSERT_TRUE(s.execute("object.transform", json{{"ids", {3}}, {"matrix", {2, 0, 0, 2, 0, 0}}}));
    EXPECT_EQ(left_of(*state().document, 3), 40.0);
}

TEST_F(ExecuteFixture, PreviewsStartFromTheGestureSnapshot) {
    EXPECT_EQ(s.preview("object.move", json{{"dx", 5}}).error().message(), "no interaction in progress");

    Interaction gesture;
    gesture.label = "Move";
    gesture.snapshot = state().document;
    gesture.selection = state().selection;
    state().interaction = gesture;
    ASSERT_TRUE(s.preview("object.move", json{{"dx", 5}}));
    ASSERT_TRUE(s.preview("object.move", json{{"dx", 7}}));
    EXPECT_EQ(left_of(*state().document, 2), 7.0);
    ASSERT_TRUE(state().interaction->last_preview);
    EXPECT_EQ(state().interaction->last_preview->id, "object.move");
    EXPECT_EQ(state().interaction->last_preview->params.get(), (json{{"dx", 7}, {"noted", 7}}));
    EXPECT_TRUE(s.journal.empty());
    EXPECT_TRUE(state().history.undo.empty());

    Session empty;
    EXPECT_EQ(empty.preview("object.move", json::object()).error().kind(), EngineError::Kind::NoDocument);
}

}  // namespace
}  // namespace tarnolite_engine
