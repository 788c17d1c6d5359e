#include "tarnolite/mcp/tool_definitions.hpp"

#include <array>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "tarnolite/engine/cmd/fileio/registry.hpp"

namespace tarnolite_mcp::tools {

namespace {

using nlohmann::json;

namespace fileio = tarnolite_engine::cmd::fileio;

// "a, .b, .c": the extensions joined for a sentence that already wrote the
// first dot.
std::string join_extensions(std::initializer_list<std::string_view> extensions) {
    std::string out;
    for (std::string_view extension : extensions) {
        if (!out.empty()) out += ", .";
        out += extension;
    }
    return out;
}

std::string save_file_description() {
    std::string extensions;
    for (std::string_view name : {"tarnolite", "template", "pdf", "svg", "svgz", "ai"}) {
        const fileio::Format* record = fileio::format(name);
        if (record == nullptr || record->extensions.empty()) continue;
        if (!extensions.empty()) extensions += ", .";
        extensions += record->extensions.front();
    }
    return "Save the active document with the engine's document.save: by default to its own file in its own format "
           "(native .tarnolite unless it was opened from or saved as SVG, PDF or a restorable .ai). With `path`, the "
           "extension picks the format: ." +
           extensions +
           ". Other formats are exports (see export). The reply's `format` says what was written and `warnings` what "
           "that format loses.";
}

std::string open_file_description() {
    // What opening accepts is wider than the registry's ids, so this list is
    // fixed rather than derived.
    return "Open a file as a new, active document: ." +
           join_extensions({"tarnolite",  "ombrelune", "galvinthorp", "svg",  "svgz", "pdf",  "ai",       "ait",  "png",
                            "jpg",        "jpeg",      "gif",         "webp", "tif",  "tiff", "bmp",      "psd",  "psb",
                            "qztemplate", "dxf",       "emf",         "wmf",  "eps",  "af",   "afdesign", "afpub"}) +
           " (see run_command document.formats). Templates (.ait, native templates) open as a new untitled document. "
           "The reply's `warnings` say what didn't come in as it was (an EPS shown as its preview image says why its "
           "PostScript couldn't be read).";
}

json writable_format_ids() {
    json ids = json::array();
    for (const fileio::Format& record : fileio::formats()) {
        if (record.write) ids.push_back(std::string(record.id));
    }
    return ids;
}

json typed(std::string_view type) {
    json schema = json::object();
    schema["type"] = std::string(type);
    return schema;
}

json described(json schema, std::string_view description) {
    schema["description"] = std::string(description);
    return schema;
}

json boolean() { return typed("boolean"); }

json object_arg() { return typed("object"); }

json integer(std::optional<int> minimum = std::nullopt, std::optional<int> maximum = std::nullopt) {
    json schema = typed("integer");
    if (minimum) schema["minimum"] = *minimum;
    if (maximum) schema["maximum"] = *maximum;
    return schema;
}

json array_of(json items) {
    json schema = typed("array");
    schema["items"] = std::move(items);
    return schema;
}

json ids_arg() { return array_of(typed("integer")); }

json one_of_words(std::initializer_list<std::string_view> words) {
    json schema = typed("string");
    schema["enum"] = json::array();
    for (std::string_view word : words) schema["enum"].push_back(std::string(word));
    return schema;
}

json no_arguments() { return obj(json::object(), {}); }

constexpr bool READ_ONLY = true;
constexpr bool ACTING = false;

}  // namespace

json tool(std::string_view name, std::string_view title, std::string_view description, json input_schema,
          bool read_only) {
    const bool reads_only = read_only && name != "export" && name != "save_file" && name != "screenshot";
    json annotations = json::object();
    annotations["destructiveHint"] = !reads_only;
    annotations["idempotentHint"] = reads_only;
    annotations["openWorldHint"] = false;
    annotations["readOnlyHint"] = reads_only;
    annotations["title"] = std::string(title);

    json definition = json::object();
    definition["annotations"] = std::move(annotations);
    definition["description"] = std::string(description);
    definition["inputSchema"] = std::move(input_schema);
    definition["name"] = std::string(name);
    definition["title"] = std::string(title);
    return definition;
}

json obj(json properties, const std::vector<std::string_view>& required) {
    json schema = json::object();
    schema["additionalProperties"] = false;
    schema["properties"] = std::move(properties);
    if (!required.empty()) {
        schema["required"] = json::array();
        for (std::string_view name : required) schema["required"].push_back(std::string(name));
    }
    schema["type"] = "object";
    return schema;
}

json num(std::string_view description) { return described(typed("number"), description); }

json string(std::string_view description) { return described(typed("string"), description); }

json mods_schema() {
    json properties = json::object();
    for (std::string_view key : {"shift", "alt", "cmd", "ctrl"}) properties[std::string(key)] = boolean();
    json schema = json::object();
    schema["additionalProperties"] = false;
    schema["description"] = "Modifier keys held (cmd = Command on macOS / Ctrl elsewhere; alt = Option)";
    schema["properties"] = std::move(properties);
    schema["type"] = "object";
    return schema;
}

json paint_schema(std::string_view label) {
    json numbers = array_of(typed("number"));
    json schema = json::object();
    schema["anyOf"] = json::array({typed("string"), std::move(numbers), typed("object")});
    schema["description"] =
        std::string(label) +
        R"~(: "#rrggbb", "none", [r,g,b] (0..1), {"c","m","y","k"}, {"gray"}, or a full paint.setFill )~"
        R"~(params object ({"gradient":…} / {"swatch":name}))~";
    return schema;
}

std::vector<json> tool_definitions() {
    std::vector<json> tools;
    tools.reserve(32);

    {
        json p = json::object();
        p["filter"] = string("Case-insensitive id, label or menu substring");
        p["enabled_only"] = boolean();
        tools.push_back(
            tool("command_list", "List commands",
                 "Discover command ids, labels, parameter descriptions and enabled state. Returns an array.",
                 obj(std::move(p), {}), READ_ONLY));
    }
    {
        json p = json::object();
        p["id"] = string("Command id");
        p["params"] = object_arg();
        tools.push_back(tool("command_run", "Run a command",
                             "Run an engine command by id with its JSON params. Command parameters follow the "
                             "registry's descriptions.",
                             obj(std::move(p), {"id"}), ACTING));
    }
    {
        json step = json::object();
        step["id"] = string("Command id");
        step["params"] = object_arg();
        json p = json::object();
        p["steps"] = array_of(obj(std::move(step), {"id"}));
        json stop = boolean();
        stop["default"] = true;
        p["stop_on_error"] = std::move(stop);
        tools.push_back(
            tool("command_batch", "Run several commands",
                 R"~(Run steps in order; each edit is its own undo step. A param string that is exactly )~"
                 R"~("$N.path" (N: 0-based step index) or "$last.path" takes that value from an earlier step's )~"
                 R"~(result, e.g. {"id":"$1.id"}; "$$" starts a literal "$". Returns completed, failed and )~"
                 R"~(results. Stops on the first error by default.)~",
                 obj(std::move(p), {"steps"}), ACTING));
    }
    {
        json p = json::object();
        p["depth"] = integer(0);
        p["childLimit"] = integer(0);
        tools.push_back(tool("doc_inspect", "Inspect document",
                             "Summary of the active document, including artboards, layer tree, selection and history.",
                             obj(std::move(p), {}), READ_ONLY));
    }
    {
        json p = json::object();
        p["max_side"] = integer(1, 4096);
        tools.push_back(tool("render_preview", "Render a preview",
                             "Render the first artboard as inline PNG without changing the document. max_side "
                             "defaults to 1024, limited to 1..4096.",
                             obj(std::move(p), {}), READ_ONLY));
    }
    tools.push_back(tool("ui_inspect", "Inspect the interface",
                         "Inspect the connected desktop interface; returns a tool error in headless mode.",
                         no_arguments(), READ_ONLY));
    tools.push_back(tool("ui_screenshot", "Capture the interface",
                         "Capture the connected desktop window as inline PNG; requires a running desktop app.",
                         no_arguments(), READ_ONLY));
    {
        json p = json::object();
        p["filter"] =
            string(R"~(Case-insensitive substring matched against id, label and menu path (e.g. "align", "Object"))~");
        p["enabledOnly"] = described(boolean(), "Only commands that can run right now");
        tools.push_back(tool("list_commands", "List commands",
                             "List Tarnolite commands (id, label, menu path, shortcut, parameter description, enabled "
                             "state). Every editing action is a command; run any of them with run_command. Coordinates "
                             "are points in document space, y down, origin at the first artboard's top-left.",
                             obj(std::move(p), {}), READ_ONLY));
    }
    {
        json p = json::object();
        p["command"] = string("Command id, e.g. shape.rectangle, object.group, paint.setFill");
        p["params"] = described(object_arg(), "Command parameters");
        tools.push_back(
            tool("run_command", "Run command",
                 R"~(Execute any Tarnolite command by id with JSON params (see list_commands for ids and )~"
                 R"~(params). Examples: {"command":"object.group"}, )~"
                 R"~({"command":"object.align","params":{"align":"left"}}, )~"
                 R"~({"command":"file.new","params":{"width":800,"height":600}}. Returns the command's result )~"
                 R"~((e.g. {id} for creation commands).)~",
                 obj(std::move(p), {"command"}), ACTING));
    }
    {
        json p = json::object();
        p["depth"] = described(integer(0),
                               "Child levels of the layer tree to include (default all; 0 = top layers with counts)");
        p["childLimit"] =
            described(integer(0), "Children shown per node (default all; a level that shows fewer reports childCount)");
        tools.push_back(tool("inspect_document", "Inspect document",
                             "Summary of the active document: artboards, layer tree (ids, names, kinds, bounds, "
                             "fill/stroke), selection, undo history, current tool and default paint. On a large "
                             "document pass depth: 0 for the layer skeleton (truncated levels report childCount), then "
                             "locate objects with run_command document.find and read them with document.node.",
                             obj(std::move(p), {}), READ_ONLY));
    }
    tools.push_back(tool("inspect_ui", "Inspect UI",
                         "UI state of the running desktop app: tool and options, panels, dialogs, view (zoom/center), "
                         "window, documents, perf. Desktop app only.",
                         no_arguments(), READ_ONLY));
    {
        json p = json::object();
        p["tool"] = string("Tool id");
        tools.push_back(tool("select_tool", "Select tool",
                             "Switch the active tool (as clicking it in the Tools panel). Ids: selection, "
                             "directSelection, groupSelection, pen, rectangle, roundedRectangle, ellipse, polygon, "
                             "star, lineSegment, \u2026",
                             obj(std::move(p), {"tool"}), ACTING));
    }
    {
        json event = json::object();
        event["kind"] = one_of_words({"down", "drag", "up", "move", "doubleclick"});
        event["x"] = num("Document x (pt)");
        event["y"] = num("Document y (pt)");
        event["mods"] = mods_schema();
        event["pressure"] = num("Pen pressure 0..1 (default 1): the Liquify tools' intensity with Use Pressure Pen on");
        event["holdMs"] =
            num("Milliseconds the pointer then holds still, button down (0..60000): Twirl, Pucker and Bloat keep "
                "applying");
        json events = array_of(obj(std::move(event), {"kind", "x", "y"}));
        events["minItems"] = 1;
        json p = json::object();
        p["tool"] = string("Optional tool to select before the gesture");
        p["events"] = std::move(events);
        p["mods"] = mods_schema();
        tools.push_back(tool("pointer_gesture", "Pointer gesture",
                             "Drive the active tool with mouse events in document coordinates, exactly like the mouse "
                             "would (e.g. a rectangle drag: down at (100,100), drag to (200,150), up at (200,150)). "
                             "Optionally selects `tool` first.",
                             obj(std::move(p), {"events"}), ACTING));
    }
    {
        json pair = array_of(typed("number"));
        pair["minItems"] = 2;
        json point = json::object();
        point["anyOf"] = json::array({std::move(pair), typed("object")});
        json p = json::object();
        p["points"] =
            described(array_of(std::move(point)), "Anchors: [x,y] pairs or {x, y, in?, out?, smooth?} objects");
        p["d"] = string(R"~(SVG path data (alternative to points), e.g. "M0 0 L100 0 L50 80 Z")~");
        p["closed"] = described(boolean(), "Close the path (points only)");
        p["fill"] = paint_schema("Fill");
        p["stroke"] = paint_schema("Stroke");
        p["strokeWidth"] = num("Stroke weight in pt");
        tools.push_back(tool("draw_path", "Draw path",
                             "Create a path from points ([[x,y],\u2026] or [{x,y,in?:[x,y],out?:[x,y]},\u2026] with "
                             "B\u00e9zier handles) or SVG path data `d`, then apply optional paint. Returns the new "
                             "object id.",
                             obj(std::move(p), {}), ACTING));
    }
    {
        json p = json::object();
        p["shape"] = one_of_words({"rectangle", "ellipse", "polygon", "star", "line"});
        p["x"] = num("Left (rectangle/ellipse)");
        p["y"] = num("Top (rectangle/ellipse)");
        p["width"] = num("Width (rectangle/ellipse)");
        p["height"] = num("Height (rectangle/ellipse)");
        p["radius"] = num("Corner radius (rectangle) or radius (polygon)");
        p["cx"] = num("Centre x (polygon/star)");
        p["cy"] = num("Centre y (polygon/star)");
        p["sides"] = described(integer(3), "Polygon sides (default 6)");
        p["radius1"] = num("Star outer radius");
        p["radius2"] = num("Star inner radius");
        p["points"] = described(integer(3), "Star points (default 5)");
        p["rotation"] = num("Rotation in degrees (polygon/star)");
        p["x1"] = num("Line start x");
        p["y1"] = num("Line start y");
        p["x2"] = num("Line end x");
        p["y2"] = num("Line end y");
        p["fill"] = paint_schema("Fill");
        p["stroke"] = paint_schema("Stroke");
        p["strokeWidth"] = num("Stroke weight in pt");
        tools.push_back(tool("draw_shape", "Draw shape",
                             "Create a live shape and apply optional paint. rectangle/ellipse: x, y, width, height "
                             "(rectangle: radius = corner radius). polygon: cx, cy, radius, sides. star: cx, cy, "
                             "radius1, radius2, points. line: x1, y1, x2, y2. Returns the new object id.",
                             obj(std::move(p), {"shape"}), ACTING));
    }
    {
        json p = json::object();
        p["fill"] = paint_schema("Fill");
        p["stroke"] = paint_schema("Stroke");
        p["strokeWidth"] = num("Stroke weight in pt");
        p["ids"] = described(ids_arg(), "Object ids (default: the selection)");
        tools.push_back(
            tool("set_paint", "Set paint",
                 "Set fill, stroke and/or stroke weight on the selection (or `ids`) and as the default for new art.",
                 obj(std::move(p), {}), ACTING));
    }
    {
        json p = json::object();
        p["key"] = string(
            "Key name: A\u2013Z, 0\u20139, Enter, Escape, Delete, Backspace, Tab, Space, "
            "Left/Right/Up/Down, [ ]\u2026");
        p["mods"] = mods_schema();
        tools.push_back(
            tool("press_key", "Press key",
                 R"~(Send a key press with modifiers, e.g. {key:"Z", mods:{cmd:true}} (undo), {key:"Escape"}, )~"
                 R"~({key:"Enter"}. In the desktop app it goes through the real keyboard path; headless, it )~"
                 R"~(runs the command or tool bound to that shortcut.)~",
                 obj(std::move(p), {"key"}), ACTING));
    }
    {
        json p = json::object();
        p["text"] = string("Text to type");
        tools.push_back(tool("type_text", "Type text",
                             "Type text into the focused widget (text tool, dialog field). Desktop app only.",
                             obj(std::move(p), {"text"}), ACTING));
    }
    {
        json p = json::object();
        p["command"] = string("Menu command id");
        p["params"] = object_arg();
        tools.push_back(tool("invoke_menu", "Invoke menu",
                             "Invoke a menu item by its command id (same ids as list_commands, including UI-only "
                             "commands like view.zoomIn or window.* in the desktop app).",
                             obj(std::move(p), {"command"}), ACTING));
    }
    {
        json p = json::object();
        p["panel"] = string("Panel id or display label");
        tools.push_back(tool(
            "open_panel", "Open panel",
            "Open a panel in the desktop app's dock by id (layers, swatches, stroke, align, pathfinder, transform, "
            "\u2026; case-insensitive, display labels like \"Layers\" work too). Desktop app only.",
            obj(std::move(p), {"panel"}), ACTING));
    }
    {
        json p = json::object();
        p["path"] = string("Also write the PNG here");
        p["scale"] = num("Pixels per point (default 1)");
        p["artboard"] = described(integer(0), "Artboard index (default 0)");
        p["window"] = described(boolean(), "Capture the app window (desktop app only)");
        // Asked for as read-only; the name rule makes it acting, as it can
        // write a file.
        tools.push_back(tool("screenshot", "Screenshot",
                             "Render the active artboard to PNG and return it as an image (optionally also saving it "
                             "to `path`). With window:true (desktop app only) captures the whole app window instead.",
                             obj(std::move(p), {}), READ_ONLY));
    }
    {
        json p = json::object();
        p["path"] = string("File path");
        tools.push_back(tool("open_file", "Open file", open_file_description(), obj(std::move(p), {"path"}), ACTING));
    }
    {
        json p = json::object();
        p["path"] = string("Destination; its extension picks the format (default: the document's own file)");
        tools.push_back(tool("save_file", "Save file", save_file_description(), obj(std::move(p), {}), ACTING));
    }
    {
        json format = described(typed("string"), "Default: from the path's extension");
        format["enum"] = writable_format_ids();
        json p = json::object();
        p["format"] = std::move(format);
        p["path"] = string("Destination file (omit to get dataBase64)");
        p["scale"] = num("Raster pixels per point (default 1)");
        p["artboard"] = described(integer(0), "0-based artboard (default: the first; PDF default: all)");
        p["range"] = string(R"~(1-based artboards such as "1-3, 5" (PDF: one page each; other formats take one))~");
        p["selection"] = described(boolean(), "Export only the selection, cropped to it");
        p["outlineText"] = described(boolean(), "SVG: text as outlines (viewable without the fonts)");
        p["options"] =
            described(object_arg(),
                      R"~(More format options, passed through (see run_command document.formats), e.g. {"quality": )~"
                      R"~(80} for jpg)~");
        tools.push_back(tool(
            "export", "Export",
            "Export the active document with the engine's document.export (the same bytes in the app and headless), "
            "in any format of the `format` enum: vectors (svg/svgz with the artboard as viewBox, eps, dxf, emf, wmf), "
            "pdf (one page per artboard: all, or `artboard` / `range`), rasters (one rendered artboard: png, jpg, "
            "webp, gif, png8 as an indexed .png, tiff, bmp, tga, psd with its layers), txt (the stories, back to "
            "front), tarnolite or template (a native copy or template; the document keeps its path). run_command "
            "document.formats lists each format's options. `selection: true` exports only the selected objects, "
            "cropped to their bounds. Template layers are left out; live effects are kept (geometry baked, SVG "
            "filters for shadows/glows/blur). Without `path` the bytes come back as dataBase64.",
            obj(std::move(p), {}), ACTING));
    }
    {
        json p = json::object();
        p["text"] = typed("string");
        p["x"] = num("Baseline origin x (point/area type: left)");
        p["y"] = num("First baseline y (area type: top)");
        p["width"] = num("Area type frame width");
        p["height"] = num("Area type frame height");
        p["path"] = described(integer(), "Existing path id to flow the text in (area) or along (onPath)");
        p["mode"] = one_of_words({"area", "onPath"});
        p["pathEffect"] = one_of_words({"rainbow", "skew", "3dRibbon", "stairStep", "gravity"});
        p["size"] = num("Font size in pt");
        p["font"] = string("Font family");
        p["color"] = paint_schema("Text colour (#rrggbb)");
        tools.push_back(tool("add_text", "Add text",
                             "Create point type at (x, y) (the first baseline), area type when width/height are "
                             "given, or type in/on an existing path (`path` id + `mode` area|onPath; `pathEffect` "
                             "rainbow|skew|3dRibbon|stairStep|gravity). Returns the text object id.",
                             obj(std::move(p), {"text"}), ACTING));
    }
    {
        json p = json::object();
        p["effect"] = string("Effect id (see the catalogue)");
        p["params"] = described(object_arg(), "Effect parameters; missing keys take the dialog defaults");
        p["ids"] = ids_arg();
        tools.push_back(tool("apply_effect", "Apply live effect",
                             "Append a live effect (Effect menu) to the selection or `ids`. Omit `effect` to get the "
                             "catalogue (ids, parameters, defaults). Examples: stylize.dropShadow {x, y, blur, "
                             "opacity}, distort.roughen, warp.arc {bend}, path.offsetPath {offset}, pathfinder.add (on "
                             "groups), blur.gaussian {radius}.",
                             obj(std::move(p), {}), ACTING));
    }
    {
        json p = json::object();
        p["operation"] = one_of_words(
            {"unite", "minusFront", "intersect", "exclude", "divide", "trim", "merge", "crop", "outline", "minusBack"});
        p["ids"] = ids_arg();
        tools.push_back(tool("pathfinder", "Pathfinder",
                             "Combine the selected (or `ids`) objects destructively, back to front: unite, minusFront, "
                             "intersect, exclude, divide, trim, merge, crop, outline, minusBack. For a non-destructive "
                             "version apply the pathfinder.* effect to a group.",
                             obj(std::move(p), {"operation"}), ACTING));
    }
    {
        json origin = array_of(typed("number"));
        origin["minItems"] = 2;
        origin["maxItems"] = 2;
        json p = json::object();
        p["ids"] = ids_arg();
        p["dx"] = num("Move right");
        p["dy"] = num("Move down");
        p["rotate"] = num("Rotation in degrees");
        p["scale"] = num("Uniform scale in %");
        p["scaleX"] = num("Horizontal scale in %");
        p["scaleY"] = num("Vertical scale in %");
        p["reflect"] = one_of_words({"vertical", "horizontal"});
        p["shear"] = num("Shear angle in degrees (horizontal axis)");
        p["origin"] = std::move(origin);
        p["copy"] = boolean();
        tools.push_back(tool("transform", "Transform",
                             "Move, rotate, scale, reflect or shear the selection (or `ids`); several may be combined "
                             "and run in that order. Angles in degrees (counter-clockwise), scale in %. `origin` [x,y] "
                             "defaults to the selection centre; `copy` transforms a copy.",
                             obj(std::move(p), {}), ACTING));
    }
    {
        json blank_or_number = json::object();
        blank_or_number["type"] = json::array({"number", "null"});
        json p = json::object();
        p["type"] =
            one_of_words({"column", "stackedColumn", "bar", "stackedBar", "line", "area", "scatter", "pie", "radar"});
        p["x"] = num("Plot left");
        p["y"] = num("Plot top");
        p["width"] = num("Plot width");
        p["height"] = num("Plot height");
        p["csv"] = typed("string");
        p["series"] = array_of(typed("string"));
        p["categories"] = array_of(typed("string"));
        p["rows"] = array_of(array_of(std::move(blank_or_number)));
        tools.push_back(
            tool("create_graph", "Create graph",
                 "Create a graph (graph tools) in the plot rectangle. Data as `csv` (first row: empty cell then series "
                 "names; then one row per category: label, values\u2026) or `series`/`categories`/`rows`. An empty CSV "
                 "cell or a null in `rows` is a blank value (no column; lines break around it); a number in straight "
                 "quotes is a label. Edit later with run_command graph.setData / graph.setType.",
                 obj(std::move(p), {"x", "y", "width", "height"}), ACTING));
    }
    {
        json p = json::object();
        p["ids"] = ids_arg();
        p["offset"] = num("Gap between text and object (default 6 pt)");
        p["invert"] = boolean();
        p["release"] = boolean();
        tools.push_back(tool("text_wrap", "Text wrap",
                             "Make the selected (or `ids`) objects wrap objects: area type below them in the same "
                             "layer flows around them (offset in pt, invert = flow inside). `release: true` removes "
                             "the wrap.",
                             obj(std::move(p), {}), ACTING));
    }
    tools.push_back(tool("undo", "Undo", "Undo the last change (Edit \u2192 Undo).", no_arguments(), ACTING));
    tools.push_back(tool("redo", "Redo", "Redo the last undone change (Edit \u2192 Redo).", no_arguments(), ACTING));
    return tools;
}

}  // namespace tarnolite_mcp::tools
