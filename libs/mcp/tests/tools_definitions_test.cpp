#include "tarnolite/mcp/tool_definitions.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "tarnolite/mcp/server.hpp"
#include "tarnolite/mcp/tools.hpp"
#include "tools_fake_backend.hpp"

namespace tarnolite_mcp::tools {
namespace {

using nlohmann::json;
using testing::compact;
using testing::parse;

const json* find_tool(const std::vector<json>& tools, std::string_view name) {
    for (const json& tool : tools) {
        if (tool.at("name") == name) return &tool;
    }
    return nullptr;
}

const json& arg(const std::vector<json>& tools, std::string_view tool, std::string_view argument) {
    const json* found = find_tool(tools, tool);
    if (found == nullptr) throw std::runtime_error("no tool " + std::string(tool));
    return found->at("inputSchema").at("properties").at(std::string(argument));
}

TEST(ToolDefinitions, ThirtyTwoToolsInCatalogueOrderWithTitlesAndHints) {
    struct Row {
        const char* name;
        const char* title;
        bool read_only;
    };
    const Row rows[] = {
        {"command_list", "List commands", true},
        {"command_run", "Run a command", false},
        {"command_batch", "Run several commands", false},
        {"doc_inspect", "Inspect document", true},
        {"render_preview", "Render a preview", true},
        {"ui_inspect", "Inspect the interface", true},
        {"ui_screenshot", "Capture the interface", true},
        {"list_commands", "List commands", true},
        {"run_command", "Run command", false},
        {"inspect_document", "Inspect document", true},
        {"inspect_ui", "Inspect UI", true},
        {"select_tool", "Select tool", false},
        {"pointer_gesture", "Pointer gesture", false},
        {"draw_path", "Draw path", false},
        {"draw_shape", "Draw shape", false},
        {"set_paint", "Set paint", false},
        {"press_key", "Press key", false},
        {"type_text", "Type text", false},
        {"invoke_menu", "Invoke menu", false},
        {"open_panel", "Open panel", false},
        // Asked for as read-only, acting by the name rule.
        {"screenshot", "Screenshot", false},
        {"open_file", "Open file", false},
        {"save_file", "Save file", false},
        {"export", "Export", false},
        {"add_text", "Add text", false},
        {"apply_effect", "Apply live effect", false},
        {"pathfinder", "Pathfinder", false},
        {"transform", "Transform", false},
        {"create_graph", "Create graph", false},
        {"text_wrap", "Text wrap", false},
        {"undo", "Undo", false},
        {"redo", "Redo", false},
    };
    const std::vector<json> tools = tool_definitions();
    ASSERT_EQ(tools.size(), std::size(rows));
    for (std::size_t i = 0; i < tools.size(); ++i) {
        const Row& row = rows[i];
        SCOPED_TRACE(row.name);
        const json& tool = tools[i];
        EXPECT_EQ(tool.size(), 5u);
        EXPECT_EQ(tool.at("name"), row.name);
        EXPECT_EQ(tool.at("title"), row.title);
        json hints = json::object();
        hints["destructiveHint"] = !row.read_only;
        hints["idempotentHint"] = row.read_only;
        hints["openWorldHint"] = false;
        hints["readOnlyHint"] = row.read_only;
        hints["title"] = row.title;
        EXPECT_EQ(tool.at("annotations"), hints);
        EXPECT_TRUE(tool.at("description").is_string());
        // Written out, the members come in byte order of their names.
        EXPECT_TRUE(compact(tool).starts_with(R"~({"annotations":{"destructiveHint":)~"));
    }
    EXPECT_EQ(tools, tool_definitions());
}

// Every schema in the catalogue, with the path that leads to it.
void walk_argument(const json& schema, const std::string& path,
                   const std::function<void(const json&, const std::string&)>& visit);

void walk_object(const json& schema, const std::string& path,
                 const std::function<void(const json&, const std::string&)>& visit) {
    SCOPED_TRACE(path);
    EXPECT_EQ(schema.at("type"), "object");
    EXPECT_EQ(schema.at("additionalProperties"), false);
    const json& properties = schema.at("properties");
    ASSERT_TRUE(properties.is_object());
    if (schema.contains("required")) {
        const json& required = schema.at("required");
        ASSERT_TRUE(required.is_array());
        EXPECT_FALSE(required.empty());
        for (const json& name : required) EXPECT_TRUE(properties.contains(name.get<std::string>())) << name;
    }
    for (const auto& [name, argument] : properties.items()) walk_argument(argument, path + "." + name, visit);
}

void walk_argument(const json& schema, const std::string& path,
                   const std::function<void(const json&, const std::string&)>& visit) {
    visit(schema, path);
    if (schema.contains("properties")) return walk_object(schema, path, visit);
    if (schema.contains("items")) walk_argument(schema.at("items"), path + "[]", visit);
    if (schema.contains("anyOf")) {
        for (const json& alternative : schema.at("anyOf")) walk_argument(alternative, path + "|", visit);
    }
}

TEST(ToolDefinitions, SchemasUseOnlyTheCatalogueKeywords) {
    const std::set<std::string> keywords{"type",    "description", "enum",       "minimum",
                                         "maximum", "items",       "minItems",   "maxItems",
                                         "default", "anyOf",       "properties", "additionalProperties",
                                         "required"};
    std::vector<std::string> defaults;
    for (const json& tool : tool_definitions()) {
        const std::string name = tool.at("name");
        walk_object(tool.at("inputSchema"), name, [&](const json& schema, const std::string& path) {
            SCOPED_TRACE(path);
            ASSERT_TRUE(schema.is_object());
            for (const auto& [key, value] : schema.items()) {
                EXPECT_TRUE(keywords.contains(key)) << key;
                if (value.is_number()) {
                    EXPECT_TRUE(value.is_number_integer()) << key;
                }
            }
            if (schema.contains("default")) defaults.push_back(path);
        });
    }
    EXPECT_EQ(defaults, std::vector<std::string>{"command_batch.stop_on_error"});
}

TEST(ToolDefinitions, ArgumentsAndRequiredNames) {
    struct Row {
        const char* tool;
        const char* properties;  // names in key order
        const char* required;    // in the catalogue's order
    };
    const Row rows[] = {
        {"command_batch", R"~(["steps","stop_on_error"])~", R"~(["steps"])~"},
        {"draw_shape",
         R"~(["cx","cy","fill","height","points","radius","radius1","radius2","rotation","shape","sides","stroke","strokeWidth","width","x","x1","x2","y","y1","y2"])~",
         R"~(["shape"])~"},
        {"create_graph", R"~(["categories","csv","height","rows","series","type","width","x","y"])~",
         R"~(["x","y","width","height"])~"},
        {"ui_inspect", "[]", "null"},
        {"ui_screenshot", "[]", "null"},
        {"inspect_ui", "[]", "null"},
        {"undo", "[]", "null"},
        {"redo", "[]", "null"},
        {"save_file", R"~(["path"])~", "null"},
        {"open_file", R"~(["path"])~", R"~(["path"])~"},
    };
    const std::vector<json> tools = tool_definitions();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.tool);
        const json& schema = find_tool(tools, row.tool)->at("inputSchema");
        json names = json::array();
        for (const auto& [name, value] : schema.at("properties").items()) names.push_back(name);
        EXPECT_EQ(names, parse(row.properties));
        EXPECT_EQ(schema.contains("required") ? schema.at("required") : json(), parse(row.required));
    }
}

