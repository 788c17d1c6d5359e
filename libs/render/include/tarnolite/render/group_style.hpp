// How a unit of art is composited by `Renderer::group`.
#pragma once

#include <optional>

#include "tarnolite/color/blend/blend_mode.hpp"
#include "tarnolite/geom/path_data.hpp"
#include "tarnolite/geom/rect.hpp"
#include "tarnolite/render/raster/raster_paint.hpp"

namespace tarnolite_render {

struct GroupStyle {
    // The unit's extent in document coordinates; only the offscreen
    // strategies use it (absent: the whole context).
    std::optional<tarnolite_geom::Rect> bounds;
    // Clipping path in document coordinates.
    raster::PathPtr clip;
    tarnolite_geom::path::FillRule clip_rule = tarnolite_geom::path::FillRule::NonZero;
    // One value per pixel of the current context.
    raster::MaskPtr mask;
    float opacity = 1.0f;
    bool isolate = false;
    // The content holds something that blends with what lies below.
    bool blends = false;
    tarnolite_color::blend::BlendMode blend = tarnolite_color::blend::BlendMode::Normal;
};

}  // namespace tarnolite_render
