#include "tarnolite/engine/cmd/export_raster.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "tarnolite/base/try.hpp"
#include "tarnolite/doc/document.hpp"
#include "tarnolite/engine/cmd/fileio/registry.hpp"
#include "tarnolite/engine/params.hpp"
#include "tarnolite/json/reader.hpp"
#include "tarnolite/json/record.hpp"
#include "tarnolite/json/value_ref.hpp"
#include "tarnolite/render/encode/png.hpp"
#include "tarnolite/render/raster_size.hpp"
#include "tarnolite/render/renderer.hpp"

namespace tarnolite_engine::cmd::fileio::encode {

namespace {

namespace re = tarnolite_render::encode;
using tarnolite_json::FieldDef;
using tarnolite_json::RecordFields;
using tarnolite_json::Result;
using tarnolite_json::ValueRef;
using tarnolite_json::custom_field;
using tarnolite_json::field;

constexpr std::string_view EXPORT = "document.export";

Result<std::optional<tarnolite_doc::JsonValue>> read_given(ValueRef v) {
    if (v.is_null()) return std::optional<tarnolite_doc::JsonValue>();
    nlohmann::json given;
    v.to_json(given);
    return std::optional<tarnolite_doc::JsonValue>(tarnolite_doc::JsonValue(std::move(given)));
}
void write_given(tarnolite_json::Writer& w, const std::optional<tarnolite_doc::JsonValue>& given) {
    if (given) {
        w.value(given->get());
    } else {
        w.null();
    }
}

// Every option may be left out or null; a value of the wrong type refuses
// the options with the JSON reader's message. The background and matte are
// kept as given and read as colours when the settings are made.
constexpr FieldDef OPTION_FIELDS[] = {
    field<&RasterOptions::scale>("scale").optional(),
    field<&RasterOptions::ppi>("ppi").optional(),
    field<&RasterOptions::anti_alias>("antiAlias").optional(),
    field<&RasterOptions::color_model>("colorModel").optional(),
    field<&RasterOptions::method>("method").optional(),
    field<&RasterOptions::image_map>("imageMap").optional(),
    field<&RasterOptions::reduction>("reduction").optional(),
    field<&RasterOptions::dither>("dither").optional(),
    field<&RasterOptions::byte_order>("byteOrder").optional(),
    field<&RasterOptions::file_format>("fileFormat").optional(),
    custom_field<&RasterOptions::background, &read_given, &write_given>("background").optional(),
    custom_field<&RasterOptions::matte, &read_given, &write_given>("matte").optional(),
    field<&RasterOptions::colors>("colors").optional(),
    field<&RasterOptions::quality>("quality").optional(),
    field<&RasterOptions::scans>("scans").optional(),
    field<&RasterOptions::dither_amount>("ditherAmount").optional(),
    field<&RasterOptions::depth>("depth").optional(),
    field<&RasterOptions::interlaced>("interlaced").optional(),
    field<&RasterOptions::embed_icc>("embedIcc").optional(),
    field<&RasterOptions::transparency>("transparency").optional(),
    field<&RasterOptions::lossless>("lossless").optional(),
    field<&RasterOptions::lzw>("lzw").optional(),
    field<&RasterOptions::rle>("rle").optional(),
    field<&RasterOptions::flip_rows>("flipRows").optional(),
    field<&RasterOptions::layers>("layers").optional(),
    field<&RasterOptions::max_editability>("maxEditability").optional(),
    field<&RasterOptions::hidden_layers>("hiddenLayers").optional(),
};
constexpr RecordFields OPTIONS{"RasterOptions", OPTION_FIELDS, tarnolite_json::Forms::ObjectOnly};

template <class T>
T or_default(const std::optional<T>& value, T fallback) {
    return value ? *value : fallback;
}

std::string quoted(const std::optional<std::string>& text) { return text ? *text : std::string(); }

}  // namespace

EngineResult<RasterOptions> options(std::string_view label, const nlohmann::json& params) {
    RasterOptions out;
    if (!params.is_object()) return out;
    auto failed = [&](const tarnolite_json::Error& e) {
        return std::unexpected(bad(EXPORT, fmt::format("{} options: {}", label, e.message())));
    };
    auto read = tarnolite_json::read_record<RasterOptions>(ValueRef(params), OPTIONS);
    if (!read) return failed(read.error());
    out = std::move(*read);
    auto pick = ArtboardPick::from_members(params);
    if (!pick) return failed(pick.error());
    out.pick = std::move(*pick);
    return out;
}

std::expected<std::optional<re::quantize::Rgb8>, std::string> background(const nlohmann::json& value) {
    using Rgb8 = re::quantize::Rgb8;
    if (value.is_null()) return std::optional<Rgb8>();
    if (value.is_string()) {
        std::string lower = value.get<std::string>();
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (lower == "none" || lower == "transparent") return std::optional<Rgb8>();
        if (lower == "white") return std::optional<Rgb8>(Rgb8{255, 255, 255});
        if (lower == "black") return std::optional<Rgb8>(Rgb8{0, 0, 0});
    }
    if (const auto color = color_value(value)) {
        const auto rgb = color->to_rgb();
        auto channel = [](float c) {
            const double v = std::round(std::clamp(static_cast<double>(c), 0.0, 1.0) * 255.0);
            return static_cast<std::uint8_t>(std::clamp(v, 0.0, 255.0));
        };
        return std::optional<Rgb8>(Rgb8{channel(rgb.r), channel(rgb.g), channel(rgb.b)});
    }
    return std::unexpected(
        fmt::format("background {}: transparent, white, black or a colour such as \"#ff8800\"", value.dump()));
}

EngineResult<bool> parse(const std::optional<std::string>& file_format) {
    if (!file_format) return false;
    std::string lower = *file_format;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "windows") return false;
    if (lower == "os2" || lower == "os/2") return true;
    return std::unexpected(bad(EXPORT, fmt::format("fileFormat `{}`: windows or os2", *file_format)));
}

