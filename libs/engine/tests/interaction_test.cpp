// Pointer interactions: a gesture is exactly one undo step, or none.
#include <gtest/gtest.h>

#include "command_support.hpp"
#include "tarnolite/engine/checks.hpp"
#include "tarnolite/engine/command_override.hpp"

namespace tarnolite_engine {
namespace {

using namespace tarnolite_engine::testing;
using cmd::testing::CommandOverride;

struct InteractionFixture : ::testing::Test {
    Session s;
    CommandOverride move{"object.move", cmd::has_selection, move_selection};
    CommandOverride transform{"object.transform", cmd::has_selection, transform_matrix};

    InteractionFixture() { open_three_rects(s); }
    DocState& state() { return *s.active_doc(); }
    double left2() { return left_of(*state().document, 2); }
};

TEST_F(InteractionFixture, CommitWithoutPreviewRecordsNothing) {
    const auto revision = state().revision;
    ASSERT_TRUE(s.begin_interaction("Move"));
    ASSERT_TRUE(s.commit_interaction());
    EXPECT_TRUE(state().history.undo.empty());
    EXPECT_TRUE(s.journal.empty());
    EXPECT_EQ(state().revision, revision);
    EXPECT_FALSE(state().interaction);
}

TEST_F(InteractionFixture, PreviewsThatLeaveTheSnapshotInPlaceJournalButPushNoStep) {
    ASSERT_TRUE(s.begin_interaction("Move"));
    // A refused preview leaves the snapshot object current.
    ASSERT_FALSE(s.preview("object.transform", json::object()));
    ASSERT_EQ(state().document, state().interaction->snapshot);
    ASSERT_TRUE(s.commit_interaction());
    EXPECT_TRUE(state().history.undo.empty());
    ASSERT_EQ(s.journal.size(), 1u);
    EXPECT_EQ(s.journal[0].id, "object.transform");
}

TEST_F(InteractionFixture, TwoPreviewsBecomeOneStepWithTheFirstBeginsLabel) {
    const Document before = *state().document;
    ASSERT_TRUE(s.begin_interaction("Drag A"));
    ASSERT_TRUE(s.preview("object.move", json{{"dx", 5}}));
    ASSERT_TRUE(s.begin_interaction("Drag B"));
    ASSERT_TRUE(s.preview("object.move", json{{"dx", 12}}));
    EXPECT_TRUE(state().history.undo.empty()) << "no step while the gesture is open";
    ASSERT_TRUE(s.commit_interaction());

    EXPECT_EQ(left2(), 12.0) << "each preview starts again from the snapshot";
    ASSERT_EQ(state().history.undo.size(), 1u);
    EXPECT_EQ(state().history.undo[0].label, "Drag A");
    ASSERT_EQ(s.journal.size(), 1u);
    EXPECT_EQ(s.journal[0].params.get(), (json{{"dx", 12}}));

    state().selection.clear();
    ASSERT_TRUE(state().undo());
    EXPECT_EQ(*state().document, before);
    EXPECT_EQ(state().selection.ids, std::vector{NodeId{2}});
}

TEST_F(InteractionFixture, CancelPutsBackTheStartWithoutAStep) {
    state().current_layer_id = NodeId{1};
    state().highlighted_row_ids = {NodeId{3}};
    const DocPtr start = state().document;
    ASSERT_TRUE(s.begin_interaction("Move"));
    const auto revision = state().revision;
    ASSERT_TRUE(s.preview("object.move", json{{"dx", 5}}));
    state().selection.set(std::vector{NodeId{4}});
    state().current_layer_id.reset();
    state().isolated_group = NodeId{1};
    state().highlighted_row_ids.clear();
    ASSERT_TRUE(s.cancel_interaction());

    EXPECT_EQ(state().document, start);
    EXPECT_EQ(state().selection.ids, std::vector{NodeId{2}});
    EXPECT_EQ(state().current_layer_id, NodeId{1});
    EXPECT_FALSE(state().isolated_group);
    EXPECT_EQ(state().highlighted_row_ids, std::vector{NodeId{3}});
    EXPECT_EQ(state().revision, revision + 2) << "one for the preview, one for the cancel";
    EXPECT_TRUE(state().history.undo.empty());
    EXPECT_TRUE(s.journal.empty());
}

TEST_F(InteractionFixture, ATransformPreviewBecomesTransformAgain) {
    struct Case {
        json copy;
        TransformAgain::Kind kind;
    };
    for (const Case& c : {Case{true, TransformAgain::Kind::TransformWithCopy},
                          Case{"yes", TransformAgain::Kind::Transform}, Case{nullptr, TransformAgain::Kind::Transform}}) {
        SCOPED_TRACE(c.copy.dump());
        state().transform_again.value = json{{"stale", true}};
        json params{{"matrix", {1, 0, 0, 1, 10, 0}}};
        if (!c.copy.is_null()) params["copy"] = c.copy;
        ASSERT_TRUE(s.begin_interaction("Transform"));
        ASSERT_TRUE(s.preview("object.transform", params));
        ASSERT_TRUE(s.commit_interaction());
        EXPECT_EQ(state().transform_again.matrix, (std::array<double, 6>{1, 0, 0, 1, 10, 0}));
        EXPECT_EQ(state().transform_again.kind, c.kind);
        EXPECT_FALSE(state().transform_again.value);
    }
    // An unreadable matrix leaves the memory as it was; the step still counts.
    const auto steps = state().history.undo.size();
    ASSERT_TRUE(s.begin_interaction("Move"));
    ASSERT_TRUE(s.preview("object.move", json{{"dx", 1}}));
    ASSERT_TRUE(s.commit_interaction());
    EXPECT_EQ(state().transform_again.kind, TransformAgain::Kind::Transform);
    EXPECT_EQ(state().history.undo.size(), steps + 1);
}

TEST_F(InteractionFixture, APaintPickedDuringAGestureCountsOnlyWhenCommitted) {
    const auto red = tarnolite_color::Paint::solid(tarnolite_color::Color::rgb(1, 0, 0));
    const auto blue = tarnolite_color::Paint::solid(tarnolite_color::Color::rgb(0, 0, 1));
    ASSERT_TRUE(s.begin_interaction("Pick"));
    s.remember_paint(red);
    EXPECT_TRUE(s.paint_memory.recent_colors.empty());
    ASSERT_TRUE(s.cancel_interaction());
    EXPECT_TRUE(s.paint_memory.recent_colors.empty());

    ASSERT_TRUE(s.begin_interaction("Pick"));
    s.remember_paint(blue);
    ASSERT_TRUE(s.commit_interaction());
    EXPECT_EQ(s.paint_memory.recent_colors, std::vector{tarnolite_color::Color::rgb(0, 0, 1)});
    EXPECT_EQ(s.paint_memory.last_color, tarnolite_color::Color::rgb(0, 0, 1));
}

TEST(Interaction, WithoutADocumentEveryEndIsNoDocument) {
    Session s;
    for (auto r : {s.begin_interaction("x"), s.commit_interaction(), s.cancel_interaction()}) {
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().kind(), EngineError::Kind::NoDocument);
    }
    // Commit and cancel without an open gesture succeed silently.
    open_three_rects(s);
    EXPECT_TRUE(s.commit_interaction());
    EXPECT_TRUE(s.cancel_interaction());
}

}  // namespace
}  // namespace tarnolite_engine
