// Pixel preparation shared by the writers: straight alpha, compositing on
// white, and the one grey rule of the JPEG, TIFF and PSD writers (sRGB to
// linear light through a 256-entry table, Rec. 709 luminance, back to sRGB).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace tarnolite_render::encode {

// Premultiplied to straight alpha, exactly as Rendered::to_straight.
std::vector<std::uint8_t> straight_copy(std::span<const std::uint8_t> premultiplied);

// c over white at alpha a, truncating: (c·a + 255·(255 − a)) / 255.
constexpr std::uint8_t on_white_truncated(unsigned c, unsigned a) {
    return static_cast<std::uint8_t>((c * a + 255u * (255u - a)) / 255u);
}

// c over white at alpha a, rounding: (c·a + 255·(255 − a) + 127) / 255.
constexpr std::uint8_t on_white_rounded(unsigned c, unsigned a) {
    return static_cast<std::uint8_t>((c * a + 255u * (255u - a) + 127u) / 255u);
}

// The grey byte of an sRGB colour by linear-light luminance.
std::uint8_t luminance_gray(std::uint8_t r, std::uint8_t g, std::uint8_t b);

}  // namespace tarnolite_render::encode