EngineResult<RasterSettings> settings(const RasterOptions& o, const tarnolite_doc::Document& document) {
    RasterSettings out;
    re::RasterExportOptions& s = out.options;

    const double ppi = o.ppi ? *o.ppi : 72.0 * or_default(o.scale, 1.0);
    // NaN clamps to NaN; a NaN scale cannot come from JSON, but keep the
    // renderer away from it all the same.
    out.pixels_per_point = std::isnan(ppi) ? 1.0 : std::clamp(ppi / 72.0, 0.01, 64.0);
    s.ppi = out.pixels_per_point * 72.0;

    auto color_model = re::jpeg::ColorModel::from_id(o.color_model.value_or("rgb"));
    if (!color_model) {
        return std::unexpected(bad(EXPORT, fmt::format("colorModel `{}`: rgb, cmyk or gray", quoted(o.color_model))));
    }
    const bool embed_icc = or_default(o.embed_icc, true);

    if (o.background) {
        auto bg = background(o.background->get());
        if (!bg) return std::unexpected(bad(EXPORT, std::move(bg).error()));
        s.background = *bg;
    } else if (document.setup.background == tarnolite_doc::setup::Background::White) {
        s.background = re::quantize::Rgb8{255, 255, 255};
    }

    const auto anti_alias = tarnolite_render::AntiAlias::from_id(o.anti_alias.value_or("art"));
    if (!anti_alias) {
        return std::unexpected(bad(EXPORT, fmt::format("antiAlias `{}`: none, art or type", quoted(o.anti_alias))));
    }
    s.anti_alias = *anti_alias;
    s.interlaced = or_default(o.interlaced, false);
    s.quality = std::min<std::uint8_t>(or_default<std::uint8_t>(o.quality, 90), 100);

    const auto method = re::jpeg::Method::from_id(o.method.value_or("baseline"));
    if (!method) {
        return std::unexpected(
            bad(EXPORT, fmt::format("method `{}`: baseline, optimized or progressive", quoted(o.method))));
    }
    const auto scans = std::clamp<std::uint8_t>(or_default<std::uint8_t>(o.scans, 3), 3, 5);
    const auto colors = std::clamp<std::uint16_t>(or_default<std::uint16_t>(o.colors, 256), 2, 256);

    const auto reduction = re::quantize::Reduction::from_id(o.reduction.value_or("selective"));
    if (!reduction) {
        return std::unexpected(bad(
            EXPORT, fmt::format("reduction `{}`: perceptual, selective, adaptive, web, blackWhite or gray",
                                quoted(o.reduction))));
    }
    const auto dither = re::quantize::Dither::from_id(o.dither.value_or("diffusion"));
    if (!dither) {
        return std::unexpected(
            bad(EXPORT, fmt::format("dither `{}`: none, diffusion, pattern or noise", quoted(o.dither))));
    }
    s.palette.colors = colors;
    s.palette.reduction = *reduction;
    s.palette.dither = *dither;
    s.palette.dither_amount = std::min<std::uint8_t>(or_default<std::uint8_t>(o.dither_amount, 100), 100);
    s.palette.transparency = or_default(o.transparency, true);
    if (o.matte) {
        auto matte = background(o.matte->get());
        if (!matte) return std::unexpected(bad(EXPORT, fmt::format("matte: {}", matte.error())));
        s.palette.matte = *matte;
    } else {
        s.palette.matte = re::quantize::Rgb8{255, 255, 255};
    }

    const auto byte_order = re::tiff::ByteOrder::from_id(o.byte_order.value_or("little"));
    if (!byte_order) {
        return std::unexpected(bad(EXPORT, fmt::format("byteOrder `{}`: little or big", quoted(o.byte_order))));
    }
    const bool os2 = TARNOLITE_TRY(parse(o.file_format));

    s.jpeg = re::jpeg::JpegOptions{embed_icc, *color_model, *method, scans};
    s.tiff = re::tiff::TiffOptions{or_default(o.lzw, true), *byte_order, embed_icc, *color_model};
    s.bmp.file_format = os2 ? re::bmp::FileFormat::Os2 : re::bmp::FileFormat::Windows;
    s.bmp.rle = or_default(o.rle, false);
    s.bmp.flip_rows = or_default(o.flip_rows, false);
    s.bmp.color_model = *color_model == re::jpeg::ColorModel::Gray ? re::bmp::BmpColorModel::Gray
                                                                    : re::bmp::BmpColorModel::Rgb;
    s.bmp.depth = or_default<std::uint8_t>(o.depth, 24);
    s.tga.depth = s.bmp.depth;
    s.psd.layers = or_default(o.layers, true);
    s.psd.max_editability = or_default(o.max_editability, false);
    s.psd.hidden_layers = or_default(o.hidden_layers, false);
    s.psd.embed_icc = embed_icc;
    s.psd.color_model = *color_model;
    return out;
}

