#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "tarnolite/mcp/call_tool.hpp"
#include "tarnolite/mcp/tools_command_filter.hpp"
#include "tools_fake_backend.hpp"

namespace tarnolite_mcp::tools {
namespace {

using nlohmann::json;
using testing::compact;
using testing::outcome;
using testing::parse;
using testing::ScriptedBackend;

const char* const CATALOGUE = R"([
  {"id":"view.zoomIn","label":"Zoom In","menu":["View","Zoom In"],"enabled":true},
  {"id":"object.arrange.bringToFront","label":"Bring to Front","menu":["Object","Arrange","Bring to Front"],"enabled":false,"disabled_reason":"nothing selected"},
  {"id":"object.transform.move","label":"Move…","menu":["Object","Transform",7,"Move…"]},
  {"id":"edit.undo","label":"Undo","menu":"Edit","enabled":"yes"},
  {"id":"type.ÉCLAT","label":"Éclat","menu":[]},
  5
])";

// The ids of the kept entries, "?" for an entry without one.
std::string kept_ids(const json& kept) {
    std::string out;
    for (const json& entry : kept) {
        if (!out.empty()) out += ' ';
        out += entry.is_object() && entry.contains("id") ? entry["id"].get<std::string>() : compact(entry);
    }
    return out;
}

TEST(CommandFilter, MatchesIdLabelAndMenuPathInLowerCase) {
    struct Row {
        const char* arguments;
        const char* ids;
    };
    const Row rows[] = {
        {"{}", "view.zoomIn object.arrange.bringToFront object.transform.move edit.undo type.ÉCLAT 5"},
        {R"({"filter":""})", "view.zoomIn object.arrange.bringToFront object.transform.move edit.undo type.ÉCLAT 5"},
        {R"({"filter":"ZOOM"})", "view.zoomIn"},
        {R"({"filter":"zoom"})", "view.zoomIn"},
        {R"({"filter":"object arrange"})", "object.arrange.bringToFront"},
        {R"({"filter":"transform move…"})", "object.transform.move"},
        {R"({"filter":"front"})", "object.arrange.bringToFront"},
        // A menu that is not an array counts as empty.
        {R"({"filter":"edit"})", "edit.undo"},
        {R"({"filter":"éclat"})", "type.ÉCLAT"},
        {R"({"filter":7})", "view.zoomIn object.arrange.bringToFront object.transform.move edit.undo type.ÉCLAT 5"},
        {R"({"enabledOnly":true})", "view.zoomIn object.transform.move edit.undo type.ÉCLAT 5"},
        {R"({"enabledOnly":"true"})",
         "view.zoomIn object.arrange.bringToFront object.transform.move edit.undo type.ÉCLAT 5"},
        {R"({"enabledOnly":true,"filter":"object"})", "object.transform.move"},
    };
    const json catalogue = parse(CATALOGUE);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.arguments);
        EXPECT_EQ(kept_ids(filter_commands(catalogue, parse(row.arguments))), row.ids);
    }
    // Entries pass whole, and a catalogue that is no list passes unchanged.
    EXPECT_EQ(filter_commands(catalogue, json::object()), catalogue);
    EXPECT_EQ(filter_commands(parse(R"({"a":1})"), parse(R"({"filter":"x"})")), parse(R"({"a":1})"));
}

TEST(CommandListing, BothFamiliesFilterTheCatalogue) {
    const json catalogue = parse(CATALOGUE);
    ScriptedBackend backend;
    backend.otherwise([&](std::string_view, const json&) { return catalogue; });

    const ToolResult full = call_tool(backend, "list_commands", parse(R"({"enabledOnly":true,"filter":"object"})"));
    json expected = json::object();
    expected["commands"] = json::array({catalogue[2]});
    expected["count"] = 1;
    EXPECT_EQ(outcome(full), tarnolite_json::to_pretty_text(expected));

    const ToolResult compact_family =
        call_tool(backend, "command_list", parse(R"({"enabled_only":true,"filter":"object"})"));
    EXPECT_EQ(outcome(compact_family), tarnolite_json::to_pretty_text(json::array({catalogue[2]})));
    // The renamed switch replaces one given under the full name.
    const ToolResult renamed =
        call_tool(backend, "command_list", parse(R"({"enabled_only":false,"enabledOnly":true})"));
    EXPECT_EQ(parse(outcome(renamed)).size(), 6u);

    EXPECT_EQ(backend.calls, std::vector<std::string>(3, "engine.commands {}"));
}

