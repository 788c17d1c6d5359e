#include "tarnolite/mcp/prompts.hpp"

#include <nlohmann/json.hpp>

#include "tarnolite/json/writer.hpp"
#include "text.hpp"

namespace tarnolite_mcp::prompts {

namespace {

using namespace std::string_view_literals;

// ---- completion candidates

constexpr std::array POSTER_PALETTES{
    "a limited scheme of three to five colours taken from the brief"sv,
    "a monochrome scheme in one hue, varying value and opacity"sv,
    "a two-colour complementary scheme"sv,
    "an analogous scheme across neighbouring hues"sv,
};
constexpr std::array ICON_COUNTS{"4"sv, "6"sv, "8"sv, "12"sv, "16"sv};
constexpr std::array ICON_DETAILS{
    "a single flat silhouette, no strokes"sv,
    "a filled silhouette with a stroke around it"sv,
    "an outlined shape with its strokes only"sv,
    "two-tone: a filled shape and a smaller accent shape"sv,
};
constexpr std::array RECOLOR_PALETTES{
    "cluster"sv,
    "a monochrome ramp from light to dark"sv,
    "a complementary two-colour scheme"sv,
    "one hue per layer, keeping the original values"sv,
};
constexpr std::array RECOLOR_METHODS{"exact"sv, "preserveTints"sv, "scaleTints"sv, "tintsShades"sv, "hueShift"sv};
constexpr std::array EXPORT_SCALES{"1"sv, "2"sv, "3"sv, "4"sv};

constexpr Values NONE{};
constexpr Values fixed(std::span<const std::string_view> items) { return Values{items, std::nullopt}; }
constexpr Values live(Live list) { return Values{{}, list}; }

// ---- arguments

constexpr std::array POSTER_ARGS{
    PromptArg{"brief", "What the poster is for, and the words it must carry", "", NONE, true},
    PromptArg{"palette", "The colours to use, or how to choose them",
              "a limited scheme of three to five colours taken from the brief", fixed(POSTER_PALETTES), false},
    PromptArg{"text", "The exact headline and supporting lines to set",
              "invent short, concrete wording that fits the brief", NONE, false},
};

constexpr std::array ICON_SET_ARGS{
    PromptArg{"subject", "What the icons depict", "", NONE, true},
    PromptArg{"count", "How many icons in the set", "6", fixed(ICON_COUNTS), false},
    PromptArg{"detail", "How detailed each icon should be", "a single flat silhouette, no strokes",
              fixed(ICON_DETAILS), false},
};

constexpr std::array RECOLOR_ARGS{
    PromptArg{"palette", "The colours to map onto, or 'cluster' to group similar colours first", "",
              fixed(RECOLOR_PALETTES), true},
    PromptArg{"method",
              "How a row's colours take their new colour (recolor.apply's own default is exact; scaleTints "
              "suits a recolour driven from recolor.reduce)",
              "exact", fixed(RECOLOR_METHODS), false},
};

constexpr std::array TRACE_ARGS{
    PromptArg{"path", "Path to the image file", "", NONE, true},
    PromptArg{"preset", "Image Trace preset to start from", "Default", live(Live::TracePresets), false},
    PromptArg{"effect", "A live effect to apply to the traced shapes", "stylize.scribble", live(Live::Effects),
              false},
};

constexpr std::array EXPORT_ARGS{
    PromptArg{"formats", "Formats to write, in order", "svg, pdf, png", live(Live::Formats), false},
    PromptArg{"directory", "Where the files go", "the current directory", NONE, false},
    PromptArg{"scale", "Raster scale in pixels per point (raster formats only)", "2", fixed(EXPORT_SCALES),
              false},
};

// ---- templates (hard-wrapped; flow gives the message lines)

constexpr std::string_view POSTER_TEMPLATE = R"(Design a poster in Tarnolite.

Brief: {brief}
Palette: {palette}
Wording: {text}

Coordinates are points in document space: y points down and the origin is the first
artboard's top-left. Work in the document that is already open (inspect_document); only
run file.new when the brief asks for a different artboard size.

Method:
1. Plan the layout before drawing — a hierarchy of shapes, then the type on top.
2. draw_shape for geometry (rectangle with `radius` for corners, ellipse, polygon, star,
   line); draw_path for anything with curves, from `points` or from SVG `d`.
3. set_paint for colour. A fill may be "#rrggbb", [r,g,b], {c,m,y,k}, {gray} or a whole
   paint.setFill params object — pass {"gradient": {…}} for a gradient.
4. add_text for type: point type at (x, y), area type with width and height, or mode
   "area"/"onPath" to flow it in or along a path.
5. apply_effect for live effects; call it with no `effect` first to get the catalogue with
   each effect's parameters and defaults.
6. screenshot to look at what you made, fix what is wrong, and only then export.

Keep it editable: live shapes, live effects and live text. Do not flatten and do not
rasterise unless the brief asks for it.)";

constexpr std::string_view ICON_SET_TEMPLATE = R"(Draw a set of {count} icons of {subject} in Tarnolite, {detail}.

Coordinates are points in document space (y down, origin at the first artboard's top-left).

Method:
1. Decide the cell size and the gap first, then lay every icon into its own cell so the
   set reads as one family: the same stroke weight, the same optical size, the same corner
   radius.
2. Build each icon from draw_shape and draw_path — live shapes, not strokes traced from
   somewhere else. Use `points` with `in`/`out` handles for the curves a silhouette needs.
3. set_paint the whole set the same way, then break one colour out on the object that
   needs the accent.
4. screenshot the set and judge it as a set: equal weight, aligned baselines, consistent
   padding. Fix what looks off rather than adding more detail.

Return the ids of the icons in a grid, and leave them as separate objects on one layer.)";

constexpr std::string_view RECOLOR_TEMPLATE =
    R"(Recolour the current selection in Tarnolite with {palette}, using the `{method}` recolour
method.

Method:
1. inspect_document to see what is selected and what colours it actually uses.
2. If you do not know the colours, run recolor.colors first: it groups similar colours
   into rows (k-means in Lab, weighted by use) and hands back the map. Then edit the `to`
   colour of each row and apply it. That is the reliable route for artwork you did not
   draw.
3. If you know the colours, run recolor.apply directly with `map`: one row per source
   colour, `from` as keys or "#rrggbb", `to` as a colour. Each new colour keeps the model
   of the one it replaces, and gradients, meshes, text and pattern tiles follow.
4. Group the colours with `group` so the result stays editable, and use `limitTo` to snap
   new colours to a swatch library.
5. screenshot to check the result against the original intent.

One undo step covers the whole change; gradients and linked swatches stay linked.)";