EngineResult<void> check_options(re::RasterFileFormat kind, const re::RasterExportOptions& s) {
    // The colour model is read once for every format; the JPEG record holds it.
    const re::jpeg::ColorModel model = s.jpeg.color_model;
    if (kind == re::RasterFileFormat::Bmp) {
        if (model == re::jpeg::ColorModel::Cmyk) {
            return std::unexpected(bad(EXPORT, "BMP files are RGB or grayscale: colorModel rgb or gray"));
        }
        if (auto problem = s.bmp.check()) return std::unexpected(bad(EXPORT, std::move(*problem)));
    } else if (kind == re::RasterFileFormat::Tga) {
        if (model != re::jpeg::ColorModel::Rgb) {
            return std::unexpected(bad(EXPORT, "Targa files are RGB: colorModel rgb"));
        }
        if (s.tga.depth != 16 && s.tga.depth != 24 && s.tga.depth != 32) {
            return std::unexpected(
                bad(EXPORT, fmt::format("Targa depth {}: 16, 24 or 32 bits per pixel", s.tga.depth)));
        }
    }
    return {};
}

EngineResult<void> check_format_size(const Format& format, double width, double height) {
    double limit = 0.0;
    if (format.id == "psd") {
        limit = re::psd::MAX_SIDE;
    } else if (format.id == "webp") {
        limit = re::WEBP_MAX_SIDE;
    } else {
        return {};
    }
    const double w = std::round(width);
    const double h = std::round(height);
    if (w > limit || h > limit) {
        return std::unexpected(bad(
            EXPORT, fmt::format("{:.0f} × {:.0f} pixels is too large for {} (at most {:.0f} pixels a side): lower the "
                                "scale",
                                w, h, format.label, limit)));
    }
    return {};
}

