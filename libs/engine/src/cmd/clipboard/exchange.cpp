// Exchanging the clipboard with other applications: the formats Copy offers,
// the clipboard as text and PNG, and loading images, text and SVG into the
// clipboard around a point. The engine never touches the system clipboard;
// none of these commands changes a document.
#include <cmath>

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <nlohmann/json.hpp>

#include "cmd/clipboard/clipboard.hpp"
#include "tarnolite/base/try.hpp"
#include "tarnolite/doc/document.hpp"
#include "tarnolite/doc/text_object.hpp"
#include "tarnolite/engine/cmd/create.hpp"
#include "tarnolite/engine/cmd/export_pipeline.hpp"
#include "tarnolite/engine/cmd/fileio/raster_import.hpp"
#include "tarnolite/engine/cmd/typecmd.hpp"
#include "tarnolite/engine/command.hpp"
#include "tarnolite/engine/params.hpp"
#include "tarnolite/engine/session.hpp"
#include "tarnolite/format/base64.hpp"
#include "tarnolite/svg/export.hpp"
#include "tarnolite/svg/import.hpp"
#include "tarnolite/svg/text_of.hpp"

namespace tarnolite_engine::cmd::clipboard {

using nlohmann::json;
using tarnolite_doc::Document;
using tarnolite_doc::node::Node;
using tarnolite_doc::node::NodeKind;

namespace {

constexpr std::uint64_t MAX_TEXT_BYTES = 1'048'576;
constexpr double MAX_SIDE = 32768.0;
constexpr double MAX_PIXELS = 268'435'456.0;

const json* member(const json& params, std::string_view key) {
    if (!params.is_object()) return nullptr;
    const auto it = params.find(key);
    return it == params.end() ? nullptr : &*it;
}

std::optional<tarnolite_geom::Rect> area_of(const Clipboard& clip) {
    std::optional<tarnolite_geom::Rect> bounds;
    for (const Node& n : clip.nodes) tarnolite_doc::node::union_into(bounds, n.visual_bounds());
    if (!bounds || !(bounds->x1 - bounds->x0 > 0.0) || !(bounds->y1 - bounds->y0 > 0.0)) return std::nullopt;
    return bounds;
}

// The clipboard as a document cropped to the objects, when they have an area.
std::optional<Document> cropped(const Clipboard& clip) {
    const auto area = area_of(clip);
    if (!area) return std::nullopt;
    return fileio::encode::with_single_artboard(clip.to_document(), *area, "Clipboard");
}

bool text_only(const std::vector<Node>& nodes) {
    return !nodes.empty() && std::ranges::all_of(nodes, [](const Node& n) { return type_only(n); });
}

// The objects moved as one block so that the centre of their visual bounds
// lands on `center`, else on the first artboard's centre, replacing the
// session's clipboard.
std::size_t load(Session& session, Clipboard clip, const json& params) {
    const DocState* state = session.active_doc();
    tarnolite_geom::Point target{0.0, 0.0};
    if (const auto given = point_param(params, "center")) {
        target = *given;
    } else if (state && !std::as_const(state->document->artboards).empty()) {
        const auto& r = std::as_const(state->document->artboards)[0].rect;
        target = {(r.x0 + r.x1) / 2.0, (r.y0 + r.y1) / 2.0};
    }
    std::optional<tarnolite_geom::Rect> bounds;
    for (const Node& n : clip.nodes) tarnolite_doc::node::union_into(bounds, n.visual_bounds());
    if (bounds) {
        const auto m = tarnolite_geom::Affine::translate(
            {target.x - (bounds->x0 + bounds->x1) / 2.0, target.y - (bounds->y0 + bounds->y1) / 2.0});
        for (Node& n : clip.nodes) n.transform_scaled(m, {});
    }
    const std::size_t count = clip.nodes.size();
    session.clipboard = std::move(clip);
    return count;
}

EngineResult<std::vector<std::uint8_t>> data_param(const Command& command, const json& params) {
    const json* data = member(params, "dataBase64");
    if (!data || !data->is_string()) return std::unexpected(command.bad("give dataBase64"));
    auto bytes = tarnolite_format::base64_decode(data->get_ref<const std::string&>());
    if (!bytes) return std::unexpected(command.bad("bad base64"));
    return std::move(*bytes);
}

void collect_text(const Node& n, std::vector<std::string>& out) {
    if (const auto* text = n.kind.if_text()) out.push_back(text->plain_text());
    if (const auto* children = n.kind.children()) {
        for (const auto& child : *children) collect_text(*child, out);
    }
}

EngineError waits_for(std::string_view what, std::string_view needs) {
    return EngineError::message_text(fmt::format("{} is not built yet: it waits for {}", what, needs));
}

}  // namespace

bool type_only(const Node& node) {
    if (node.kind.if_text()) return true;
    const auto* group = node.kind.get_if<NodeKind::Group>();
    if (!group || group->children.empty()) return false;
    return std::ranges::all_of(group->children, [](const auto& child) { return type_only(*child); });
}

bool looks_like_svg(std::string_view text) {
    static constexpr std::string_view BOM = "\xEF\xBB\xBF";
    while (text.starts_with(BOM)) text.remove_prefix(BOM.size());
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\n' ||
                             text.front() == '\r' || text.front() == '\f' || text.front() == '\v')) {
        text.remove_prefix(1);
    }
    if (text.size() < 4) return false;
    const bool opens = text.starts_with("<svg") || text.starts_with("<?xml") || text.starts_with("<!--") ||
                       text.starts_with("<!DOCTYPE svg");
    return opens && text.find("<svg") != std::string_view::npos;
}

