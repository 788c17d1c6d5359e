// Raster image decoding for image objects: PNG, JPEG (CMYK and grey
// included), GIF (first frame), WebP and TIFF bytes into straight RGBA8.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace tarnolite_render::detail {

struct DecodedImage {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    // Straight RGBA, rows top to bottom.
    std::vector<std::uint8_t> rgba;
};

// Images above this many pixels are not decoded.
inline constexpr std::uint64_t MAX_DECODED_PIXELS = 268'435'456;

// The format is recognised from the bytes; none when they are not an image
// of a known format, are damaged, or the image is larger than 65535 pixels a
// side or MAX_DECODED_PIXELS in all.
std::optional<DecodedImage> decode_image(std::span<const std::uint8_t> bytes);

}  // namespace tarnolite_render::detail
