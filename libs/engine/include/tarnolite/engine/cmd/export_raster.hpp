// The raster branch of the export pipeline: PNG, JPEG, GIF, WebP, TIFF, BMP,
// PNG-8, Targa and PSD, one file per chosen artboard.
//
// One options record serves every raster format, and every value in it is
// checked whatever the format (a bad JPEG `method` fails a PNG export too),
// except `imageMap`, which only JPEG reads. The size checks run before any
// pixel is drawn, so an oversized request fails without rendering and nothing
// is written. Pixels, palettes and file layouts belong to the renderer and
// its encoders.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "tarnolite/doc/json_value.hpp"
#include "tarnolite/engine/cmd/export_artboards.hpp"
#include "tarnolite/engine/cmd/export_encoded.hpp"
#include "tarnolite/engine/engine_error.hpp"
#include "tarnolite/render/encode/quantize.hpp"
#include "tarnolite/render/encode/raster_export.hpp"

namespace tarnolite_doc {
class Document;
}

namespace tarnolite_engine::cmd::fileio {
struct Format;
}

namespace tarnolite_engine::cmd::fileio::encode {

// Every field optional; JSON null counts as absent.
struct RasterOptions {
    ArtboardPick pick;
    std::optional<double> scale;
    std::optional<double> ppi;
    std::optional<std::string> anti_alias;
    std::optional<std::string> color_model;
    std::optional<std::string> method;
    std::optional<std::string> image_map;
    std::optional<std::string> reduction;
    std::optional<std::string> dither;
    std::optional<std::string> byte_order;
    std::optional<std::string> file_format;
    std::optional<tarnolite_doc::JsonValue> background;
    std::optional<tarnolite_doc::JsonValue> matte;
    std::optional<std::uint16_t> colors;
    std::optional<std::uint8_t> quality;
    std::optional<std::uint8_t> scans;
    std::optional<std::uint8_t> dither_amount;
    std::optional<std::uint8_t> depth;
    std::optional<bool> interlaced;
    std::optional<bool> embed_icc;
    std::optional<bool> transparency;
    std::optional<bool> lossless;
    std::optional<bool> lzw;
    std::optional<bool> rle;
    std::optional<bool> flip_rows;
    std::optional<bool> layers;
    std::optional<bool> max_editability;
    std::optional<bool> hidden_layers;
};

// The renderer's settings and the scale they render at.
struct RasterSettings {
    tarnolite_render::encode::RasterExportOptions options;
    double pixels_per_point = 1.0;
};

// The options record of the parameters, or InvalidParams "{label} options:
// {the JSON reader's message}". Parameters that are not an object give a
// record with every field absent.
[[nodiscard]] EngineResult<RasterOptions> options(std::string_view label, const nlohmann::json& params);

// The checked conversion into the renderer's settings; the first failure is
// the result. The document gives the default background (its Background
// Contents).
[[nodiscard]] EngineResult<RasterSettings> settings(const RasterOptions& options,
                                                    const tarnolite_doc::Document& document);

// A `background` (or matte) value: null, "none" and "transparent" give no
// colour; "white", "black", or any colour the commands accept; else the
// message "background {json}: transparent, white, black or a colour such as
// \"#ff8800\"".
[[nodiscard]] std::expected<std::optional<tarnolite_render::encode::quantize::Rgb8>, std::string> background(
    const nlohmann::json& value);

// `fileFormat`: whether the BMP is an OS/2 bitmap (absent: Windows).
[[nodiscard]] EngineResult<bool> parse(const std::optional<std::string>& file_format);

// The BMP and Targa checks of the settings.
[[nodiscard]] EngineResult<void> check_options(tarnolite_render::encode::RasterFileFormat kind,
                                               const tarnolite_render::encode::RasterExportOptions& settings);

// The side limits of PSD (30000) and WebP (16383), each side rounded first.
[[nodiscard]] EngineResult<void> check_format_size(const Format& format, double width, double height);

// The format kind of a raster registry id, none for any other id.
std::optional<tarnolite_render::encode::RasterFileFormat> raster_kind(std::string_view id);

// The raster branch: one file per chosen artboard (every artboard with
// `use_artboards` true and no choice; otherwise exactly one, the first by
// default).
[[nodiscard]] EngineResult<Encoded> encode_raster(const tarnolite_doc::Document& document, const Format& format,
                                                  const nlohmann::json& params, std::optional<bool> use_artboards);

}  // namespace tarnolite_engine::cmd::fileio::encode