TEST(ToolDefinitions, SharedSchemas) {
    const std::vector<json> tools = tool_definitions();
    const json mods = parse(R"~({"additionalProperties":false,
        "description":"Modifier keys held (cmd = Command on macOS / Ctrl elsewhere; alt = Option)",
        "properties":{"alt":{"type":"boolean"},"cmd":{"type":"boolean"},"ctrl":{"type":"boolean"},"shift":{"type":"boolean"}},
        "type":"object"})~");
    EXPECT_EQ(mods_schema(), mods);
    EXPECT_EQ(arg(tools, "pointer_gesture", "mods"), mods);
    EXPECT_EQ(arg(tools, "pointer_gesture", "events").at("items").at("properties").at("mods"), mods);
    EXPECT_EQ(arg(tools, "press_key", "mods"), mods);

    const json fill = arg(tools, "draw_path", "fill");
    EXPECT_FALSE(fill.contains("type"));
    EXPECT_EQ(compact(fill.at("anyOf")),
              R"~([{"type":"string"},{"items":{"type":"number"},"type":"array"},{"type":"object"}])~");
    EXPECT_EQ(fill.at("description"),
              "Fill: \"#rrggbb\", \"none\", [r,g,b] (0..1), {\"c\",\"m\",\"y\",\"k\"}, {\"gray\"}, or a full "
              "paint.setFill params object ({\"gradient\":\u2026} / {\"swatch\":name})");
    EXPECT_EQ(arg(tools, "add_text", "color"), paint_schema("Text colour (#rrggbb)"));
    for (const char* tool : {"draw_shape", "set_paint"}) {
        EXPECT_EQ(arg(tools, tool, "fill"), paint_schema("Fill"));
        EXPECT_EQ(arg(tools, tool, "stroke"), paint_schema("Stroke"));
    }
}

