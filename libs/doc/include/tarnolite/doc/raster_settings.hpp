// Raster effects settings: how vector art becomes pixels for raster effects
// and Rasterize (colour model, background, anti-aliasing, clipping mask,
// margin, spot colours), and the finishing of freshly rendered pixels into
// that colour model and background.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "tarnolite/doc/setup.hpp"

namespace tarnolite_doc::rastersettings {

enum class RasterColorModel : std::uint8_t { Document, Grayscale, Bitmap };

std::string_view raster_color_model_name(RasterColorModel v);
std::optional<RasterColorModel> raster_color_model_from_name(std::string_view name);

struct RasterEffectsSettings {
    RasterColorModel color_model = RasterColorModel::Document;
    setup::Background background = setup::Background::Transparent;
    bool anti_alias = true;
    bool clipping_mask = false;
    double add_around = 0.0;
    bool preserve_spot_colors = true;

    // Converts premultiplied RGBA pixels in place to the colour model and lays
    // them on white when asked; trailing bytes short of a pixel stay as they are.
    void finish_pixels(std::span<std::uint8_t> pixels) const;

    bool operator==(const RasterEffectsSettings&) const = default;
};

}  // namespace tarnolite_doc::rastersettings
