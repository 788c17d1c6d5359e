// The tool host with scripted tools: gestures become one undo step, actions
// are carried out in order, tools are swapped for a moment, guarded, and
// keep their options across switches.
#include <gtest/gtest.h>

#include "command_support.hpp"
#include "tarnolite/engine/checks.hpp"
#include "tarnolite/engine/command_override.hpp"
#include "tool_support.hpp"

namespace tarnolite_engine {
namespace {

using namespace tarnolite_engine::testing;
using cmd::testing::CommandOverride;
using tooling::UiRequest;
using tooling::UiRequests;

// A tool's press state, for checking that a tool object survived.
ScriptedTool& scripted(Session& s) { return dynamic_cast<ScriptedTool&>(*s.tool); }

struct ToolHostFixture : ::testing::Test {
    ScriptedTools tools;
    Session s;
    tooling::ToolView view;
    CommandOverride move{"object.move", cmd::has_selection, move_selection};
    CommandOverride group{"object.group", cmd::has_selection, refuse};

    ToolHostFixture() { open_three_rects(s); }
    DocState& state() { return *s.active_doc(); }
    Script& script(const char* id) { return tools.scripts[id]; }
};

TEST_F(ToolHostFixture, ADragGestureIsExactlyOneUndoStep) {
    script("selection").pointer = [](const ToolContext& ctx, const PointerEvent& e) -> Actions {
        const double dx = e.x - 100.0;
        switch (e.kind) {
            case PointerKind::Down: return {Action::begin("Drag Move"), Action::preview("object.move", {{"dx", dx}})};
            case PointerKind::Drag:
                EXPECT_TRUE(ctx.state.interaction_open);
                return {Action::preview("object.move", {{"dx", dx}})};
            case PointerKind::Up: return {Action::commit()};
            default: return {};
        }
    };
    const Document start = *state().document;
    for (const PointerEvent& e : {press(100, 0), event_at(PointerKind::Drag, 104, 0), event_at(PointerKind::Drag, 130, 0),
                                  event_at(PointerKind::Up, 130, 0)}) {
        auto r = s.pointer(e, view);
        ASSERT_TRUE(r) << r.error().message();
        EXPECT_TRUE(r->empty());
    }
    ASSERT_EQ(state().history.undo.size(), 1u);
    EXPECT_EQ(state().history.undo[0].label, "Drag Move");
    EXPECT_EQ(left_of(*state().document, 2), 30.0);
    ASSERT_EQ(s.journal.size(), 1u);

    // The same as running the last preview once on the document at the press.
    Session once;
    open_three_rects(once);
    once.active_doc()->document = std::make_shared<const Document>(start);
    ASSERT_TRUE(once.execute("object.move", json{{"dx", 30}}));
    EXPECT_EQ(*once.active_doc()->document, *state().document);

    ASSERT_TRUE(state().undo());
    EXPECT_EQ(*state().document, start);
}

TEST_F(ToolHostFixture, CancelLeavesNoStep) {
    script("selection").pointer = [](const ToolContext&, const PointerEvent& e) -> Actions {
        if (e.kind == PointerKind::Down) return {Action::begin("Drag"), Action::preview("object.move", {{"dx", 9}})};
        if (e.kind == PointerKind::Up) return {Action::cancel()};
        return {};
    };
    const DocPtr start = state().document;
    ASSERT_TRUE(s.pointer(press(0, 0), view));
    EXPECT_NE(state().document, start);
    ASSERT_TRUE(s.pointer(event_at(PointerKind::Up, 0, 0), view));
    EXPECT_EQ(state().document, start);
    EXPECT_TRUE(state().history.undo.empty());
    EXPECT_TRUE(s.journal.empty());
}

TEST_F(ToolHostFixture, PreviewWarningsBecomeStatusRequestsOnce) {
    auto with_warnings = [&](std::vector<const char*> texts) {
        Actions actions{Action::begin("W")};
        for (const char* t : texts) actions.push_back(Action::preview("object.move", {{"dx", 1}, {"warning", t}}));
        actions.push_back(Action::cancel());
        return s.apply_actions(actions);
    };
    auto same = with_warnings({"too far", "too far"});
    ASSERT_TRUE(same);
    EXPECT_EQ(*same, (UiRequests{UiRequest{UiRequest::Status{"too far"}}}));
    auto different = with_warnings({"a", "b", "a"});
    ASSERT_TRUE(different);
    EXPECT_EQ(*different, (UiRequests{UiRequest{UiRequest::Status{"a"}}, UiRequest{UiRequest::Status{"b"}}}));
}

TEST_F(ToolHostFixture, AFailingStepStopsTheListAndDropsItsRequests) {
    auto r = s.apply_actions({Action::dialog("options", {{"a", 1}}), Action::execute("object.group", json::object()),
                              Action::select_tool("pen")});
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().message(), "refused");