TEST(ToolDefinitions, ArgumentSchemasSpotChecked) {
    const std::vector<json> tools = tool_definitions();
    struct Row {
        const char* tool;
        const char* argument;
        const char* schema;
    };
    const Row rows[] = {
        {"command_batch", "steps",
         R"~({"items":{"additionalProperties":false,"properties":{"id":{"description":"Command id","type":"string"},"params":{"type":"object"}},"required":["id"],"type":"object"},"type":"array"})~"},
        {"command_batch", "stop_on_error", R"~({"default":true,"type":"boolean"})~"},
        {"render_preview", "max_side", R"~({"maximum":4096,"minimum":1,"type":"integer"})~"},
        {"doc_inspect", "depth", R"~({"minimum":0,"type":"integer"})~"},
        {"pointer_gesture", "events",
         R"~({"items":{"additionalProperties":false,"properties":{
             "holdMs":{"description":"Milliseconds the pointer then holds still, button down (0..60000): Twirl, Pucker and Bloat keep applying","type":"number"},
             "kind":{"enum":["down","drag","up","move","doubleclick"],"type":"string"},
             "mods":)~"
         R"~({"additionalProperties":false,"description":"Modifier keys held (cmd = Command on macOS / Ctrl elsewhere; alt = Option)","properties":{"alt":{"type":"boolean"},"cmd":{"type":"boolean"},"ctrl":{"type":"boolean"},"shift":{"type":"boolean"}},"type":"object"},
             "pressure":{"description":"Pen pressure 0..1 (default 1): the Liquify tools' intensity with Use Pressure Pen on","type":"number"},
             "x":{"description":"Document x (pt)","type":"number"},"y":{"description":"Document y (pt)","type":"number"}},
             "required":["kind","x","y"],"type":"object"},"minItems":1,"type":"array"})~"},
        {"draw_path", "points",
         R"~({"description":"Anchors: [x,y] pairs or {x, y, in?, out?, smooth?} objects","items":{"anyOf":[{"items":{"type":"number"},"minItems":2,"type":"array"},{"type":"object"}]},"type":"array"})~"},
        {"draw_path", "d",
         R"~({"description":"SVG path data (alternative to points), e.g. \"M0 0 L100 0 L50 80 Z\"","type":"string"})~"},
        {"draw_shape", "sides", R"~({"description":"Polygon sides (default 6)","minimum":3,"type":"integer"})~"},
        {"set_paint", "ids",
         R"~({"description":"Object ids (default: the selection)","items":{"type":"integer"},"type":"array"})~"},
        {"export", "format",
         R"~({"description":"Default: from the path's extension","enum":["tarnolite","svg","svgz","pdf","ai","png","jpg","gif","webp","tiff","bmp","template","png8","txt","dxf","eps","emf","wmf","tga","psd"],"type":"string"})~"},
        {"export", "options",
         R"~({"description":"More format options, passed through (see run_command document.formats), e.g. {\"quality\": 80} for jpg","type":"object"})~"},
        {"add_text", "path",
         R"~({"description":"Existing path id to flow the text in (area) or along (onPath)","type":"integer"})~"},
        {"add_text", "text", R"~({"type":"string"})~"},
        {"transform", "origin", R"~({"items":{"type":"number"},"maxItems":2,"minItems":2,"type":"array"})~"},
        {"create_graph", "rows", R"~({"items":{"items":{"type":["number","null"]},"type":"array"},"type":"array"})~"},
        {"apply_effect", "ids", R"~({"items":{"type":"integer"},"type":"array"})~"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.tool) + "." + row.argument);
        EXPECT_EQ(arg(tools, row.tool, row.argument), parse(row.schema));
    }
}