TEST(CommandListing, NonListAnswersAndErrors) {
    ScriptedBackend backend;
    backend.ok(R"({"odd":true})").ok(R"({"odd":true})").fails("connection lost");
    EXPECT_EQ(outcome(call_tool(backend, "list_commands", json::object())),
              "{\n  \"commands\": {\n    \"odd\": true\n  },\n  \"count\": 0\n}");
    EXPECT_EQ(outcome(call_tool(backend, "command_list", json::object())), "{\n  \"odd\": true\n}");
    EXPECT_EQ(outcome(call_tool(backend, "list_commands", json::object())), "error: list_commands: connection lost");
}

// A back end whose engine answers each "engine.execute" by command id:
// "fail.*" fails with the command id, "boom" throws, "starve" runs out of
// memory, others answer
// {"id": n} with n counting the successful commands from 10.
class BatchBackend {
public:
    BatchBackend() {
        backend.otherwise([this](std::string_view method, const json& params) -> backend::CallResult {
            if (method != "engine.execute") return std::unexpected(std::string("unexpected method"));
            const std::string command = params.at("command");
            if (command.starts_with("fail")) return std::unexpected("cannot " + command);
            if (command == "boom") throw std::runtime_error("kaboom");
            if (command == "starve") throw std::bad_alloc();
            json answer = json::object();
            answer["id"] = next++;
            return answer;
        });
    }
    ToolResult run(std::string_view arguments) { return call_tool(backend, "command_batch", parse(arguments)); }

    ScriptedBackend backend;
    int next = 10;
};

TEST(CommandBatch, StepsRunInOrderAndFeedForward) {
    BatchBackend engine;
    const ToolResult result = engine.run(R"({"steps":[
        {"id":"shape.rectangle","params":{"x":1}},
        {"id":"shape.ellipse"},
        {"id":"select.set","params":{"ids":["$0.id","$last.id"],"note":"$$1 off","deep":{"a":["$1"]}}}]})");
    EXPECT_FALSE(result.is_error);
    EXPECT_EQ(
        engine.backend.calls,
        (std::vector<std::string>{
            R"(engine.execute {"command":"shape.rectangle","params":{"x":1}})",
            R"(engine.execute {"command":"shape.ellipse","params":{}})",
            R"(engine.execute {"command":"select.set","params":{"deep":{"a":[{"id":11}]},"ids":[10,11],"note":"$1 off"}})",
        }));
    EXPECT_EQ(
        compact(parse(outcome(result))),
        R"({"completed":3,"failed":0,"results":[{"ok":true,"result":{"id":10}},{"ok":true,"result":{"id":11}},{"ok":true,"result":{"id":12}}]})");
}

