// The native encoding: options from command parameters, the compression
// preference, the preview picture, the whole encoding and the colour
// profiles a native file carries.
#include "tarnolite/engine/cmd/fileio/native.hpp"

#include <cmath>

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "tarnolite/base/try.hpp"
#include "tarnolite/color/cms/profiles.hpp"
#include "tarnolite/doc/document.hpp"
#include "tarnolite/engine/prefs.hpp"
#include "tarnolite/format/writer.hpp"
#include "tarnolite/json/error.hpp"
#include "tarnolite/json/reader.hpp"
#include "tarnolite/json/value_ref.hpp"
#include "tarnolite/render/encode/raster_export.hpp"
#include "tarnolite/render/raster_size.hpp"
#include "tarnolite/render/renderer.hpp"

namespace tarnolite_engine::cmd::fileio::native {

namespace {

constexpr std::string_view EXPORT_ID = "document.export";
constexpr double PREVIEW_SIDE = 256.0;
constexpr std::size_t MAX_INSTALLED_PROFILES = 8;

// The native keys as the parameters give them.
struct Params {
    std::optional<std::uint32_t> version;
    bool preview = false;
    std::optional<bool> compress;
    bool include_linked = false;
    std::optional<bool> embed_profiles;
    bool pdf_compatible = false;
};

tarnolite_json::Result<Params> read_params(const nlohmann::json& params) {
    Params out;
    if (!params.is_object()) return out;
    const auto optional_bool = [](tarnolite_json::ValueRef v) -> tarnolite_json::Result<std::optional<bool>> {
        if (v.is_null()) return std::optional<bool>();
        return std::optional<bool>(TARNOLITE_TRY(tarnolite_json::read_bool(v)));
    };
    // Members in key order, so the first offending key is the first by name.
    for (const auto& [key, value] : params.items()) {
        const tarnolite_json::ValueRef v(value);
        if (key == "version") {
            if (!v.is_null()) out.version = TARNOLITE_TRY(tarnolite_json::read_u32(v));
        } else if (key == "preview") {
            out.preview = TARNOLITE_TRY(tarnolite_json::read_bool(v));
        } else if (key == "compress") {
            out.compress = TARNOLITE_TRY(optional_bool(v));
        } else if (key == "includeLinked") {
            out.include_linked = TARNOLITE_TRY(tarnolite_json::read_bool(v));
        } else if (key == "embedProfiles") {
            out.embed_profiles = TARNOLITE_TRY(optional_bool(v));
        } else if (key == "pdfCompatible") {
            out.pdf_compatible = TARNOLITE_TRY(tarnolite_json::read_bool(v));
        }
    }
    return out;
}

// The region of the preview: the first artboard, else the art drawn by the
// top-level layers; coordinates that are not numbers take no part.
std::optional<tarnolite_geom::Rect> preview_region(const tarnolite_doc::Document& doc) {
    if (!doc.artboards.empty()) return doc.artboards.front().rect;
    std::optional<tarnolite_geom::Rect> region;
    const auto lower = [](double a, double b) { return std::isnan(a) ? b : std::isnan(b) ? a : std::min(a, b); };
    const auto upper = [](double a, double b) { return std::isnan(a) ? b : std::isnan(b) ? a : std::max(a, b); };
    for (const auto& layer : doc.layers) {
        const auto drawn = tarnolite_render::encode::drawn_bounds(*layer);
        if (!drawn) continue;
        if (!region) {
            region = *drawn;
            continue;
        }
        region = tarnolite_geom::Rect{lower(region->x0, drawn->x0), lower(region->y0, drawn->y0),
                                      upper(region->x1, drawn->x1), upper(region->y1, drawn->y1)};
    }
    return region;
}

}  // namespace

EngineResult<NativeOptions> save_options(std::string_view command_id, std::string_view format_label,
                                         const tarnolite_doc::Document& doc, const nlohmann::json& params) {
    auto read = read_params(params);
    if (!read) return std::unexpected(bad(EXPORT_ID, fmt::format("{} options: {}", format_label, read.error().message())));
    NativeOptions out;
    tarnolite_format::SaveOptions& options = out.options;
    options.pretty = doc.node_count() <= tarnolite_format::PRETTY_NODE_LIMIT;
    options.compress = read->compress.value_or(false);
    options.version = read->version.value_or(tarnolite_format::CURRENT_VERSION);
    options.include_linked = read->include_linked;
    if (read->embed_profiles.value_or(true)) options.profiles = embedded_profiles(doc);
    if (auto checked = options.check(); !checked) return std::unexpected(bad(command_id, checked.error().message()));
    out.preview_wanted = read->preview;
    out.pdf_wanted = read->pdf_compatible;
    return out;
}

nlohmann::json with_compression_pref(const Prefs& prefs, const nlohmann::json& params) {
    nlohmann::json out = params.is_object() ? params : nlohmann::json::object();
    if (const auto it = out.find("compress"); it != out.end() && !it->is_null()) return out;
    if (const auto it = out.find("version"); it != out.end()) {
        const bool old = (it->is_number_unsigned() && it->get<std::uint64_t>() < 3) ||
                         (it->is_number_integer() && !it->is_number_unsigned() && it->get<std::int64_t>() >= 0 &&
                          it->get<std::int64_t>() < 3);
        if (old) return out;
    }
    out["compress"] = prefs.use_compression;
    return out;
}

EngineResult<std::optional<std::vector<std::uint8_t>>> preview_png(const tarnolite_doc::Document& doc) {
    using None = std::optional<std::vector<std::uint8_t>>;
    const auto region = preview_region(doc);
    if (!region) return None();
    const double width = region->x1 - region->x0;
    const double height = region->y1 - region->y0;
    const double larger = std::isnan(height) ? width : std::max(width, height);
    const double scale = PREVIEW_SIDE / larger;
    if (!std::isfinite(scale) || !(scale > 0.0)) return None();
    if (!tarnolite_render::raster_size(*region, scale)) return None();
    tarnolite_render::Renderer renderer;
    const tarnolite_render::Rendered pixels = renderer.render_region(doc, *region, scale, false);
    auto png = pixels.to_png();
    if (!png) return std::unexpected(EngineError::message_text(png.error().message()));
    return None(std::move(*png));
}

EngineResult<std::vector<std::uint8_t>> encode(std::string_view format_label, const tarnolite_doc::Document& doc,
                                               const nlohmann::json& params) {
    NativeOptions native = TARNOLITE_TRY(save_options(EXPORT_ID, format_label, doc, params));
    // Placed documents keep their previews until the placing commands can
    // hand over their full files; the document is written as it stands.
    if (native.preview_wanted) native.options.preview = TARNOLITE_TRY(preview_png(doc));
    // A PDF copy is made once the PDF writer is part of the program; until
    // then the file is written without one (it is only a cache of the
    // artboards for other programs, the document itself is complete).
    auto bytes = tarnolite_format::save_with(doc, native.options);
    if (!bytes) return std::unexpected(bad(EXPORT_ID, bytes.error().message()));
    return std::move(*bytes);
}

ProfileMap embedded_profiles(const tarnolite_doc::Document& doc) {
    ProfileMap out;
    for (const auto* name : {&doc.color_profiles.rgb, &doc.color_profiles.cmyk}) {
        if (!*name) continue;
        const auto info = tarnolite_color::cms::profile(**name);
        if (!info || info->builtin) continue;
        const auto bytes = tarnolite_color::cms::icc_bytes(info->name);
        if (!bytes) continue;
        out.emplace(info->name, **bytes);
    }
    return out;
}

std::vector<std::string> install_profiles(const ProfileMap& profiles) {
    std::vector<std::string> warnings;
    std::size_t taken = 0;
    for (const auto& [name, bytes] : profiles) {
        if (taken++ == MAX_INSTALLED_PROFILES) break;
        if (tarnolite_color::cms::profile(name)) continue;
        if (auto registered = tarnolite_color::cms::register_icc(bytes, name); !registered) {
            warnings.push_back(fmt::format("the colour profile \u201C{}\u201D the file carries can't be used: {}", name,
                                           registered.error().message()));
        }
    }
    return warnings;
}

}  // namespace tarnolite_engine::cmd::fileio::native