TEST(ToolDefinitions, DescriptionsSpotChecked) {
    const std::vector<json> tools = tool_definitions();
    struct Row {
        const char* tool;
        const char* description;
    };
    const Row rows[] = {
        {"command_batch",
         "Run steps in order; each edit is its own undo step. A param string that is exactly \"$N.path\" (N: 0-based "
         "step index) or \"$last.path\" takes that value from an earlier step's result, e.g. {\"id\":\"$1.id\"}; "
         "\"$$\" starts a literal \"$\". Returns completed, failed and results. Stops on the first error by default."},
        {"select_tool",
         "Switch the active tool (as clicking it in the Tools panel). Ids: selection, directSelection, "
         "groupSelection, pen, rectangle, roundedRectangle, ellipse, polygon, star, lineSegment, \u2026"},
        {"undo", "Undo the last change (Edit \u2192 Undo)."},
        {"save_file",
         "Save the active document with the engine's document.save: by default to its own file in its own format "
         "(native .tarnolite unless it was opened from or saved as SVG, PDF or a restorable .ai). With `path`, the "
         "extension picks the format: .tarnolite, .qztemplate, .pdf, .svg, .svgz, .ai. Other formats are exports "
         "(see export). The reply's `format` says what was written and `warnings` what that format loses."},
        {"open_file",
         "Open a file as a new, active document: .tarnolite, .ombrelune, .galvinthorp, .svg, .svgz, .pdf, .ai, .ait, "
         ".png, .jpg, .jpeg, .gif, .webp, .tif, .tiff, .bmp, .psd, .psb, .qztemplate, .dxf, .emf, .wmf, .eps, .af, "
         ".afdesign, .afpub (see run_command document.formats). Templates (.ait, native templates) open as a new "
         "untitled document. The reply's `warnings` say what didn't come in as it was (an EPS shown as its preview "
         "image says why its PostScript couldn't be read)."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.tool);
        EXPECT_EQ(find_tool(tools, row.tool)->at("description"), row.description);
    }
    EXPECT_EQ(arg(tools, "press_key", "key"),
              parse("{\"description\":\"Key name: A\u2013Z, 0\u20139, Enter, Escape, Delete, Backspace, Tab, Space, "
                    "Left/Right/Up/Down, [ ]\u2026\",\"type\":\"string\"}"));
}

// The catalogue as the server uses it: listed the same on both roads, and
// argument names checked before a call reaches the tool.
TEST(ToolDefinitions, ServerListsAndChecksArgumentNames) {
    for (bool ui : {false, true}) {
        SCOPED_TRACE(ui);
        auto backend = std::make_unique<testing::ScriptedBackend>(ui);
        testing::ScriptedBackend* seen = backend.get();
        server::Server server(std::move(backend), std::make_unique<ToolCatalogue>());

        const auto listed = server.request("tools/list", json::object());
        ASSERT_TRUE(listed);
        json expected = json::object();
        expected["tools"] = json::array();
        for (json& tool : tool_definitions()) expected["tools"].push_back(std::move(tool));
        EXPECT_EQ(*listed, expected);

        const auto refused = server.request("tools/call", parse(R"~({"name":"undo","arguments":{"x":1}})~"));
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.error().message, "unknown argument `x` for `undo`");
        EXPECT_EQ(refused.error().code, rpc::INVALID_PARAMS);
        EXPECT_TRUE(seen->calls.empty());

        // Schema bounds and required names are the tool's own business.
        const auto passed = server.request("tools/call", parse(R"~({"name":"run_command","arguments":{}})~"));
        ASSERT_TRUE(passed);
        EXPECT_EQ(
            compact(*passed),
            R"~({"content":[{"text":"run_command: missing string argument `command`","type":"text"}],"isError":true})~");
        const auto ran = server.request("tools/call", parse(R"~({"name":"undo"})~"));
        ASSERT_TRUE(ran);
        EXPECT_EQ(seen->calls, std::vector<std::string>{R"~(engine.execute {"command":"edit.undo","params":{}})~"});
    }
}

}  // namespace
}  // namespace tarnolite_mcp::tools
