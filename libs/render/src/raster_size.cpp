#include "tarnolite/render/raster_size.hpp"

#include <cmath>

#include <fmt/format.h>

namespace tarnolite_render {

std::pair<std::uint32_t, std::uint32_t> region_size(const tarnolite_geom::Rect& region, double scale) {
    const auto side = [](double v) -> std::uint32_t {
        const double r = std::round(v);  // halves away from zero
        if (!(r >= 1.0)) return 1;       // also not-a-number
        if (r >= 4294967295.0) return 4294967295u;
        return static_cast<std::uint32_t>(r);
    };
    return {side((region.x1 - region.x0) * scale), side((region.y1 - region.y0) * scale)};
}

RenderResult<std::pair<std::uint32_t, std::uint32_t>> raster_size(const tarnolite_geom::Rect& region, double scale) {
    if (!std::isfinite(scale) || !(scale > 0.0)) return std::unexpected(RenderError(fmt::format("invalid scale {}", scale)));
    const auto [w, h] = region_size(region, scale);
    if (w <= MAX_RASTER_SIDE && h <= MAX_RASTER_SIDE && std::uint64_t{w} * h <= MAX_RASTER_PIXELS) return std::pair{w, h};
    return std::unexpected(RenderError(
        fmt::format("the image would be {} × {} pixels; raster exports are limited to {} pixels per side and {} "
                    "megapixels: lower the scale or resolution",
                    w, h, MAX_RASTER_SIDE, 268)));
}

}  // namespace tarnolite_render
