// The size check that guards raster exports: at most 32768 pixels a side and
// 268,435,456 pixels in all.
#pragma once

#include <cstdint>
#include <utility>

#include "tarnolite/geom/rect.hpp"
#include "tarnolite/render/render_error.hpp"

namespace tarnolite_render {

inline constexpr std::uint32_t MAX_RASTER_SIDE = 32768;
inline constexpr std::uint64_t MAX_RASTER_PIXELS = 268'435'456;

// The pixel size of `region` (points) at `scale` (pixels per point): each side
// round((x1 − x0) × scale), halves away from zero, clamped to 1 … 2³² − 1.
std::pair<std::uint32_t, std::uint32_t> region_size(const tarnolite_geom::Rect& region, double scale);

// `region_size` within the export limits, or the message that says why not.
[[nodiscard]] RenderResult<std::pair<std::uint32_t, std::uint32_t>> raster_size(const tarnolite_geom::Rect& region,
                                                                                double scale);

}  // namespace tarnolite_render
