#include "tarnolite/engine/cmd/export_svg.hpp"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "tarnolite/doc/document.hpp"
#include "tarnolite/engine/cmd/export_artboards.hpp"
#include "tarnolite/format/writer.hpp"
#include "tarnolite/json/error.hpp"
#include "tarnolite/json/reader.hpp"
#include "tarnolite/json/value_ref.hpp"
#include "tarnolite/svg/encoding.hpp"
#include "tarnolite/svg/export.hpp"

namespace tarnolite_engine::cmd::fileio {

namespace exporter::art_over {

using tarnolite_doc::node::Node;
using tarnolite_doc::node::NodeKind;
using tarnolite_doc::node::NodePtr;

std::optional<NodePtr> kept(const NodePtr& node, const tarnolite_geom::Rect& r) {
    if (!node) return std::nullopt;
    const auto* layer = node->kind.get_if<NodeKind::Layer>();
    if (!layer || layer->clip) {
        const auto b = node->visual_bounds();
        // Touching edges overlap; a NaN coordinate fails every comparison.
        if (!b || (r.x1 >= b->x0 && b->x1 >= r.x0 && r.y1 >= b->y0 && b->y1 >= r.y0)) return node;
        return std::nullopt;
    }
    Node copy = node->clone();
    auto& children = copy.kind.get_if<NodeKind::Layer>()->children;
    tarnolite_doc::node::ChildList out;
    out.reserve(children.size());
    for (const auto& c : children) {
        if (auto k = kept(c, r)) out.push_back(std::move(*k));
    }
    children = std::move(out);
    return std::make_shared<const Node>(std::move(copy));
}

}  // namespace exporter::art_over

namespace svg {

namespace {

constexpr std::string_view SVG_NOT_OBJECT = "`svg` must be an object of SVG options (see document.formats)";

// The keys the command takes for SVG, in the order of the format's option
// rows; `svg` itself comes last and is merged apart.
constexpr std::string_view OPTION_KEYS[] = {
    "artboard",        "artboards", "range",       "useArtboards", "styling",  "outlineText", "images",
    "objectIds",       "decimals",  "minify",      "responsive",   "preserveEditing", "metadata",
    "fewerTspans",     "hiddenLayers", "encoding", "profile",      "embedFonts",
};
constexpr std::string_view BOARD_KEYS[] = {"artboard", "artboards", "range", "useArtboards"};

std::string options_error(std::string_view message) { return fmt::format("SVG options: {}", message); }

}  // namespace

std::expected<nlohmann::json, std::string> options_map(const nlohmann::json& params) {
    nlohmann::json map = nlohmann::json::object();
    if (!params.is_object()) return map;
    for (const std::string_view key : OPTION_KEYS) {
        if (const auto it = params.find(key); it != params.end()) map[std::string(key)] = *it;
    }
    if (const auto it = params.find("svg"); it != params.end() && !it->is_null()) {
        if (!it->is_object()) return std::unexpected(std::string(SVG_NOT_OBJECT));
        for (const auto& [key, value] : it->items()) map[key] = value;
    }
    return map;
}

std::expected<encode::Encoded, std::string> encode(const tarnolite_doc::Document& document,
                                                   const nlohmann::json& params, bool compress) {
    auto merged = options_map(params);
    if (!merged) return std::unexpected(std::move(merged).error());
    nlohmann::json map = std::move(*merged);
    if (!map.contains("outlineText") && document.setup.export_text == tarnolite_doc::setup::ExportText::Appearance) {
        map["outlineText"] = true;
    }

    nlohmann::json boards = nlohmann::json::object();
    for (const std::string_view key : BOARD_KEYS) {
        if (const auto it = map.find(key); it != map.end()) {
            boards[std::string(key)] = std::move(*it);
            map.erase(it);
        }
    }
    std::optional<bool> use_artboards;
    if (const auto it = boards.find("useArtboards"); it != boards.end() && !it->is_null()) {
        auto flag = tarnolite_json::read_bool(tarnolite_json::ValueRef(*it));
        if (!flag) return std::unexpected(options_error(flag.error().message()));
        use_artboards = *flag;
    }
    auto pick = encode::ArtboardPick::from_members(boards);
    if (!pick) return std::unexpected(options_error(pick.error().message()));

    auto options = tarnolite_svg::ExportOptions::from_json(map);
    if (!options) return std::unexpected(options_error(options.error()));
    if (auto refused = options->check()) return std::unexpected(options_error(*refused));

    // Each entry is one file: an artboard, or none for the whole drawing.
    std::vector<std::optional<std::size_t>> files;
    bool named = false;
    const std::size_t count = document.artboards.size();
    if (count == 0 || use_artboards == false) {
        files.push_back(std::nullopt);
    } else {
        auto chosen = pick->resolve(count);
        if (!chosen) return std::unexpected(std::move(chosen).error());
        if (*chosen) {
            named = true;
            for (const std::size_t i : **chosen) files.push_back(i);
        } else {
            files.push_back(std::size_t{0});
        }
    }

    std::vector<std::uint8_t> native;
    if (options->preserve_editing) native = tarnolite_format::save(document, false);
    std::optional<std::span<const std::uint8_t>> native_view;
    if (!native.empty()) native_view = native;

    encode::Encoded out;
    for (const auto& entry : files) {
        std::optional<tarnolite_doc::Document> cut;
        if (named && entry && *entry < count) {
            cut = document;
            const tarnolite_geom::Rect area = document.artboards[*entry].rect;
            tarnolite_doc::node::ChildList layers;
            for (const auto& layer : document.layers) {
                if (auto k = exporter::art_over::kept(layer, area)) layers.push_back(std::move(*k));
            }
            cut->layers = std::move(layers);
        }
        tarnolite_svg::ExportOptions file_options = *options;
        if (entry) file_options.artboard = static_cast<std::uint32_t>(*entry);
        tarnolite_svg::Output output = tarnolite_svg::export_full(cut ? *cut : document, file_options, native_view);
        std::vector<std::uint8_t> bytes = output.take_bytes();
        for (auto& image : output.linked) {
            bool seen = false;
            for (const auto& l : out.linked) seen = seen || l.name == image.name;
            if (!seen) out.linked.push_back(encode::LinkedFile{std::move(image.name), std::move(image.data)});
        }
        for (auto& w : output.warnings) out.warn(std::move(w));
        if (compress) bytes = tarnolite_svg::compress_bytes(bytes);
        out.files.push_back(encode::EncodedFile{entry, std::move(bytes)});
    }
    return out;
}

}  // namespace svg

}  // namespace tarnolite_engine::cmd::fileio