TEST(CommandBatch, StepFailures) {
    struct Row {
        const char* name;
        const char* arguments;
        const char* answer;
        std::size_t calls;
    };
    const Row rows[] = {
        {"empty batch", R"({"steps":[]})", R"({"completed":0,"failed":0,"results":[]})", 0},
        {"stops at the first failure", R"({"steps":[{"id":"a"},{"id":"fail.b"},{"id":"c"},{"id":"d"}]})",
         R"({"completed":1,"failed":1,"results":[{"ok":true,"result":{"id":10}},{"error":"cannot fail.b","ok":false}]})",
         2},
        {"goes on when asked", R"({"stop_on_error":false,"steps":[{"id":"a"},{"id":"b","ids":[1]},{"id":"c"}]})",
         R"J({"completed":2,"failed":1,"results":[{"ok":true,"result":{"id":10}},{"error":"unknown step argument (expected id, params)","ok":false},{"ok":true,"result":{"id":11}}]})J",
         2},
        {"step checks in order",
         R"({"stop_on_error":false,"steps":[5,{"id":""},{"id":7},{"id":"a","params":[1]},{"params":{}}]})",
         R"({"completed":0,"failed":5,"results":[{"error":"each step must be an object","ok":false},{"error":"missing string argument `id`","ok":false},{"error":"missing string argument `id`","ok":false},{"error":"`params` must be an object","ok":false},{"error":"missing string argument `id`","ok":false}]})",
         0},
        {"null params run with an empty object", R"({"steps":[{"id":"a","params":null}]})",
         R"({"completed":1,"failed":0,"results":[{"ok":true,"result":{"id":10}}]})", 1},
        {"a failed step counts and reads as nothing",
         R"({"stop_on_error":false,"steps":[{"id":"fail.a"},{"id":"b","params":{"id":"$0.id"}}]})",
         R"J({"completed":0,"failed":2,"results":[{"error":"cannot fail.a","ok":false},{"error":"`$0.id`: step 0's result has no such value (write $$ for a literal $)","ok":false}]})J",
         1},
        {"a reference to itself", R"({"steps":[{"id":"a"},{"id":"b","params":{"id":"$1.id"}}]})",
         R"J({"completed":1,"failed":1,"results":[{"ok":true,"result":{"id":10}},{"error":"`$1.id`: there is no step 1 before this one (steps count from 0; write $$ for a literal $)","ok":false}]})J",
         1},
        {"an internal failure fails its step only", R"({"stop_on_error":false,"steps":[{"id":"boom"},{"id":"a"}]})",
         R"({"completed":1,"failed":1,"results":[{"error":"internal error: kaboom","ok":false},{"ok":true,"result":{"id":10}}]})",
         2},
        {"memory running out fails its step in words", R"({"stop_on_error":false,"steps":[{"id":"starve"},{"id":"a"}]})",
         R"J({"completed":1,"failed":1,"results":[{"error":"not enough memory to run `starve`","ok":false},{"ok":true,"result":{"id":10}}]})J",
         2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        BatchBackend engine;
        const ToolResult result = engine.run(row.arguments);
        const json answer = parse(row.answer);
        EXPECT_EQ(compact(parse(outcome(result).substr(result.is_error ? 7 : 0))), compact(answer));
        EXPECT_EQ(result.is_error, answer["failed"] != 0);
        EXPECT_EQ(engine.backend.calls.size(), row.calls);
    }
}

TEST(CommandBatch, ToolLevelErrorsComeBeforeAnyStep) {
    struct Row {
        const char* arguments;
        const char* result;
    };
    const Row rows[] = {
        {"{}", "error: command_batch: `steps` must be an array"},
        {R"({"steps":{"id":"a"}})", "error: command_batch: `steps` must be an array"},
        {R"({"steps":[{"id":"a"}],"stop_on_error":null})", "error: command_batch: `stop_on_error` must be a boolean"},
        {R"({"steps":[{"id":"a"}],"stop_on_error":"no"})", "error: command_batch: `stop_on_error` must be a boolean"},
        {R"({"steps":null,"stop_on_error":null})", "error: command_batch: `steps` must be an array"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.arguments);
        BatchBackend engine;
        EXPECT_EQ(outcome(engine.run(row.arguments)), row.result);
        EXPECT_TRUE(engine.backend.calls.empty());
    }
}

TEST(HistoryTools, EngineMessagesPassUnchanged) {
    ScriptedBackend backend;
    backend.fails("nothing to redo").fails("no document open");
    EXPECT_EQ(outcome(call_tool(backend, "redo", json::object())), "error: redo: nothing to redo");
    EXPECT_EQ(outcome(call_tool(backend, "doc_inspect", json::object())), "error: doc_inspect: no document open");
}

}  // namespace
}  // namespace tarnolite_mcp::tools