constexpr std::string_view TRACE_TEMPLATE =
    R"(Trace the image at {path} in Tarnolite with the "{preset}" preset, then style the result
with the {effect} effect.

Method:
1. open_file the image: it becomes a document of its own pixel size.
2. imageTrace.make with the preset name, adjusting `params` — mode blackAndWhite,
   grayscale, color (palette limited, fullTone for photos, automatic, or documentLibrary
   to trace with the document's swatches or a swatch `library`) or logo (flat-colour logos
   only; the Flat Logo preset; colours via logoColors), then threshold, colors
   (colorDetail for fullTone and automatic), paths, corners, noise, method abutting or
   overlapping, ignoreWhite, snapCurvesToLines; for line art, strokes: true (with
   strokeWidth, the widest line in pixels) traces lines as stroked centre lines instead of
   filled outlines. Run imageTrace.presets to see every preset with its numbers. Lower
   paths and higher corners give the clean, logo-like result; high fidelity needs paths
   near 90. imageTrace.setView {view: "outlinesWithSourceImage"} draws the traced outlines
   over the image on screen to compare them (screenshots show it; exports keep the
   result).
3. apply_effect {effect} on the traced shapes. Call apply_effect with no `effect` for the
   catalogue and each effect's parameters.
4. set_paint over the traced shapes to give the artwork its own colours.
5. screenshot, then remove the placed image if it is still underneath.

The trace is real geometry: every traced shape stays selectable and editable.)";

constexpr std::string_view EXPORT_TEMPLATE =
    R"(Export the document in Tarnolite to {formats}, into {directory}, at {scale} pixels per
point for the raster formats.

Method:
1. document.formats lists every format the engine reads and writes, with each one's
   options and their defaults. Read it before exporting so the options you pass are real
   ones.
2. export once per format. A path's extension picks the format; `options` carries the
   rest, for example {"quality": 80} for jpg. pdf writes one page per artboard — all of
   them, or `artboard` (0-based) / `range` ("1-3, 5", 1-based); the other formats write
   one artboard.
3. export without a path to get the bytes back as dataBase64 instead of a file.
4. Report the `warnings` each export returns: they name what that format cannot carry.

Live effects are kept on export (geometry baked; shadows, glows and blur become SVG
filters), and text stays text unless you pass outlineText.)";

// A numbered list item of one to three digits: "1. ", "12. ", "100. ".
bool starts_numbered_item(std::string_view line) {
    const std::size_t dot = line.find(". ");
    if (dot < 1 || dot > 3) return false;
    return line.substr(0, dot).find_first_not_of("0123456789") == std::string_view::npos;
}

std::string flow_paragraph(std::string_view paragraph) {
    std::string out;
    bool first = true;
    while (!paragraph.empty()) {
        const std::size_t nl = paragraph.find('\n');
        const std::string_view raw = paragraph.substr(0, nl);
        paragraph = nl == std::string_view::npos ? std::string_view() : paragraph.substr(nl + 1);
        const std::string_view line = text::trim(raw);
        if (line.empty()) continue;
        if (!first) out += (line.starts_with("- ") || starts_numbered_item(line)) ? '\n' : ' ';
        out.append(line);
        first = false;
    }
    return out;
}

