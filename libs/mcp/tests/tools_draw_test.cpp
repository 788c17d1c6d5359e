// The drawing tools against a scripted back end: the engine commands they
// send, in order, with the parameters they build, and their answers and
// refusals.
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

struct Row {
    const char* tool;
    const char* arguments;
    std::vector<std::string> calls;
    const char* result;
};

void run_rows(const std::vector<Row>& rows) {
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.tool) + " " + row.arguments);
        ScriptedBackend backend(false);
        backend.otherwise([](std::string_view, const json&) { return parse(R"({"id":7})"); });
        const ToolResult result = call_tool(backend, row.tool, parse(row.arguments));
        EXPECT_EQ(backend.calls, row.calls);
        EXPECT_EQ(outcome(result), row.result);
    }
}

TEST(DrawTools, PathsFromPointsOrPathData) {
    run_rows({
        {"draw_path", R"({"points":[[0,0],[100,0,9],{"x":50,"y":80,"in":[1,2]}],"closed":true})",
         {R"(engine.execute {"command":"path.create","params":{"anchors":[{"x":0,"y":0},{"x":100,"y":0},{"in":[1,2],"x":50,"y":80}],"closed":true}})"},
         "{\n  \"id\": 7,\n  \"paint\": {}\n}"},
        // `d` wins; `closed` is dropped with the points.
        {"draw_path", R"({"d":"M0 0 L5 5","points":[[1,1]],"closed":true,"fill":"none","strokeWidth":2})",
         {R"(engine.execute {"command":"path.create","params":{"d":"M0 0 L5 5"}})",
          R"(engine.execute {"command":"paint.setFill","params":{"ids":[7],"none":true}})",
          R"(engine.execute {"command":"stroke.set","params":{"ids":[7],"weight":2.0}})"},
         "{\n  \"id\": 7,\n  \"paint\": {\n    \"fill\": \"none\",\n    \"strokeWidth\": 2.0\n  }\n}"},
        {"draw_path", R"({"points":[[0,0],[5]]})", {}, "error: draw_path: point 1 must be [x,y] or {x,y,\u2026}"},
        {"draw_path", R"({"points":[]})", {}, "error: draw_path: `points` is empty"},
        {"draw_path", R"({"d":5})", {}, "error: draw_path: give `points` or `d`"},
    });
}

TEST(DrawTools, ShapesByWordWithPaint) {
    run_rows({
        {"draw_shape", R"({"shape":"circle","x":1,"y":2,"width":3,"height":4,"fill":"#ff0000"})",
         {R"(engine.execute {"command":"shape.ellipse","params":{"height":4,"width":3,"x":1,"y":2}})",
          R"(engine.execute {"command":"paint.setFill","params":{"color":"#ff0000","ids":[7]}})"},
         "{\n  \"id\": 7,\n  \"paint\": {\n    \"fill\": \"#ff0000\"\n  },\n  \"shape\": \"circle\"\n}"},
        {"draw_shape", R"({"shape":"rect","stroke":{"swatch":"Black"},"fill":{"r":1,"g":0,"b":0}})",
         {R"(engine.execute {"command":"shape.rectangle","params":{}})",
          R"(engine.execute {"command":"paint.setFill","params":{"color":{"b":0,"g":0,"r":1},"ids":[7]}})",
          R"(engine.execute {"command":"paint.setStroke","params":{"ids":[7],"swatch":"Black"}})"},
         "{\n  \"id\": 7,\n  \"paint\": {\n    \"fill\": {\n      \"b\": 0,\n      \"g\": 0,\n      \"r\": 1\n    },\n"
         "    \"stroke\": {\n      \"swatch\": \"Black\"\n    }\n  },\n  \"shape\": \"rect\"\n}"},
        {"draw_shape", R"({"shape":"star","fill":"NONE","stroke":null})",
         {R"(engine.execute {"command":"shape.star","params":{}})",
          R"(engine.execute {"command":"paint.setFill","params":{"ids":[7],"none":true}})",
          R"(engine.execute {"command":"paint.setStroke","params":{"ids":[7],"none":true}})"},
         "{\n  \"id\": 7,\n  \"paint\": {\n    \"fill\": \"NONE\",\n    \"stroke\": null\n  },\n  \"shape\": \"star\"\n}"},
        // The shape is made before a bad paint is refused.
        {"draw_shape", R"({"shape":"line","fill":true})",
         {R"(engine.execute {"command":"shape.line","params":{}})"},
         "error: draw_shape: unsupported paint value true"},
        {"draw_shape", R"({"shape":"polygon","strokeWidth":"2"})",
         {R"(engine.execute {"command":"shape.polygon","params":{}})"},
         "error: draw_shape: `strokeWidth` must be a number"},
        {"draw_shape", R"({"shape":"Rect"})", {}, "error: draw_shape: unknown shape `Rect` (rectangle, ellipse, polygon, star, line)"},
        {"draw_shape", R"({"shape":""})", {}, "error: draw_shape: missing string argument `shape`"},
    });
}

TEST(DrawTools, PathfinderSelectsIdsFirst) {
    run_rows({
        {"pathfinder", R"({"operation":"unite","ids":[3,4]})",
         {R"(engine.execute {"command":"select.set","params":{"ids":[3,4]}})",
          R"(engine.execute {"command":"object.pathfinder.unite","params":{}})"},
         "{\n  \"id\": 7\n}"},
        {"pathfinder", R"({"operation":"minusBack"})",
         {R"(engine.execute {"command":"object.pathfinder.minusBack","params":{}})"}, "{\n  \"id\": 7\n}"},
        // The selection has already changed when the operation is missing.
        {"pathfinder", R"({"ids":[3]})", {R"(engine.execute {"command":"select.set","params":{"ids":[3]}})"},
         "error: pathfinder: missing string argument `operation`"},
    });
    ScriptedBackend backend(false);
    backend.fails("refused");
    EXPECT_EQ(outcome(call_tool(backend, "pathfinder", parse(R"({"operation":"unite","ids":[99]})"))),
              "error: pathfinder: refused");
    EXPECT_EQ(backend.calls.size(), 1u);
}

}  // namespace
}  // namespace tarnolite_mcp::tools
