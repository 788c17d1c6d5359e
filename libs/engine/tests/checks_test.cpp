#include "tarnolite/engine/checks.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "engine_support.hpp"

namespace tarnolite_engine::cmd {
namespace {

using namespace tarnolite_engine::testing;

std::string answer(EnablingCheck check, const Session& s) {
    const Availability a = check(s);
    return a ? "available" : a.error();
}

struct SessionSetup {
    const char* name;
    std::function<void(Session&)> prepare;
};

// Each row: a session setup and the answer of each check, in the order
// always, has_doc, has_selection, has_selection_or_guides,
// has_selection_or_artboard_tool, has_multi, has_clipboard, has_anchors,
// can_undo, can_redo.
TEST(EnablingChecks, AnswerInTheirOrder) {
    const EnablingCheck checks[] = {always,  has_doc,       has_selection, has_selection_or_guides,
                                    has_selection_or_artboard_tool, has_multi, has_clipboard, has_anchors,
                                    can_undo, can_redo};
    auto open = [](Session& s) { s.add_document(three_rects(), std::nullopt); };
    auto select = [](std::vector<NodeId> ids) {
        return [ids](Session& s) { s.active_doc()->selection.set(ids); };
    };
    const std::string OK = "available";
    struct Row {
        SessionSetup setup;
        std::array<std::string, 10> answers;
    };
    const Row rows[] = {
        {{"no document", [](Session&) {}},
         {OK, "no document open", "no document open", "no document open", "no document open", "no document open",
          "no document open", "no document open", "nothing to undo", "nothing to redo"}},
        {{"no document, artboard tool", [](Session& s) { s.tool = std::make_unique<tooling::InertTool>("artboard"); }},
         {OK, "no document open", "no document open", "no document open", "no document open", "no document open",
          "no document open", "no document open", "nothing to undo", "nothing to redo"}},
        {{"document, nothing selected", open},
         {OK, OK, "nothing selected", "nothing selected", "nothing selected", "select at least two objects",
          "clipboard is empty", "no anchor points selected", "nothing to undo", "nothing to redo"}},
        {{"one object selected", [&](Session& s) { open(s); select({NodeId{2}})(s); }},
         {OK, OK, OK, OK, OK, "select at least two objects", "clipboard is empty", "no anchor points selected",
          "nothing to undo", "nothing to redo"}},
        {{"two objects selected", [&](Session& s) { open(s); select({NodeId{2}, NodeId{3}})(s); }},
         {OK, OK, OK, OK, OK, OK, "clipboard is empty", "no anchor points selected", "nothing to undo",
          "nothing to redo"}},
        {{"a guide selected", [&](Session& s) { open(s); s.active_doc()->selection.set_guides(std::vector<std::size_t>{0}); }},
         {OK, OK, "nothing selected", OK, "nothing selected", "select at least two objects", "clipboard is empty",
          "no anchor points selected", "nothing to undo", "nothing to redo"}},
        {{"artboard tool, nothing selected",
          [&](Session& s) { open(s); s.tool = std::make_unique<tooling::InertTool>("artboard"); }},
         {OK, OK, "nothing selected", "nothing selected", OK, "select at least two objects", "clipboard is empty",
          "no anchor points selected", "nothing to undo", "nothing to redo"}},
        {{"anchor sets that are all empty",
          [&](Session& s) {
              open(s);
              s.active_doc()->selection.anchors[NodeId{2}] = {};
              s.active_doc()->selection.anchors[NodeId{3}] = {};
          }},
         {OK, OK, "nothing selected", "nothing selected", "nothing selected", "select at least two objects",
          "clipboard is empty", "no anchor points selected", "nothing to undo", "nothing to redo"}},
        {{"an anchor selected",
          [&](Session& s) {
              open(s);
              s.active_doc()->selection.anchors[NodeId{2}] = {};
              s.active_doc()->selection.anchors[NodeId{3}] = {{0, 1}};
          }},
         {OK, OK, "nothing selected", "nothing selected", "nothing selected", "select at least two objects",
          "clipboard is empty", OK, "nothing to undo", "nothing to redo"}},
        {{"an artboard on the clipboard",
          [&](Session& s) {
              open(s);
              s.clipboard.artboard = tarnolite_doc::Artboard{};
          }},
         {OK, OK, "nothing selected", "nothing selected", "nothing selected", "select at least two objects", OK,
          "no anchor points selected", "nothing to undo", "nothing to redo"}},
        {{"an object on the clipboard, after an edit and its undo",
          [&](Session& s) {
              open(s);
              s.clipboard.nodes.push_back(rect(9, 0, 0, 1, 1));
              (void)s.edit_with("Move", [](Document& d, auto&) -> EngineResult<void> {
                  move_right(d, 2, 1);
                  return {};
              });
              (void)s.edit_with("Move", [](Document& d, auto&) -> EngineResult<void> {
                  move_right(d, 2, 1);
                  return {};
              });
              (void)s.active_doc()->undo();
          }},
         {OK, OK, "nothing selected", "nothing selected", "nothing selected", "select at least two objects", OK,
          "no anchor points selected", OK, OK}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.setup.name);
        Session s;
        row.setup.prepare(s);
        for (std::size_t i = 0; i < std::size(checks); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(answer(checks[i], s), row.answers[i]);
        }
    }
}

}  // namespace
}  // namespace tarnolite_engine::cmd
