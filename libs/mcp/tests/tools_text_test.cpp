#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tarnolite/mcp/call_tool.hpp"
#include "tools_fake_backend.hpp"

namespace tarnolite_mcp::tools {
namespace {

using nlohmann::json;
using testing::outcome;
using testing::parse;
using testing::ScriptedBackend;

TEST(AddText, PointAreaAndPathFormsMapToTheirCommands) {
    struct Row {
        const char* arguments;
        std::vector<std::string> calls;
        const char* result;
    };
    const Row rows[] = {
        {R"({"text":"Hi","x":1,"y":2})",
         {R"(engine.execute {"command":"text.create","params":{"text":"Hi","x":1.0,"y":2.0}})"},
         "{\n  \"id\": 7\n}"},
        {R"({"text":"","x":1,"y":2,"width":30,"size":9,"color":"#ff0000"})",
         {R"(engine.execute {"command":"text.create","params":{"color":"#ff0000","size":9,"text":"","x":1.0,"y":2.0}})"},
         "{\n  \"id\": 7\n}"},
        {R"({"text":"Hi","x":1,"y":2,"width":30,"height":40})",
         {R"(engine.execute {"command":"text.create","params":{"area":{"height":40,"width":30},"text":"Hi","x":1.0,"y":2.0}})"},
         "{\n  \"id\": 7\n}"},
        {R"({"text":"Hi","path":5,"x":1,"color":"#000000","pathEffect":"skew"})",
         {R"(engine.execute {"command":"text.createInPath","params":{"mode":"onPath","path":5,"text":"Hi"}})",
          R"(engine.execute {"command":"type.pathOptions","params":{"effect":"skew"}})"},
         "{\n  \"id\": 7\n}"},
        {R"({"x":1,"y":2})", {}, "error: add_text: missing string argument `text`"},
        {R"({"text":"Hi","x":"1","y":2})", {}, "error: add_text: give `x` and `y` (or a `path`)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.arguments);
        ScriptedBackend backend(false);
        backend.otherwise([](std::string_view, const json&) { return parse(R"({"id":7})"); });
        const ToolResult result = call_tool(backend, "add_text", parse(row.arguments));
        EXPECT_EQ(backend.calls, row.calls);
        EXPECT_EQ(outcome(result), row.result);
    }
}

}  // namespace
}  // namespace tarnolite_mcp::tools
