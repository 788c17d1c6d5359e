#include "tarnolite/engine/cmd/export_pipeline.hpp"

#include <cmath>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "tarnolite/base/try.hpp"
#include "tarnolite/doc/document.hpp"
#include "tarnolite/engine/cmd/export_raster.hpp"
#include "tarnolite/engine/cmd/export_svg.hpp"
#include "tarnolite/engine/cmd/fileio/native.hpp"
#include "tarnolite/engine/cmd/fileio/registry.hpp"
#include "tarnolite/render/encode/raster_export.hpp"

namespace tarnolite_engine::cmd::fileio::encode {

namespace {

using tarnolite_doc::Document;

constexpr std::string_view EXPORT = "document.export";

bool is_native(std::string_view id) { return id == "tarnolite" || id == "template"; }

EngineResult<const Format*> writable(std::string_view name) {
    auto found = writable_format(name, std::nullopt);
    if (!found) return std::unexpected(bad(EXPORT, std::move(found).error()));
    return *found;
}

// The union of the drawn bounds of the top-level layers; a coordinate that is
// not a number never replaces one that is.
std::optional<tarnolite_geom::Rect> visible_art(const Document& document) {
    std::optional<tarnolite_geom::Rect> out;
    auto lower = [](double& into, double v) {
        if (std::isnan(into) || v < into) into = v;
    };
    auto upper = [](double& into, double v) {
        if (std::isnan(into) || v > into) into = v;
    };
    for (const auto& layer : document.layers) {
        if (!layer) continue;
        const auto bounds = tarnolite_render::encode::drawn_bounds(*layer);
        if (!bounds) continue;
        if (!out) {
            out = *bounds;
            continue;
        }
        lower(out->x0, bounds->x0);
        lower(out->y0, bounds->y0);
        upper(out->x1, bounds->x1);
        upper(out->y1, bounds->y1);
    }
    return out;
}

}  // namespace

Document with_single_artboard(Document document, const tarnolite_geom::Rect& rect, std::string name) {
    // The settings of a new document's first artboard, its name and
    // rectangle replaced.
    static const tarnolite_doc::Artboard FIRST = Document::create(612.0, 792.0).artboards.front();
    tarnolite_doc::Artboard board = FIRST;
    board.name = std::move(name);
    board.rect = rect;
    document.artboards = std::vector<tarnolite_doc::Artboard>{std::move(board)};
    return document;
}

Document single_artboard(const Document& document, const tarnolite_geom::Rect& rect) {
    return with_single_artboard(document, rect, "Art");
}

EngineResult<Encoded> encode_files(const Document& given, const Format& format, const nlohmann::json& params) {
    std::optional<Document> storage;
    const Document& document = given.without_edit_modes(storage);

    std::optional<bool> use_artboards;
    const bool reads_use = format.raster || format.id == "pdf" || format.id == "dxf" || format.id == "emf" ||
                           format.id == "wmf";
    if (reads_use && params.is_object()) {
        const auto it = params.find("useArtboards");
        if (it != params.end() && !it->is_null()) {
            if (!it->is_boolean()) {
                return std::unexpected(
                    bad(EXPORT, fmt::format("useArtboards must be true or false, not {}", it->dump())));
            }
            use_artboards = it->get<bool>();
        }
        if (use_artboards == false) {
            const auto art = visible_art(document);
            if (!art) return std::unexpected(bad(EXPORT, "nothing to export: the document has no visible art"));
            nlohmann::json cut = params;
            for (const char* key : {"artboard", "artboards", "range", "useArtboards"}) cut.erase(key);
            return encode_files(single_artboard(document, *art), format, cut);
        }
    }

    if (format.raster) return encode_raster(document, format, params, use_artboards);
    if (format.id == "tarnolite") return Encoded::one(TARNOLITE_TRY(native::encode(format.label, document, params)));
    if (format.id == "template") {
        Document flagged = document;
        flagged.template_ = true;
        return Encoded::one(TARNOLITE_TRY(native::encode(format.label, flagged, params)));
    }
    if (format.id == "svg" || format.id == "svgz") {
        auto encoded = svg::encode(document, params, format.id == "svgz");
        if (!encoded) return std::unexpected(bad(EXPORT, std::move(encoded).error()));
        return std::move(*encoded);
    }
    // The writers of the other formats are not part of the program yet.
    return std::unexpected(bad(EXPORT, fmt::format("no encoder for {} yet", format.label)));
}

EngineResult<Encoded> encode_all_of(const Document& document, std::string_view format_id,
                                    const nlohmann::json& params) {
    const Format* format = TARNOLITE_TRY(writable(format_id));
    // The font-substitution warning joins raster, EPS, EMF and WMF output
    // once the font database is part of the program.
    return encode_files(document, *format, params);
}

EngineResult<Encoded> encode_all(const Document& document, std::string_view format_id,
                                 const nlohmann::json& params) {
    if (is_native(format_id)) return encode_all_of(document, format_id, params);
    // Placed native documents are made whole here once placing is part of
    // the program; until then a document holds none to expand.
    return encode_all_of(document, format_id, params);
}

EngineResult<std::pair<std::vector<std::uint8_t>, std::vector<std::string>>> encode_with_warnings(
    const Document& document, std::string_view format_name, const nlohmann::json& params) {
    const Format* format = TARNOLITE_TRY(writable(format_name));
    Encoded encoded = TARNOLITE_TRY(encode_all(document, format->id, params));
    if (!encoded.linked.empty()) {
        return std::unexpected(bad(
            EXPORT, fmt::format("{} with linked images or an image map writes several files: use document.export",
                                format->label)));
    }
    if (encoded.files.size() != 1) {
        return std::unexpected(bad(
            EXPORT, fmt::format("{} writes one file per artboard here: use document.export, or name one artboard",
                                format->label)));
    }
    return std::pair{std::move(encoded.files.front().bytes), std::move(encoded.warnings)};
}

EngineResult<std::vector<std::uint8_t>> encode(const Document& document, std::string_view format_name,
                                               const nlohmann::json& params) {
    auto encoded = TARNOLITE_TRY(encode_with_warnings(document, format_name, params));
    return std::move(encoded.first);
}

}  // namespace tarnolite_engine::cmd::fileio::encode