nlohmann::json text_message(std::string text) {
    nlohmann::json content = nlohmann::json::object();
    content["text"] = std::move(text);
    content["type"] = "text";
    nlohmann::json message = nlohmann::json::object();
    message["content"] = std::move(content);
    message["role"] = "user";
    return message;
}

void replace_all(std::string& text, std::string_view from, std::string_view to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

}  // namespace

const std::array<PromptDef, 5> PROMPTS{{
    {"poster", "Design a poster",
     "Lay out a poster from a brief: live shapes, gradients, type and live effects, checked with screenshots "
     "before export.",
     POSTER_ARGS, POSTER_TEMPLATE},
    {"icon-set", "Draw an icon set",
     "Build a row of consistent icons as live vector shapes on a grid, then check them as a set.", ICON_SET_ARGS,
     ICON_SET_TEMPLATE},
    {"recolor", "Recolour artwork",
     "Recolour the selection with explicit rows, or cluster its colours first with recolor.colors.", RECOLOR_ARGS,
     RECOLOR_TEMPLATE},
    {"trace-and-style", "Trace an image and style it",
     "Trace a placed raster with Image Trace, then apply a live effect and paint over the result.", TRACE_ARGS,
     TRACE_TEMPLATE},
    {"export-set", "Export an artboard set",
     "Export every artboard in several formats at once, with per-format options, and report what each one lost.",
     EXPORT_ARGS, EXPORT_TEMPLATE},
}};

const PromptDef* find_prompt(std::string_view name) {
    for (const PromptDef& prompt : PROMPTS) {
        if (prompt.name == name) return &prompt;
    }
    return nullptr;
}

const PromptArg* find_argument(const PromptDef& prompt, std::string_view name) {
    for (const PromptArg& arg : prompt.arguments) {
        if (arg.name == name) return &arg;
    }
    return nullptr;
}

std::string flow(std::string_view text) {
    std::string out;
    for (bool first = true;; first = false) {
        const std::size_t split = text.find("\n\n");
        if (!first) out += "\n\n";
        out += flow_paragraph(text.substr(0, split));
        if (split == std::string_view::npos) break;
        text.remove_prefix(split + 2);
    }
    return out;
}

nlohmann::json list() {
    nlohmann::json prompts = nlohmann::json::array();
    for (const PromptDef& prompt : PROMPTS) {
        nlohmann::json arguments = nlohmann::json::array();
        for (const PromptArg& arg : prompt.arguments) {
            nlohmann::json a = nlohmann::json::object();
            a["description"] = std::string(arg.description);
            a["name"] = std::string(arg.name);
            a["required"] = arg.required;
            arguments.push_back(std::move(a));
        }
        nlohmann::json p = nlohmann::json::object();
        p["arguments"] = std::move(arguments);
        p["description"] = std::string(prompt.description);
        p["name"] = std::string(prompt.name);
        p["title"] = std::string(prompt.title);
        prompts.push_back(std::move(p));
    }
    nlohmann::json result = nlohmann::json::object();
    result["prompts"] = std::move(prompts);
    return result;
}

RpcResult get(const nlohmann::json& params) {
    const auto invalid = [](std::string message) {
        return std::unexpected(RpcError{rpc::INVALID_PARAMS, std::move(message)});
    };
    const nlohmann::json* name = nullptr;
    if (params.is_object()) {
        const auto it = params.find("name");
        if (it != params.end() && it->is_string()) name = &*it;
    }
    if (name == nullptr) return invalid("missing prompt `name`");
    const std::string& wanted = name->get_ref<const std::string&>();
    const PromptDef* prompt = find_prompt(wanted);
    if (prompt == nullptr) {
        std::string names;
        for (const PromptDef& p : PROMPTS) {
            if (!names.empty()) names += '|';
            names.append(p.name);
        }
        return invalid(fmt::format("unknown prompt `{}` ({})", wanted, names));
    }

    const nlohmann::json* arguments = nullptr;
    if (const auto it = params.find("arguments"); it != params.end() && it->is_object()) arguments = &*it;

    std::string text = flow(prompt->template_text);
    for (const PromptArg& arg : prompt->arguments) {
        std::string value;
        if (arguments != nullptr) {
            const auto it = arguments->find(std::string(arg.name));
            if (it != arguments->end() && !it->is_null()) {
                value = it->is_string() ? it->get<std::string>() : tarnolite_json::to_compact_text(*it);
            }
        }
        if (value.empty()) {
            if (arg.required) return invalid(fmt::format("prompt `{}` needs the `{}` argument", prompt->name, arg.name));
            value = arg.default_value;
        }
        replace_all(text, fmt::format("{{{}}}", arg.name), value);
    }

    nlohmann::json messages = nlohmann::json::array();
    messages.push_back(text_message(std::move(text)));
    nlohmann::json result = nlohmann::json::object();
    result["description"] = std::string(prompt->description);
    result["messages"] = std::move(messages);
    return result;
}

}  // namespace tarnolite_mcp::prompts