EngineResult<json> flavours(const Command& command, const json&) {
    const Session& session = command.session();
    const Clipboard& clip = session.clipboard;
    json out = json::array();
    if (clip.empty()) return json{{"flavours", out}};
    const bool area = area_of(clip).has_value();
    const bool all_type = std::ranges::all_of(clip.nodes, [](const Node& n) { return type_only(n); });
    if (session.prefs.copy_as_svg || all_type) out.push_back("text/plain");
    if (session.prefs.copy_as_svg) out.push_back("image/svg+xml");
    if (session.prefs.copy_as_pdf && area) out.push_back("application/pdf");
    if (area) out.push_back("image/png");
    return json{{"flavours", out}};
}

EngineResult<json> export_text(const Command& command, const json&) {
    const Clipboard& clip = command.session().clipboard;
    if (!text_only(clip.nodes)) return json{{"text", nullptr}};
    std::vector<std::string> parts;
    for (const Node& n : clip.nodes) collect_text(n, parts);
    return json{{"text", fmt::format("{}", fmt::join(parts, "\n"))}};
}

EngineResult<json> export_png(const Command& command, const json& params) {
    double scale = 1.0;
    if (const json* given = member(params, "scale"); given && given->is_number()) {
        scale = given->get<double>();
        if (!(scale > 0.0) || scale > 64.0) return std::unexpected(command.bad("scale must be a number above 0, at most 64"));
    }
    const auto doc = cropped(command.session().clipboard);
    if (!doc) return json{{"dataBase64", nullptr}};
    const auto& r = std::as_const(doc->artboards)[0].rect;
    const double width = std::max(std::round((r.x1 - r.x0) * scale), 1.0);
    const double height = std::max(std::round((r.y1 - r.y0) * scale), 1.0);
    if (width > MAX_SIDE || height > MAX_SIDE || width * height > MAX_PIXELS) {
        return std::unexpected(command.bad(fmt::format(
            "the image would be {} × {} pixels; raster exports are limited to {} pixels per side and {} megapixels: "
            "lower the scale or resolution",
            static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height), 32768, 268)));
    }
    auto encoded = TARNOLITE_TRY(
        fileio::encode::encode_with_warnings(*doc, "png", json{{"scale", scale}, {"background", "transparent"}}));
    return json{{"dataBase64", tarnolite_format::base64_encode(encoded.first)},
                {"height", static_cast<std::uint64_t>(height)},
                {"width", static_cast<std::uint64_t>(width)}};
}

EngineResult<json> export_svg(const Command& command, const json&) {
    const Clipboard& clip = command.session().clipboard;
    if (clip.empty()) return json{{"svg", nullptr}};
    return json{{"svg", tarnolite_svg::export_text(clip.to_document(), tarnolite_svg::ExportOptions{})}};
}
EngineResult<json> export_pdf(const Command&, const json&) {
    return std::unexpected(waits_for("the clipboard as PDF", "PDF export"));
}
EngineResult<json> import_pdf(const Command&, const json&) {
    return std::unexpected(waits_for("loading a PDF into the clipboard", "PDF import"));
}
EngineResult<json> import_emf(const Command&, const json&) {
    return std::unexpected(waits_for("loading a metafile into the clipboard", "the EMF and WMF reader"));
}

