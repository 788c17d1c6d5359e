#include "tarnolite/mcp/call_tool.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tarnolite/mcp/logging.hpp"
#include "tools_fake_backend.hpp"

namespace tarnolite_mcp::tools {
namespace {

using nlohmann::json;
using testing::compact;
using testing::outcome;
using testing::parse;
using testing::ScriptedBackend;

const std::string DESKTOP_TAIL =
    "` needs the desktop app: run `tarnolite --control 7979` and start the server with `tarnolite-cli mcp --connect "
    "127.0.0.1:7979`";

TEST(ToolDispatch, ArgumentsMustBeAnObjectOrNull) {
    for (const char* arguments : {"[1]", "3", "\"x\"", "true"}) {
        SCOPED_TRACE(arguments);
        ScriptedBackend backend;
        EXPECT_EQ(compact(call_tool(backend, "undo", parse(arguments)).to_value()),
                  R"({"content":[{"text":"tool arguments must be a JSON object","type":"text"}],"isError":true})");
        EXPECT_TRUE(backend.calls.empty());
    }
    ScriptedBackend backend;
    backend.ok(R"({"undone":"Move"})");
    EXPECT_EQ(outcome(call_tool(backend, "undo", json())), "{\n  \"undone\": \"Move\"\n}");
    EXPECT_EQ(outcome(call_tool(backend, "select_tool", json())), "error: select_tool: missing string argument `tool`");
    EXPECT_EQ(backend.calls.size(), 1u);
}

TEST(ToolDispatch, NamesMatchExactly) {
    for (const char* name : {"Undo", "undo ", " undo", "nope", "", "UNDO"}) {
        SCOPED_TRACE(name);
        ScriptedBackend backend;
        EXPECT_EQ(outcome(call_tool(backend, name, json::object())),
                  fmt::format("error: {}: unknown tool `{}` (see tools/list)", name, name));
        EXPECT_TRUE(backend.calls.empty());
    }
}

TEST(ToolDispatch, DesktopOnlyToolsRefuseTheHeadlessBackEndBeforeReadingArguments) {
    for (const char* name : {"ui_inspect", "inspect_ui", "type_text", "open_panel"}) {
        SCOPED_TRACE(name);
        ScriptedBackend backend(false);
        EXPECT_EQ(outcome(call_tool(backend, name, json::object())),
                  fmt::format("error: {}: `{}", name, name) + DESKTOP_TAIL);
        EXPECT_TRUE(backend.calls.empty());
    }
}

// What each tool sends, on which road, and what it answers. The back end
// answers every call with {"ok":1} unless the row scripts otherwise.
TEST(ToolDispatch, ToolsMapToBackEndCalls) {
    struct Row {
        const char* tool;
        const char* arguments;
        bool ui;
        std::vector<std::string> calls;
        const char* result;  // empty: the answer {"ok":1} as a JSON result
    };
    const Row rows[] = {
        {"command_run",
         R"({"id":"object.group"})",
         false,
         {R"(engine.execute {"command":"object.group","params":{}})"},
         ""},
        {"command_run",
         R"({"id":"object.align","params":{"align":"left"}})",
         true,
         {R"(engine.execute {"command":"object.align","params":{"align":"left"}})"},
         ""},
        {"run_command",
         R"({"command":"file.new","params":null})",
         false,
         {R"(engine.execute {"command":"file.new","params":{}})"},
         ""},
        {"run_command", R"({"command":""})", false, {}, "error: run_command: missing string argument `command`"},
        {"run_command", R"({"command":5})", false, {}, "error: run_command: missing string argument `command`"},
        {"run_command", R"({"id":"file.new"})", false, {}, "error: run_command: missing string argument `command`"},
        {"command_run", R"({"command":"file.new"})", false, {}, "error: command_run: missing string argument `id`"},
        {"run_command",
         R"({"command":"file.new","params":[1]})",
         false,
         {},
         "error: run_command: `params` must be an object"},
        {"invoke_menu",
         R"({"command":"view.zoomIn"})",
         false,
         {R"(engine.execute {"command":"view.zoomIn","params":{}})"},
         ""},
        {"invoke_menu",
         R"({"command":"view.zoomIn","params":{"a":1}})",
         true,
         {R"(ui.menu.invoke {"command":"view.zoomIn","params":{"a":1}})"},
         ""},
        {"invoke_menu", R"({"command":""})", true, {}, "error: invoke_menu: missing string argument `command`"},
        {"invoke_menu", R"({"command":"x","params":"y"})", false, {}, "error: invoke_menu: `params` must be an object"},
        {"doc_inspect", "{}", false, {R"(document.inspect {})"}, ""},
        {"inspect_document", R"({"depth":0})", false, {R"(document.inspect {"depth":0})"}, ""},
        {"doc_inspect",
         R"({"depth":"x","childLimit":null,"other":1})",
         true,
         {R"(document.inspect {"childLimit":null,"depth":"x"})"},
         ""},
        {"undo", "{}", false, {R"(engine.execute {"command":"edit.undo","params":{}})"}, ""},
        {"redo", "{}", true, {R"(engine.execute {"command":"edit.redo","params":{}})"}, ""},
        {"select_tool", R"({"tool":"pen"})", false, {R"(ui.tool.select {"tool":"pen"})"}, ""},
        {"select_tool", R"({"tool":""})", false, {}, "error: select_tool: missing string argument `tool`"},
        {"ui_inspect", "{}", true, {"ui.inspect {}"}, ""},
        {"inspect_ui", "{}", true, {"ui.inspect {}"}, ""},
        {"type_text", R"({"text":"Hello"})", true, {R"(ui.text {"text":"Hello"})"}, ""},
        {"type_text", R"({"text":""})", true, {}, "error: type_text: missing string argument `text`"},
        {"open_panel", R"({"panel":"Layers"})", true, {R"(ui.set {"panel":"Layers"})"}, ""},
        {"open_panel", "{}", true, {}, "error: open_panel: missing string argument `panel`"},
        {"set_paint", R"({"fill":"#ff0000"})", false, {}, "error: set_paint: not built yet"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.tool) + " " + row.arguments + (row.ui ? " (desktop)" : " (headless)"));
        ScriptedBackend backend(row.ui);
        backend.otherwise([](std::string_view, const json&) { return parse(R"({"ok":1})"); });
        const ToolResult result = call_tool(backend, row.tool, parse(row.arguments));
        EXPECT_EQ(backend.calls, row.calls);
        EXPECT_EQ(outcome(result), *row.result ? row.result : "{\n  \"ok\": 1\n}");
    }
}

TEST(ToolDispatch, BackEndErrorsComeBackBehindTheToolName) {
    ScriptedBackend backend;
    backend.fails("nothing to undo");
    EXPECT_EQ(compact(call_tool(backend, "undo", json::object()).to_value()),
              R"({"content":[{"text":"undo: nothing to undo","type":"text"}],"isError":true})");
}

TEST(ToolDispatch, InternalFailureIsAnErrorResultAndLeavesTheNextCallWorking) {
    logging::install();
    ASSERT_TRUE(logging::set_level("error"));
    ScriptedBackend backend;
    backend.throws("kaboom").ok(R"({"redone":"Move"})");
    EXPECT_EQ(outcome(call_tool(backend, "undo", json::object())),
              "error: internal error in `undo`: kaboom (please report this bug)");
    const std::vector<json> records = logging::drain();
    (void)logging::set_level(std::nullopt);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(compact(records[0]),
              R"({"data":"recovered from a panic: kaboom","level":"error","logger":"tarnolite_engine::guard"})");
    EXPECT_EQ(outcome(call_tool(backend, "redo", json::object())), "{\n  \"redone\": \"Move\"\n}");
}

TEST(ToolDispatch, MemoryRunningOutIsAnsweredInWordsAndTheNextCallWorks) {
    ScriptedBackend backend;
    backend.starves().ok(R"({"redone":"Move"})");
    EXPECT_EQ(outcome(call_tool(backend, "undo", json::object())), "error: not enough memory to run `undo`");
    EXPECT_EQ(outcome(call_tool(backend, "redo", json::object())), "{\n  \"redone\": \"Move\"\n}");
}

TEST(ToolDispatch, RequiredStrings) {
    struct Row {
        const char* arguments;
        const char* result;
    };
    const Row rows[] = {
        {R"({"key":"a"})", "a"},
        {R"({"key":" "})", " "},
        {R"({"key":""})", "error: missing string argument `key`"},
        {R"({"key":null})", "error: missing string argument `key`"},
        {R"({"key":["a"]})", "error: missing string argument `key`"},
        {R"({"other":"a"})", "error: missing string argument `key`"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.arguments);
        const auto value = req_str(parse(row.arguments), "key");
        EXPECT_EQ(value ? *value : "error: " + value.error(), row.result);
    }
}

TEST(ToolDispatch, CreatedIds) {
    struct Row {
        const char* answer;
        const char* ids;  // "none" when there is no list
    };
    const Row rows[] = {
        {R"({"id":12})", "[12]"},
        {R"({"id":0})", "[0]"},
        {R"({"id":18446744073709551615})", "[18446744073709551615]"},
        {R"({"id":-1})", "none"},
        {R"({"id":1.5})", "none"},
        {R"({"id":3.0})", "none"},
        {R"({"id":"7"})", "none"},
        {R"({"ids":[7]})", "none"},
        {"[7]", "none"},
        {"7", "none"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.answer);
        const auto ids = created_id(parse(row.answer));
        EXPECT_EQ(ids ? compact(*ids) : "none", row.ids);
    }
}

}  // namespace
}  // namespace tarnolite_mcp::tools
