#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine_support.hpp"
#include "tarnolite/engine/canvas.hpp"
#include "tarnolite/engine/session.hpp"
#include "tarnolite/engine/undo_group_scope.hpp"

namespace tarnolite_engine {
namespace {

using namespace tarnolite_engine::testing;
using tarnolite_doc::selection::Selection;

// A session with three_rects() open and rectangle 2 selected.
struct EditFixture : ::testing::Test {
    Session s;
    EditFixture() {
        s.add_document(three_rects(), std::nullopt);
        state().selection.set(std::vector{NodeId{2}});
    }
    DocState& state() { return *s.active_doc(); }
    EngineResult<void> move(std::uint64_t id, double dx, std::string_view label = "Move") {
        return s.edit_with(label, [=](Document& d, Selection&) -> EngineResult<void> {
            move_right(d, id, dx);
            return {};
        });
    }
};

// Everything the transaction promises to leave as it was after a failure.
struct Observed {
    DocPtr document;
    Selection selection;
    std::uint64_t revision;
    std::size_t undo;
    std::size_t redo;
    static Observed of(const DocState& d) {
        return {d.document, d.selection, d.revision, d.history.undo.size(), d.history.redo.size()};
    }
    bool operator==(const Observed&) const = default;
};

TEST_F(EditFixture, OneEditIsOneLabelledStep) {
    const DocPtr before = state().document;
    auto result = s.edit(std::string_view("Move…"), [](Document& d, Selection& sel) -> EngineResult<int> {
        move_right(d, 2, 5);
        sel.add(NodeId{3});
        return 42;
    });
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, 42);
    EXPECT_NE(state().document, before);
    EXPECT_EQ(left_of(*state().document, 2), 5.0);
    EXPECT_EQ(left_of(*before, 2), 0.0);  // the step's document is untouched
    EXPECT_TRUE(state().modified());
    EXPECT_EQ(state().revision, 2u);
    EXPECT_EQ(state().selection.ids, (std::vector{NodeId{2}, NodeId{3}}));
    ASSERT_EQ(state().history.undo.size(), 1u);
    const HistoryEntry& step = state().history.undo.back();
    EXPECT_EQ(step.label, "Move…");
    EXPECT_EQ(step.document, before);
    EXPECT_EQ(step.selection.ids, std::vector{NodeId{2}});
    // Nodes the edit did not touch stay shared with the step.
    EXPECT_EQ(state().document->node_arc(NodeId{4})->get(), before->node_arc(NodeId{4})->get());
}

TEST_F(EditFixture, AnEditThatChangesNothingIsStillAStep) {
    ASSERT_TRUE(s.edit_with("Nothing", [](Document&, Selection&) -> EngineResult<void> { return {}; }));
    EXPECT_EQ(state().history.undo.size(), 1u);
    EXPECT_EQ(state().revision, 2u);
}

TEST_F(EditFixture, FailuresPutEverythingBack) {
    struct Case {
        const char* name;
        Session::EditFn edit;
        std::string message;
    };
    auto changes_then = [](EngineError error) {
        return [error](Document& d, Selection& sel) -> EngineResult<void> {
            move_right(d, 2, 7);
            sel.set(std::vector{NodeId{4}});
            return std::unexpected(error);
        };
    };
    const Case cases[] = {
        {"the edit's own error", changes_then(EngineError::message_text("no way")), "no way"},
        {"a selected object beyond the canvas",
         [](Document& d, Selection&) -> EngineResult<void> {
             move_right(d, 2, 5'000'000);
             return {};
         },
         std::string(CANVAS_MESSAGE)},
        {"a guide that is not a number",
         [](Document& d, Selection&) -> EngineResult<void> {
             d.guides.push_back({true, std::nan(""), std::nullopt});
             return {};
         },
         std::string(CANVAS_MESSAGE)},
        {"an artboard beyond the canvas",
         [](Document& d, Selection&) -> EngineResult<void> {
             d.artboards[0].rect.x1 = 4'000'000.5;
             return {};
         },
         std::string(CANVAS_MESSAGE)},
        // The canvas check covers what the command changed, selected or not.
        {"an unselected object moved beyond the canvas",
         [](Document& d, Selection& sel) -> EngineResult<void> {
             sel.clear();
             move_right(d, 4, 5'000'000);
             return {};
         },
         std::string(CANVAS_MESSAGE)},
        {"a new object beyond the canvas",
         [](Document& d, Selection&) -> EngineResult<void> {
             if (auto id = d.insert(NodeId{1}, 0, rect(50, -9e6, 0, -8e6, 1)); !id) return std::unexpected(id.error());
             return {};
         },
         std::string(CANVAS_MESSAGE)},
        {"an object inside a new group beyond the canvas",
         [](Document& d, Selection&) -> EngineResult<void> {
             auto inserted = d.insert(NodeId{1}, 3, group(60, {share(rect(61, 0, 0, 1, std::numeric_limits<double>::infinity()))}));
             if (!inserted) return std::unexpected(inserted.error());
             return {};
         },
         std::string(CANVAS_MESSAGE)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Observed before = Observed::of(state());
        auto r = s.edit_with("Edit", c.edit);
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().kind(), EngineError::Kind::Message);
        EXPECT_EQ(r.error().message(), c.message);
        EXPECT_EQ(Observed::of(state()), before);
    }
}

TEST_F(EditFixture, CanvasEdgesAndContentThatWasAlreadyThere) {
    // Exactly at the limit passes.
    ASSERT_TRUE(s.edit_with("Artboard", [](Document& d, Selection&) -> EngineResult<void> {
        d.artboards[0].rect.x1 = 4'000'000.0;
        return {};
    }));
    // An object that was already out of range, neither selected nor changed,
    // does not block edits of other objects.
    Document far = three_rects();
    move_right(far, 4, 9'000'000);
    s.add_document(std::move(far), std::nullopt);
    EXPECT_TRUE(move(3, 1));
    EXPECT_FALSE(move(4, 1));
}

TEST_F(EditFixture, DeletedObjectsLeaveTheSelectionButNotTheStep) {
    state().selection.set(std::vector{NodeId{2}, NodeId{3}});
    ASSERT_TRUE(s.edit_with("Clear", [](Document& d, Selection&) -> EngineResult<void> {
        if (auto r = d.remove(NodeId{2}); !r) return std::unexpected(r.error());
        return {};
    }));
    EXPECT_EQ(state().selection.ids, std::vector{NodeId{3}});
    EXPECT_EQ(state().history.undo.back().selection.ids, (std::vector{NodeId{2}, NodeId{3}}));
}

TEST_F(EditFixture, TheUndoLimitDropsTheOldestSteps) {
    state().history.limit = 3;
    for (int i = 1; i <= 4; ++i) ASSERT_TRUE(move(2, 1, "Move " + std::to_string(i)));
    ASSERT_EQ(state().history.undo.size(), 3u);
    EXPECT_EQ(state().history.undo.front().label, "Move 2");
    EXPECT_TRUE(state().history.redo.empty());

    state().history.limit = 0;
    ASSERT_TRUE(move(2, 1));
    EXPECT_TRUE(state().history.undo.empty());
}

TEST_F(EditFixture, UndoAndRedoRestoreDocumentsExactly) {
    const Document original = *state().document;
    ASSERT_TRUE(move(2, 5, "Move"));
    const Document moved = *state().document;
    ASSERT_TRUE(s.edit_with("Delete", [](Document& d, Selection&) -> EngineResult<void> {
        if (auto r = d.remove(NodeId{2}); !r) return std::unexpected(r.error());
        return {};
    }));
    const Document deleted = *state().document;
    EXPECT_TRUE(state().selection.ids.empty());

    EXPECT_EQ(state().undo(), "Delete");
    EXPECT_EQ(*state().document, moved);
    EXPECT_EQ(state().selection.ids, std::vector{NodeId{2}});
    EXPECT_EQ(state().undo(), "Move");
    EXPECT_EQ(*state().document, original);
    EXPECT_FALSE(*state().document == moved);
    EXPECT_EQ(state().undo().error().message(), "nothing to undo");

    EXPECT_EQ(state().redo(), "Move");
    EXPECT_EQ(*state().document, moved);
    EXPECT_EQ(state().redo(), "Delete");
    EXPECT_EQ(*state().document, deleted);
    EXPECT_EQ(state().redo().error().message(), "nothing to redo");
    EXPECT_EQ(state().revision, 7u);

    // A new step after an undo clears the redo steps.
    ASSERT_TRUE(state().undo());
    ASSERT_TRUE(move(3, 1));
    EXPECT_TRUE(state().history.redo.empty());
}

TEST_F(EditFixture, AnOpenInteractionTakesNoStep) {
    state().interaction = Interaction{};
    ASSERT_TRUE(move(2, 1));
    EXPECT_EQ(state().revision, 2u);
    EXPECT_TRUE(state().history.undo.empty());
}

TEST_F(EditFixture, AnUndoGroupIsOneStep) {
    s.journal.push_back({"select.all", json::object()});
    {
        UndoGroupScope group(s);
        ASSERT_TRUE(group.owns_group());
        UndoGroupScope nested(s);  // a group is open already
        EXPECT_FALSE(nested.owns_group());
        ASSERT_TRUE(move(2, 1, "Place"));
        ASSERT_TRUE(move(3, 1, "Move"));
        ASSERT_TRUE(move(4, 1, "Move"));
        group.finish(false);
    }
    EXPECT_FALSE(state().undo_group);
    ASSERT_EQ(state().history.undo.size(), 1u);
    EXPECT_EQ(state().history.undo.back().label, "Place");
    ASSERT_TRUE(state().undo());
    EXPECT_EQ(left_of(*state().document, 4), 40.0);
    EXPECT_EQ(left_of(*state().document, 2), 0.0);
}

TEST_F(EditFixture, RollingBackAGroupRestoresTheStartAndTheJournal) {
    for (std::size_t limit : {std::size_t{500}, std::size_t{0}}) {
        SCOPED_TRACE(limit);
        state().history = History{};
        state().history.limit = limit;
        s.journal = {{"select.all", json::object()}};
        const Document original = *state().document;
        const std::uint64_t revision = state().revision;
        {
            UndoGroupScope group(s);
            ASSERT_TRUE(move(2, 1, "Place"));
            s.journal.push_back({"object.move", json::object()});
            state().selection.set(std::vector{NodeId{4}});
            ASSERT_TRUE(move(3, 1));
            group.finish(true);
        }
        EXPECT_EQ(*state().document, original);
        EXPECT_EQ(state().selection.ids, std::vector{NodeId{2}});
        EXPECT_TRUE(state().history.undo.empty());
        EXPECT_EQ(s.journal.size(), 1u);
        EXPECT_EQ(state().revision, revision + 3);
        // Later edits keep their own steps.
        ASSERT_TRUE(move(2, 1, "After"));
        ASSERT_TRUE(move(2, 1, "After again"));
        EXPECT_EQ(state().history.undo.size(), std::min<std::size_t>(limit, 2));
    }
}

TEST_F(EditFixture, AGroupLeftByAnExceptionIsRolledBack) {
    const Document original = *state().document;
    try {
        UndoGroupScope group(s);
        ASSERT_TRUE(move(2, 1, "Place"));
        throw std::runtime_error("halfway");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(state().undo_group);
    EXPECT_EQ(*state().document, original);
    ASSERT_TRUE(move(3, 1, "One"));
    ASSERT_TRUE(move(3, 1, "Two"));
    EXPECT_EQ(state().history.undo.size(), 2u);
}

TEST_F(EditFixture, NoDocumentNoEdit) {
    Session empty;
    bool ran = false;
    auto r = empty.edit_with("Move", [&](Document&, Selection&) -> EngineResult<void> {
        ran = true;
        return {};
    });
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().kind(), EngineError::Kind::NoDocument);
    EXPECT_FALSE(ran);
    EXPECT_EQ(empty.set_document_units(tarnolite_doc::Unit::Inches).error().kind(), EngineError::Kind::NoDocument);
}

TEST_F(EditFixture, DocumentUnitsChangeAsOneStep) {
    ASSERT_TRUE(s.set_document_units(tarnolite_doc::Unit::Points));  // already so
    EXPECT_TRUE(state().history.undo.empty());
    EXPECT_EQ(state().revision, 1u);

    ASSERT_TRUE(s.set_document_units(tarnolite_doc::Unit::Millimeters));
    EXPECT_EQ(state().document->units, tarnolite_doc::Unit::Millimeters);
    ASSERT_EQ(state().history.undo.size(), 1u);
    EXPECT_EQ(state().history.undo.back().label, "Document Setup");
    EXPECT_EQ(state().revision, 2u);

    state().interaction = Interaction{};
    ASSERT_TRUE(s.set_document_units(tarnolite_doc::Unit::Inches));
    EXPECT_EQ(state().history.undo.size(), 1u);
}

TEST(Canvas, DocSaneLooksAtArtboardsGuidesAndTheSelection) {
    DocState state(three_rects(), std::nullopt);
    EXPECT_TRUE(doc_sane(*state.document, state));
    Document far = *state.document;
    move_right(far, 3, 4'000'100);
    EXPECT_TRUE(doc_sane(far, state));  // not selected
    state.selection.set(std::vector{NodeId{3}, NodeId{99}});
    EXPECT_FALSE(doc_sane(far, state));
    EXPECT_FALSE(changes_sane(*state.document, far));
    EXPECT_TRUE(changes_sane(far, far));
}

}  // namespace
}  // namespace tarnolite_engine