EngineResult<json> import_image(const Command& command, const json& params) {
    if (const json* mime = member(params, "mime"); mime && mime->is_string()) {
        const std::string& type = mime->get_ref<const std::string&>();
        if (!type.starts_with("image/") || type == "image/svg+xml") {
            return std::unexpected(
                command.bad(fmt::format("`{}` isn't a bitmap: use clipboard.importSvg, importPdf or importText", type)));
        }
    }
    const std::vector<std::uint8_t> bytes = TARNOLITE_TRY(data_param(command, params));
    auto image = fileio::load::raster_image(bytes);
    if (!image) return std::unexpected(command.bad(image.error().message()));
    // A stated resolution that is not a positive finite number counts as
    // none: the image then comes in at 72 ppi.
    const auto scale_of = [](std::optional<double> ppi) {
        return ppi && std::isfinite(*ppi) && *ppi > 0.0 ? 72.0 / *ppi : 1.0;
    };
    const double sx = scale_of(image->resolution ? std::optional(image->resolution->first) : std::nullopt);
    const double sy = scale_of(image->resolution ? std::optional(image->resolution->second) : std::nullopt);
    tarnolite_doc::node::ImageObject object;
    object.key = image->key;
    object.width = image->width;
    object.height = image->height;
    object.xf = tarnolite_geom::Affine{sx, 0.0, 0.0, sy, 0.0, 0.0};
    Node node;
    node.kind.value = tarnolite_doc::Boxed<tarnolite_doc::node::ImageObject>(std::move(object));
    Clipboard clip;
    clip.images.emplace(image->key, image->blob);
    clip.nodes.push_back(std::move(node));
    load(command.session(), std::move(clip), params);
    return json{{"count", 1},
                {"height", image->height * sy},
                {"pixelHeight", image->height},
                {"pixelWidth", image->width},
                {"width", image->width * sx}};
}

EngineResult<json> import_text(const Command& command, const json& params) {
    const json* given = member(params, "text");
    if (!given || !given->is_string()) return std::unexpected(command.bad("give text"));
    const std::string& raw = given->get_ref<const std::string&>();
    if (raw.size() > MAX_TEXT_BYTES) return std::unexpected(command.bad(fmt::format("the text is over {} MB", 1)));
    std::string text;
    text.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '\r') {
            text.push_back('\n');
            if (i + 1 < raw.size() && raw[i + 1] == '\n') ++i;
        } else {
            text.push_back(raw[i]);
        }
    }
    while (!text.empty() && text.back() == '\n') text.pop_back();
    if (std::ranges::all_of(text, [](unsigned char c) { return std::isspace(c) != 0; })) {
        return std::unexpected(command.bad("the text is empty"));
    }
    Session& session = command.session();
    auto object = tarnolite_doc::text::TextObject::point(0.0, 0.0, std::move(text), create::new_type_style(session, json::object()));
    typecmd::refresh_bounds(object);
    Node node;
    node.kind.value.emplace<NodeKind::Text>(std::move(object));
    Clipboard clip;
    clip.nodes.push_back(std::move(node));
    load(session, std::move(clip), params);
    return json{{"count", 1}};
}

EngineResult<json> import_svg(const Command& command, const json& params) {
    std::string owned;
    std::string_view text;
    if (const json* svg = member(params, "svg"); svg && svg->is_string()) {
        text = svg->get_ref<const std::string&>();
    } else if (const json* data = member(params, "dataBase64"); data && data->is_string()) {
        const std::vector<std::uint8_t> bytes = TARNOLITE_TRY(data_param(command, params));
        auto read = tarnolite_svg::text_of(bytes);
        if (!read) return std::unexpected(command.bad(read.error().message()));
        owned = std::string(read->view());
        text = owned;
    } else {
        return std::unexpected(command.bad("give svg, or dataBase64 of an SVG or SVGZ file"));
    }
    // Clipboard markup comes from no file: it may not reach files by path.
    auto imported = tarnolite_svg::import::import(text, tarnolite_svg::import::LinkContext{});
    if (!imported) return std::unexpected(command.bad(imported.error().message()));
    Clipboard clip = Clipboard::from_document(imported->document);
    if (clip.empty()) return std::unexpected(command.bad("the SVG has no drawable objects"));
    const std::size_t count = load(command.session(), std::move(clip), params);
    return json{{"count", count}, {"warnings", imported->warnings}};
}

}  // namespace tarnolite_engine::cmd::clipboard
