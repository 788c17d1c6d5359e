// The transform tool: its operations in their fixed order, copy on the
// first only, the numbers as the engine takes them, and its refusals.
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

TEST(TransformTool, SendsEachOperationInItsOrder) {
    struct Row {
        const char* arguments;
        std::vector<std::string> calls;
        const char* result;
    };
    const Row rows[] = {
        {R"({"dx":10})",
         {R"(engine.execute {"command":"object.move","params":{"copy":false,"dx":10.0,"dy":0.0}})"},
         "{\n  \"applied\": [\n    \"move\"\n  ]\n}"},
        {R"({"scaleX":50})",
         {R"(engine.execute {"command":"object.scale","params":{"copy":false,"sx":50.0,"sy":100.0}})"},
         "{\n  \"applied\": [\n    \"scale\"\n  ]\n}"},
        {R"({"scale":200,"scaleY":50,"origin":[1,2]})",
         {R"(engine.execute {"command":"object.scale","params":{"copy":false,"origin":[1,2],"sx":200.0,"sy":50.0}})"},
         "{\n  \"applied\": [\n    \"scale\"\n  ]\n}"},
        {R"({"shear":5,"rotate":90,"copy":true,"dx":10,"reflect":"horizontal","ids":[2]})",
         {R"(engine.execute {"command":"select.set","params":{"ids":[2]}})",
          R"(engine.execute {"command":"object.move","params":{"copy":true,"dx":10.0,"dy":0.0}})",
          R"(engine.execute {"command":"object.rotate","params":{"angle":90.0,"copy":false}})",
          R"(engine.execute {"command":"object.reflect","params":{"axis":"horizontal","copy":false}})",
          R"(engine.execute {"command":"object.shear","params":{"angle":5.0,"copy":false}})"},
         "{\n  \"applied\": [\n    \"move\",\n    \"rotate\",\n    \"reflect\",\n    \"shear\"\n  ]\n}"},
        {R"({"rotate":"45"})", {},
         "error: transform: give at least one of dx/dy, rotate, scale/scaleX/scaleY, reflect, shear"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.arguments);
        ScriptedBackend backend(false);
        const ToolResult result = call_tool(backend, "transform", parse(row.arguments));
        EXPECT_EQ(backend.calls, row.calls);
        EXPECT_EQ(outcome(result), row.result);
    }
}

TEST(TransformTool, StopsAtTheFirstRefusal) {
    ScriptedBackend refused(false);
    refused.fails("invalid parameters for `select.set`: no such object id 999999");
    EXPECT_EQ(outcome(call_tool(refused, "transform", parse(R"({"ids":[999999],"dx":1})"))),
              "error: transform: invalid parameters for `select.set`: no such object id 999999");
    EXPECT_EQ(refused.calls.size(), 1u);

    ScriptedBackend halfway(false);
    halfway.ok("{}").fails("scale must be non-zero");
    EXPECT_EQ(outcome(call_tool(halfway, "transform", parse(R"({"dx":1,"scale":0,"shear":3})"))),
              "error: transform: scale must be non-zero");
    EXPECT_EQ(halfway.calls.size(), 2u);
}

}  // namespace
}  // namespace tarnolite_mcp::tools
