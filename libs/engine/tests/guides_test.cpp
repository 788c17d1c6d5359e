// Ruler guides and guide paths through the session: the commands' answers,
// their refusals word for word, their undo labels and the guide selection.
#include <gtest/gtest.h>

#include "engine_support.hpp"
#include "tarnolite/engine/session.hpp"

namespace tarnolite_engine {
namespace {

using namespace tarnolite_engine::testing;
using tarnolite_doc::Guide;

Guide ruler(bool vertical, double pos) { return Guide{vertical, pos, std::nullopt}; }

Node guide_path(Node n, bool guide = true, bool clipping = false) {
    auto* path = n.kind.get_if<NodeKind::Path>();
    path->guide = guide;
    path->clipping = clipping;
    return n;
}

struct Guides : ::testing::Test {
    Session s;
    void SetUp() override { s.add_document(three_rects(), std::nullopt); }
    DocState& state() { return *s.active_doc(); }
    const Document& doc() { return *state().document; }
    json run(std::string_view id, const json& params = json::object()) {
        auto r = s.execute(id, params);
        EXPECT_TRUE(r.has_value()) << id << ": " << (r ? "" : r.error().message());
        return r ? *r : json();
    }
    std::string failure(std::string_view id, const json& params = json::object()) {
        auto r = s.execute(id, params);
        return r ? "(succeeded)" : r.error().message();
    }
    void set_guides(std::vector<Guide> guides, std::vector<std::size_t> selected = {}) {
        auto copy = *state().document;
        copy.guides = std::move(guides);
        state().document = std::make_shared<const Document>(std::move(copy));
        state().selection.set_guides(selected);
    }
    std::string last_label() { return state().history.undo.back().label; }
};

TEST_F(Guides, AddListUndoRedo) {
    EXPECT_EQ(run("guide.add", json{{"pos", 100}}), (json{{"index", 0}}));
    EXPECT_EQ(last_label(), "New Guide");
    EXPECT_EQ(run("guide.add", json{{"pos", 5.5}, {"vertical", true}, {"artboard", 0}}), (json{{"index", 1}}));
    EXPECT_EQ(run("guide.add", json{{"pos", 1}, {"artboard", nullptr}}), (json{{"index", 2}}));
    EXPECT_EQ(run("guide.list"), json::parse(R"([
        {"index":0,"pos":100.0,"selected":false,"vertical":false},
        {"artboard":0,"index":1,"pos":5.5,"selected":false,"vertical":true},
        {"index":2,"pos":1.0,"selected":false,"vertical":false}])"));
    run("edit.undo");
    EXPECT_EQ(doc().guides.size(), 2u);
    run("edit.redo");
    EXPECT_EQ(doc().guides.size(), 3u);
}

TEST_F(Guides, Refusals) {
    set_guides({Guide{}});
    struct Case {
        const char* id;
        json params;
        std::string message;
    };
    const Case table[] = {
        {"guide.add", json{{"pos", "100"}}, "invalid parameters for `guide.add`: missing number `pos`"},
        {"guide.add", json{{"pos", 1}, {"artboard", 5}}, "no such artboard"},
        {"guide.add", json{{"pos", 1}, {"artboard", -1}}, "no such artboard"},
        {"guide.add", json{{"pos", 1e300}}, "result would exceed the canvas (coordinates out of range)"},
        {"guide.remove", json{{"index", 2.0}}, "invalid parameters for `guide.remove`: an index must be a whole number"},
        {"guide.remove", json{{"index", 1}}, "invalid parameters for `guide.remove`: no guide 1"},
        {"guide.remove", json::object(), "invalid parameters for `guide.remove`: no guide selected"},
        {"guide.move", json{{"index", 0}}, "invalid parameters for `guide.move`: missing number `pos`"},
        {"guide.move", json{{"dx", 3}}, "invalid parameters for `guide.move`: no guide selected (or give an index)"},
        {"view.guides.release", json::object(), "Release Guides: no guides"},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(failure(c.id, c.params), c.message);
    }
    EXPECT_TRUE(state().history.undo.empty());
    s.guides_locked = true;
    EXPECT_EQ(failure("guide.move", json{{"index", 0}, {"pos", 1}}),
              "command `guide.move` is not available right now: guides are locked");
    EXPECT_EQ(run("guide.list").size(), 1u);
}

TEST_F(Guides, RemoveRenumbersTheSelection) {
    set_guides({ruler(false, 0), ruler(false, 1), ruler(false, 2), ruler(false, 3)}, {1, 3});
    EXPECT_EQ(run("guide.remove", json{{"index", 0}}), (json{{"count", 1}}));
    EXPECT_EQ(last_label(), "Delete Guide");
    EXPECT_EQ(doc().guides.size(), 3u);
    EXPECT_EQ(state().selection.guides, (std::vector<std::size_t>{0, 2}));
    EXPECT_EQ(run("guide.remove"), (json{{"count", 2}}));
    EXPECT_EQ(last_label(), "Delete Guides");
    EXPECT_EQ(std::as_const(doc().guides)[0].pos, 2.0);
    EXPECT_TRUE(state().selection.guides.empty());
}

TEST_F(Guides, MoveAndCopy) {
    set_guides({ruler(true, 10), ruler(false, 20), ruler(false, 30)}, {0, 1});
    run("guide.move", json{{"dx", 5}});
    EXPECT_EQ(std::as_const(doc().guides)[0].pos, 15.0);
    EXPECT_EQ(std::as_const(doc().guides)[1].pos, 20.0);
    run("guide.move", json{{"dx", 5}, {"dy", "x"}, {"copy", true}});
    EXPECT_EQ(last_label(), "Copy Guide");
    ASSERT_EQ(doc().guides.size(), 5u);
    EXPECT_EQ(std::as_const(doc().guides)[3].pos, 20.0);
    EXPECT_EQ(std::as_const(doc().guides)[4].pos, 20.0);
    EXPECT_EQ(state().selection.guides, (std::vector<std::size_t>{3, 4}));
    EXPECT_EQ(run("guide.move", json{{"index", 2}, {"pos", -7}}), nullptr);
    EXPECT_EQ(last_label(), "Move Guide");
    EXPECT_EQ(std::as_const(doc().guides)[2].pos, -7.0);
}

TEST_F(Guides, SelectOnTheirOwnOrToggledWithoutAStep) {
    set_guides({ruler(false, 0), ruler(true, 1), ruler(false, 2)});
    state().selection.set(std::vector{NodeId{2}});
    struct Case {
        json params;
        std::vector<std::size_t> selected;
    };
    const Case cases[] = {
        {json{{"indexes", {1, 1}}}, {1}},                        // art deselected, a repeat once
        {json{{"indexes", {2, 0}}, {"toggle", true}}, {1, 2, 0}},  // appended in order
        {json{{"indexes", {2, 2}}, {"toggle", true}}, {1, 0, 2}},  // removed, then appended again
        {json{{"indexes", {1}}, {"toggle", true}}, {0, 2}},
        {json{{"indexes", {0}}, {"toggle", "yes"}}, {0}},          // only JSON true toggles
        {json{{"indexes", json::array()}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.params.dump());
        EXPECT_EQ(run("guide.select", c.params), (json{{"selected", c.selected}}));
        EXPECT_EQ(state().selection.guides, c.selected);
        EXPECT_TRUE(state().selection.ids.empty());
    }
    EXPECT_TRUE(state().history.undo.empty());
    state().selection.set_guides(std::vector<std::size_t>{1});
    const struct {
        json params;
        std::string message;
    } refusals[] = {
        {json::object(), "missing indexes"},
        {json{{"indexes", 1}}, "missing indexes"},
        {json{{"indexes", {0, -1}}}, "an index must be a whole number"},
        {json{{"indexes", {0, 1.0}}}, "an index must be a whole number"},
        {json{{"indexes", {0, 3}}}, "no guide 3"},
    };
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.params.dump());
        EXPECT_EQ(failure("guide.select", r.params), "invalid parameters for `guide.select`: " + r.message);
        EXPECT_EQ(state().selection.guides, (std::vector<std::size_t>{1}));
    }
}

TEST_F(Guides, LockTogglesOrSetsAndDeselectsGuidesOnly) {
    set_guides({ruler(false, 0), ruler(true, 1)});
    state().selection.set(std::vector{NodeId{3}});
    state().selection.guides = {1};
    EXPECT_EQ(run("view.guides.lock"), (json{{"locked", true}}));
    EXPECT_TRUE(s.guides_locked);
    EXPECT_TRUE(state().selection.guides.empty());
    EXPECT_EQ(state().selection.ids, (std::vector{NodeId{3}}));
    EXPECT_EQ(failure("guide.select", json{{"indexes", {0}}}),
              "command `guide.select` is not available right now: guides are locked");
    EXPECT_EQ(run("guide.list").size(), 2u);
    const struct {
        json params;
        bool locked;
    } steps[] = {
        {json::object(), false},
        {json{{"locked", "on"}}, true},  // not a bool: toggles
        {json{{"locked", true}}, true},
        {json{{"locked", false}}, false},
        {json{{"locked", false}}, false},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.params.dump());
        EXPECT_EQ(run("view.guides.lock", step.params), (json{{"locked", step.locked}}));
        EXPECT_EQ(s.guides_locked, step.locked);
    }
    EXPECT_TRUE(state().history.undo.empty());
    EXPECT_EQ(run("guide.select", json{{"indexes", {0}}}), (json{{"selected", {0}}}));
}

