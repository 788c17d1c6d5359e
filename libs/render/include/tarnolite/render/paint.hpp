// Turning a document paint into the rasteriser's paint: solid colours through
// the frame's colour pass, linear and radial gradients as rasteriser
// gradients, freeform gradients as a small colour grid and pattern swatches as
// a cached, repeating tile.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "tarnolite/color/paint.hpp"
#include "tarnolite/geom/rect.hpp"
#include "tarnolite/render/frame.hpp"
#include "tarnolite/render/raster/context.hpp"

namespace tarnolite_render::paint {

// Installs `paint` (for an object whose reference box is `box`, in user space)
// into the context; false when nothing is to be drawn with it. Callers set the
// context transform first.
bool set_paint(raster::Context& ctx, const tarnolite_color::Paint& paint, const tarnolite_geom::Rect& box,
               const Frame& frame);

// Straight-alpha RGBA bytes as a premultiplied pixmap; none when a side is 0
// or above 65535.
std::optional<raster::Pixmap> pixmap_of(std::uint32_t width, std::uint32_t height, std::vector<std::uint8_t> rgba);

}  // namespace tarnolite_render::paint