    // A failing preview is only logged; the list goes on.
    auto ok = s.apply_actions({Action::begin("x"), Action::preview("object.group", json::object()),
                               Action::dialog("d", json::object()), Action::select_tool("pen"), Action::cancel()});
    ASSERT_TRUE(ok);
    EXPECT_EQ(*ok, (UiRequests{UiRequest{UiRequest::Dialog{"d", json::object()}}, UiRequest{UiRequest::SelectTool{"pen"}}}));
    EXPECT_EQ(s.tool_id(), "selection") << "SelectTool is only a request";

    Session empty;
    for (const Action& a : {Action::begin("x"), Action::commit(), Action::cancel()}) {
        auto e = empty.apply_actions({a});
        ASSERT_FALSE(e);
        EXPECT_EQ(e.error().kind(), EngineError::Kind::NoDocument);
    }
    EXPECT_FALSE(s.applying_actions);
}

TEST_F(ToolHostFixture, NotifyReachesTheCurrentToolWithAFreshContext) {
    ASSERT_TRUE(s.apply_actions({Action::execute("object.move", {{"dx", 3}}), Action::notify("created")}));
    EXPECT_EQ(script("selection").log, (std::vector<std::string>{"notify created #1"}));
}

TEST_F(ToolHostFixture, CmdPressSwapsInASelectionToolUntilTheRelease) {
    ASSERT_TRUE(s.switch_tool("pen", view));
    scripted(s).gesture = 7;
    const int pen_instance = scripted(s).instance();

    ASSERT_TRUE(s.pointer(press(1, 1, true), view));
    EXPECT_EQ(s.tool_id(), "directSelection");
    ASSERT_TRUE(s.pointer(event_at(PointerKind::Drag, 2, 2), view));
    ASSERT_TRUE(s.pointer(event_at(PointerKind::Up, 2, 2), view));
    EXPECT_EQ(script("directSelection").log,
              (std::vector<std::string>{"pointer down #1", "pointer drag #1", "pointer up #1", "deactivate #1"}));
    EXPECT_TRUE(script("pen").log.empty() || script("pen").log.back().rfind("pointer", 0) != 0);
    EXPECT_EQ(s.tool_id(), "pen");
    EXPECT_EQ(scripted(s).instance(), pen_instance);
    EXPECT_EQ(scripted(s).gesture, 7);
}

TEST_F(ToolHostFixture, TheLastSelectionToolIsTheTemporaryOne) {
    ASSERT_TRUE(s.switch_tool("groupSelection", view));
    ASSERT_TRUE(s.switch_tool("star", view));
    ASSERT_TRUE(s.pointer(press(1, 1, true), view));
    EXPECT_EQ(s.tool_id(), "groupSelection");
    ASSERT_TRUE(s.pointer(event_at(PointerKind::Up, 1, 1), view));
    EXPECT_EQ(s.tool_id(), "star");

    // The hand tool keeps Cmd.
    ASSERT_TRUE(s.switch_tool("hand", view));
    ASSERT_TRUE(s.pointer(press(1, 1, true), view));
    EXPECT_EQ(s.tool_id(), "hand");
    EXPECT_EQ(script("hand").log.back(), "pointer down cmd #1");
}

TEST_F(ToolHostFixture, AFailingToolIsReplacedAndItsGestureCancelled) {
    ASSERT_TRUE(s.switch_tool("pen", view));
    int presses = 0;
    script("pen").pointer = [&](const ToolContext&, const PointerEvent& e) -> Actions {
        if (e.kind != PointerKind::Down) return {};
        if (++presses == 2) throw std::runtime_error("bad anchor");
        return {Action::begin("Pen"), Action::preview("object.move", {{"dx", 4}})};
    };
    const DocPtr start = state().document;
    ASSERT_TRUE(s.pointer(press(0, 0), view));
    ASSERT_TRUE(state().interaction);
    auto r = s.pointer(press(0, 0), view);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().kind(), EngineError::Kind::Internal);
    EXPECT_EQ(r.error().command_id(), "tool `pen`");
    EXPECT_EQ(r.error().detail(), "bad anchor");
    EXPECT_EQ(s.tool_id(), "pen");
    EXPECT_EQ(scripted(s).instance(), 2);
    EXPECT_FALSE(state().interaction);
    EXPECT_EQ(state().document, start);
    EXPECT_FALSE(s.pending_tool_error);
}