TEST_F(Guides, MakeReleaseAndClear) {
    s.close_document(0);
    s.add_document(document_with({share(layer(1, {share(group(2, {share(rect(3, 0, 0, 5, 5)), share(rect(4, 0, 0, 6, 6)),
                                                                  share(guide_path(rect(5, 0, 0, 7, 7), false, true))})),
                                                  share(guide_path(rect(6, 0, 0, 8, 8)))})),
                                  share(layer(7, {share(guide_path(rect(8, 0, 0, 9, 9)))}, false))}),
                   std::nullopt);
    state().selection.set(std::vector{NodeId{6}});
    EXPECT_EQ(failure("view.guides.make"), "Make Guides: select paths");
    EXPECT_TRUE(state().history.undo.empty());
    state().selection.set(std::vector{NodeId{3}, NodeId{2}});
    EXPECT_EQ(run("view.guides.make"), (json{{"count", 2}}));
    EXPECT_TRUE(state().selection.ids.empty());
    // Nothing selected: every editable guide path; the hidden layer's stays.
    EXPECT_EQ(run("view.guides.release"), (json{{"count", 3}}));
    EXPECT_EQ(state().selection.ids, (std::vector{NodeId{3}, NodeId{4}, NodeId{6}}));
    run("edit.undo");
    state().selection.set(std::vector{NodeId{4}});
    EXPECT_EQ(run("view.guides.release"), (json{{"count", 1}}));
    set_guides({Guide{}});
    EXPECT_EQ(run("view.guides.clear"), (json{{"count", 4}}));
    EXPECT_EQ(last_label(), "Clear Guides");
    EXPECT_EQ(doc().node(NodeId{8}), nullptr);
    EXPECT_TRUE(doc().guides.empty());
    const auto steps = state().history.undo.size();
    EXPECT_EQ(run("view.guides.clear"), (json{{"count", 0}}));
    EXPECT_EQ(state().history.undo.size(), steps);
}

}  // namespace
}  // namespace tarnolite_engine
