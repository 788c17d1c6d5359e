#include "tarnolite/doc/pattern_tiling.hpp"

#include <cmath>

#include "tarnolite/doc/node.hpp"

namespace tarnolite_doc::pattern {

using tarnolite_geom::Rect;
using tarnolite_geom::Vec2;

unsigned brick_repeat(double offset) {
    for (unsigned n = 1; n <= 23; ++n) {
        const double v = n * offset;
        if (std::fabs(v - std::round(v)) <= 1e-6) return n;
    }
    return 24;
}

Vec2 cell_size(const PatternDef& p) {
    double w = std::max(p.tile.x1 - p.tile.x0, 0.001), h = std::max(p.tile.y1 - p.tile.y0, 0.001);
    std::visit(
        [&](const auto& t) {
            using T = std::decay_t<decltype(t)>;
            if constexpr (std::is_same_v<T, TileType::BrickByRow>) h *= brick_repeat(t.offset);
            if constexpr (std::is_same_v<T, TileType::BrickByColumn>) w *= brick_repeat(t.offset);
            if constexpr (std::is_same_v<T, TileType::HexByColumn>) w *= 1.5;
            if constexpr (std::is_same_v<T, TileType::HexByRow>) h *= 1.5;
        },
        p.tile_type.value);
    return {w, h};
}

std::vector<Vec2> offsets_covering(const PatternDef& p, const Rect& rect) {
    const double tw = std::max(p.tile.x1 - p.tile.x0, 0.001), th = std::max(p.tile.y1 - p.tile.y0, 0.001);
    const auto& type = p.tile_type.value;
    const bool hex_col = std::holds_alternative<TileType::HexByColumn>(type);
    const bool hex_row = std::holds_alternative<TileType::HexByRow>(type);
    const double sx = hex_col ? tw * 0.75 : tw, sy = hex_row ? th * 0.75 : th;
    // A copy's extent relative to its offset: the tile and the art.
    Rect extent = p.tile;
    for (const auto& art : p.art)
        if (const auto b = art->visual_bounds()) extent = extent.union_with(*b);
    const double ex0 = extent.x0 - p.tile.x0, ex1 = extent.x1 - p.tile.x0;
    const double ey0 = extent.y0 - p.tile.y0, ey1 = extent.y1 - p.tile.y0;
    const double c0 = std::floor((rect.x0 - ex1) / sx) - 1, c1 = std::ceil((rect.x1 - ex0) / sx) + 1;
    const double r0 = std::floor((rect.y0 - ey1) / sy) - 1, r1 = std::ceil((rect.y1 - ey0) / sy) + 1;
    if (!std::isfinite(c0) || !std::isfinite(c1) || !std::isfinite(r0) || !std::isfinite(r1)) return {};
    if (c1 < c0 || r1 < r0 || (c1 - c0 + 1) * (r1 - r0 + 1) > 250000.0) return {};
    const auto offset = [&](long c, long r) {
        Vec2 o{c * tw, r * th};
        std::visit(
            [&](const auto& t) {
                using T = std::decay_t<decltype(t)>;
                if constexpr (std::is_same_v<T, TileType::BrickByRow>) {
                    const double f = r * t.offset;
                    o.x += (f - std::floor(f)) * tw;
                } else if constexpr (std::is_same_v<T, TileType::BrickByColumn>) {
                    const double f = c * t.offset;
                    o.y += (f - std::floor(f)) * th;
                } else if constexpr (std::is_same_v<T, TileType::HexByColumn>) {
                    o.x *= 0.75;
                    if (c % 2 != 0) o.y += th / 2;
                } else if constexpr (std::is_same_v<T, TileType::HexByRow>) {
                    o.y *= 0.75;
                    if (r % 2 != 0) o.x += tw / 2;
                }
            },
            type);
        return o;
    };
    std::vector<Vec2> out;
    const long rb = static_cast<long>(r0), re = static_cast<long>(r1);
    const long cb = static_cast<long>(c0), ce = static_cast<long>(c1);
    for (long ri = 0; ri <= re - rb; ++ri) {
        const long r = p.overlap.bottom_in_front ? rb + ri : re - ri;
        for (long ci = 0; ci <= ce - cb; ++ci) {
            const long c = p.overlap.right_in_front ? cb + ci : ce - ci;
            const Vec2 o = offset(c, r);
            if (ex0 + o.x < rect.x1 && ex1 + o.x > rect.x0 && ey0 + o.y < rect.y1 && ey1 + o.y > rect.y0)
                out.push_back(o);
        }
    }
    return out;
}

}  // namespace tarnolite_doc::pattern
