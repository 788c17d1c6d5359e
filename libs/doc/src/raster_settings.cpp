#include "tarnolite/doc/raster_settings.hpp"

#include <algorithm>
#include <cmath>

namespace tarnolite_doc::rastersettings {

std::string_view raster_color_model_name(RasterColorModel v) {
    switch (v) {
        case RasterColorModel::Document: return "document";
        case RasterColorModel::Grayscale: return "grayscale";
        case RasterColorModel::Bitmap: return "bitmap";
    }
    return "document";
}

std::optional<RasterColorModel> raster_color_model_from_name(std::string_view name) {
    if (name == "document") return RasterColorModel::Document;
    if (name == "grayscale") return RasterColorModel::Grayscale;
    if (name == "bitmap") return RasterColorModel::Bitmap;
    return std::nullopt;
}

void RasterEffectsSettings::finish_pixels(std::span<std::uint8_t> pixels) const {
    if (color_model == RasterColorModel::Document && background == setup::Background::Transparent) return;
    const std::size_t whole = pixels.size() / 4 * 4;
    for (std::size_t i = 0; i < whole; i += 4) {
        std::uint8_t& r = pixels[i];
        std::uint8_t& g = pixels[i + 1];
        std::uint8_t& b = pixels[i + 2];
        std::uint8_t& a = pixels[i + 3];
        if (a != 0 && color_model != RasterColorModel::Document) {
            // Luminance of the stored (premultiplied) values, in single precision.
            const float lum = (static_cast<float>(r) * 0.2126f + static_cast<float>(g) * 0.7152f) +
                              static_cast<float>(b) * 0.0722f;
            float v = 0.0f;
            if (color_model == RasterColorModel::Grayscale) {
                v = std::round(lum);
                v = std::min(v, static_cast<float>(a));
                v = std::max(v, 0.0f);
                v = std::min(v, 255.0f);
            } else {
                v = lum >= 0.5f * static_cast<float>(a) ? static_cast<float>(a) : 0.0f;
            }
            r = g = b = static_cast<std::uint8_t>(v);
        }
        if (background == setup::Background::White) {
            if (a == 0 && clipping_mask) continue;
            const int cover = 255 - a;
            r = static_cast<std::uint8_t>(std::min(255, r + cover));
            g = static_cast<std::uint8_t>(std::min(255, g + cover));
            b = static_cast<std::uint8_t>(std::min(255, b + cover));
            a = 255;
        }
    }
}

}  // namespace tarnolite_doc::rastersettings