TEST_F(ToolHostFixture, TicksReachOnlyToolsThatWantThem) {
    s.pending_tool_error = EngineError::message_text("later");
    auto r = s.tool_tick(0.5, view);
    ASSERT_TRUE(r);
    EXPECT_TRUE(script("selection").log.empty());
    EXPECT_TRUE(s.pending_tool_error) << "kept for the next event";

    script("selection").wants_ticks = true;
    auto pending = s.tool_tick(0.5, view);
    ASSERT_FALSE(pending);
    EXPECT_EQ(pending.error().message(), "later");
    ASSERT_TRUE(s.tool_tick(0.5, view));
    EXPECT_EQ(script("selection").log.back(), "tick 0.500000 #1");
}

TEST_F(ToolHostFixture, ATextEditingToolFollowsTopLevelCommandsOnly) {
    script("selection").wants_text = true;
    ASSERT_TRUE(s.execute("object.move", json{{"dx", 1}}));
    EXPECT_EQ(script("selection").log, (std::vector<std::string>{"after_command #1"}));
    ASSERT_TRUE(s.apply_actions({Action::execute("object.move", {{"dx", 1}})}));
    EXPECT_EQ(script("selection").log.size(), 1u) << "commands run by actions do not trigger it";
}

TEST_F(ToolHostFixture, KeysGoToTheTool) {
    script("selection").key = [](const ToolContext&, tarnolite_tools::Key) -> Actions {
        return {Action::execute("object.move", {{"dx", 2}})};
    };
    script("selection").claims = [](tarnolite_tools::Key k) { return k.code == tarnolite_tools::KeyCode::Escape; };
    EXPECT_TRUE(s.tool_claims_key({tarnolite_tools::KeyCode::Escape, 0}, view));
    EXPECT_FALSE(s.tool_claims_key(tarnolite_tools::Key::digit_key(2), view)) << "the grid is hidden";
    ASSERT_TRUE(s.tool_key(tarnolite_tools::Key::digit_key(2), {}, view));
    EXPECT_EQ(left_of(*state().document, 2), 2.0);

    Session empty;
    EXPECT_FALSE(empty.tool_claims_key({tarnolite_tools::KeyCode::Escape, 0}, view));
}

TEST_F(ToolHostFixture, SelectingTheCurrentToolKeepsItsState) {
    ASSERT_TRUE(s.switch_tool("pen", view));
    scripted(s).gesture = 3;
    ASSERT_TRUE(s.select_tool("pen", view));
    EXPECT_EQ(scripted(s).gesture, 3);
    EXPECT_EQ(script("pen").log, std::vector<std::string>{});
    ASSERT_TRUE(s.select_tool("star", view));
    EXPECT_EQ(script("pen").log, (std::vector<std::string>{"deactivate #1"}));
}