std::optional<re::RasterFileFormat> raster_kind(std::string_view id) {
    static constexpr std::array<std::pair<std::string_view, re::RasterFileFormat>, 9> KINDS{{
        {"png", re::RasterFileFormat::Png},
        {"jpg", re::RasterFileFormat::Jpeg},
        {"webp", re::RasterFileFormat::WebP},
        {"png8", re::RasterFileFormat::Png8},
        {"gif", re::RasterFileFormat::Gif},
        {"tiff", re::RasterFileFormat::Tiff},
        {"bmp", re::RasterFileFormat::Bmp},
        {"tga", re::RasterFileFormat::Tga},
        {"psd", re::RasterFileFormat::Psd},
    }};
    for (const auto& [name, kind] : KINDS) {
        if (name == id) return kind;
    }
    return std::nullopt;
}

EngineResult<Encoded> encode_raster(const tarnolite_doc::Document& document, const Format& format,
                                    const nlohmann::json& params, std::optional<bool> use_artboards) {
    const RasterOptions o = TARNOLITE_TRY(options(format.label, params));
    if (o.ppi && !(std::isfinite(*o.ppi) && *o.ppi > 0.0)) {
        return std::unexpected(bad(EXPORT, fmt::format("ppi must be a positive number, not {}", *o.ppi)));
    }
    const RasterSettings s = TARNOLITE_TRY(settings(o, document));
    const auto kind = raster_kind(format.id);
    if (!kind) return std::unexpected(bad(EXPORT, fmt::format("no encoder for {} yet", format.label)));
    TARNOLITE_TRY(check_options(*kind, s.options));

    const std::size_t count = document.artboards.size();
    std::vector<std::size_t> chosen;
    if (use_artboards == true) {
        auto list = TARNOLITE_TRY(boards(o.pick.resolve(count)));
        if (list) {
            chosen = std::move(*list);
        } else {
            for (std::size_t i = 0; i < count; ++i) chosen.push_back(i);
        }
    } else {
        chosen.push_back(TARNOLITE_TRY(boards(o.pick.one(count))));
    }

    if (*kind == re::RasterFileFormat::Jpeg && o.image_map) {
        std::string lower = *o.image_map;
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (lower != "none" && lower != "client" && lower != "server") {
            return std::unexpected(bad(EXPORT, fmt::format("imageMap `{}`: none, client or server", *o.image_map)));
        }
        // Image maps are not written yet: refuse rather than leave the map out
        // without a word.
        if (lower != "none") {
            return std::unexpected(
                bad(EXPORT, fmt::format("imageMap `{}`: image maps can't be written yet", *o.image_map)));
        }
    }

    // Every size is checked before the first artboard is drawn, so an
    // oversized artboard later in the list fails the export with nothing
    // rendered.
    for (std::size_t index : chosen) {
        if (index >= count) return std::unexpected(bad(EXPORT, fmt::format("no artboard {}", index + 1)));
        const tarnolite_geom::Rect& rect = document.artboards[index].rect;
        TARNOLITE_TRY(check_format_size(format, (rect.x1 - rect.x0) * s.pixels_per_point,
                                        (rect.y1 - rect.y0) * s.pixels_per_point));
        auto size = tarnolite_render::raster_size(rect, s.pixels_per_point);
        if (!size) return std::unexpected(bad(EXPORT, size.error().message()));
    }

    Encoded out;
    tarnolite_render::Renderer renderer;
    for (std::size_t index : chosen) {
        const tarnolite_geom::Rect& rect = document.artboards[index].rect;
        auto bytes = renderer.export_region(document, rect, *kind, s.options);
        if (!bytes) return std::unexpected(EngineError::message_text(bytes.error().message()));
        if (*kind == re::RasterFileFormat::Png || *kind == re::RasterFileFormat::Png8) {
            std::vector<re::png::TextPair> pairs;
            for (auto& [keyword, text] : document.metadata.png_text(document.title)) {
                pairs.push_back(re::png::TextPair{std::move(keyword), std::move(text)});
            }
            if (!pairs.empty()) *bytes = re::png::with_text(*bytes, pairs);
        }
        out.files.push_back(EncodedFile{index, std::move(*bytes)});
    }
    if (out.files.empty()) return std::unexpected(bad(EXPORT, "the document has no artboard"));
    if (format.id == "webp" && o.lossless == false) {
        out.warn("lossy WebP isn't available yet: the file is lossless (exact, but larger)");
    }
    return out;
}

}  // namespace tarnolite_engine::cmd::fileio::encode
