// Paint sampling for replay: gradients and images evaluated at device pixel
// centres into a device-aligned source image. Every pixel is computed from its
// absolute device position alone (never incrementally from a region's
// corner), so a band replayed on its own gives the same bytes as the whole.
#pragma once

#include <cstdint>
#include <optional>

#include "raster/display_list.hpp"
#include "tarnolite/geom/affine.hpp"

namespace tarnolite_render::raster::detail {

// Writes region.width() × region.height() native premultiplied ARGB32 pixels
// (0xAARRGGBB words) of `paint` into `out`, row by row; `device_to_paint` maps
// device coordinates into paint space. Solid paints are not sampled here.
void sample_paint(const Paint& paint, const tarnolite_geom::Affine& device_to_paint, const Box& region,
                  std::uint32_t* out);

// Native ARGB32 word from premultiplied RGBA bytes, and back.
inline std::uint32_t pack_native(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    return (std::uint32_t{a} << 24) | (std::uint32_t{r} << 16) | (std::uint32_t{g} << 8) | b;
}

}  // namespace tarnolite_render::raster::detail