TEST_F(ToolHostFixture, AFailedDeactivationStopsTheSwitch) {
    script("selection").deactivate = [](const ToolContext&) -> Actions {
        return {Action::execute("object.group", json::object())};
    };
    auto r = s.switch_tool("pen", view);
    ASSERT_FALSE(r);
    EXPECT_EQ(s.tool_id(), "selection");
}

TEST_F(ToolHostFixture, KeptOptionsFollowTheirFamily) {
    ASSERT_TRUE(s.switch_tool("twirl", view));
    s.set_tool_option("width", 80);
    s.set_tool_option("detail", 5);
    s.set_tool_option("unkept", true);
    ASSERT_TRUE(s.switch_tool("warp", view));
    EXPECT_EQ(s.tool->options(), (json{{"width", 80}})) << "width is shared, detail is twirl's own";
    EXPECT_EQ(s.prefs.tool_settings.at("liquify").get(), (json{{"width", 80}}));
    EXPECT_EQ(s.prefs.tool_settings.at("twirl").get(), (json{{"detail", 5}}));
    ASSERT_TRUE(s.switch_tool("twirl", view));
    EXPECT_EQ(s.tool->options(), (json{{"detail", 5}, {"width", 80}})) << "the unkept option is forgotten";

    // Changing another liquify tool's shared option reaches the current one.
    EXPECT_EQ(s.set_tool_options("warp", json{{"width", 20}}), (json{{"width", 20}}));
    EXPECT_EQ(s.tool->options().at("width"), 20);
    EXPECT_EQ(s.tool_options_of("warp"), (json{{"width", 20}}));
}

TEST_F(ToolHostFixture, TheToolOptionHostCommand) {
    ASSERT_TRUE(s.switch_tool("pen", view));
    s.set_tool_option("rubber", true);
    EXPECT_EQ(s.set_tool_option_cmd(json::object()), (json{{"rubber", true}}));

    EXPECT_EQ(s.set_tool_option_cmd(json{{"tool", "star"}, {"key", "points"}, {"value", 7}}), (json{{"points", 7}}));
    EXPECT_EQ(s.tool_id(), "pen");
    ASSERT_TRUE(s.select_tool("star", view));
    EXPECT_EQ(s.tool->options(), (json{{"points", 7}}));

    const auto unknown = s.set_tool_option_cmd(json{{"tool", "Star"}, {"key", "points"}, {"value", 1}});
    ASSERT_FALSE(unknown);
    EXPECT_EQ(unknown.error(), "unknown tool `Star`");
    EXPECT_EQ(s.tool->options(), (json{{"points", 7}}));

    ASSERT_TRUE(s.select_tool("polygon", view));
    EXPECT_EQ(s.set_tool_option_cmd(json{{"values", {{"sides", 5}}}, {"key", "sides"}, {"value", 8}}),
              (json{{"sides", 8}}));
    // A key without a value sets null; a tool that is not a text is ignored.
    EXPECT_EQ(s.set_tool_option_cmd(json{{"tool", 3}, {"key", "x"}}), (json{{"sides", 8}, {"x", nullptr}}));
}

TEST_F(ToolHostFixture, ADocumentSwitchGivesAFreshToolWithItsKeptOptions) {
    script("star").pointer = [](const ToolContext&, const PointerEvent& e) -> Actions {
        if (e.kind == PointerKind::Down) return {Action::begin("Star"), Action::preview("object.move", {{"dx", 1}})};
        return {};
    };
    ASSERT_TRUE(s.switch_tool("star", view));
    s.set_tool_option("points", 9);
    s.set_tool_option("unkept", 1);
    ASSERT_TRUE(s.pointer(press(0, 0), view));
    ASSERT_TRUE(state().interaction);
    const DocPtr start = state().interaction->snapshot;

    s.add_document(three_rects(), std::nullopt);
    EXPECT_EQ(s.tool_id(), "star");
    EXPECT_EQ(scripted(s).instance(), 2);
    EXPECT_EQ(s.tool->options(), (json{{"points", 9}}));
    EXPECT_FALSE(s.documents[0].interaction) << "the gesture was cancelled";
    EXPECT_EQ(s.documents[0].document, start);
}

}  // namespace
}  // namespace tarnolite_engine
