#include "tarnolite/doc/repeat.hpp"

#include <algorithm>
#include <cmath>

#include "tarnolite/doc/appearance.hpp"

namespace tarnolite_doc::pattern {

using tarnolite_geom::Affine;

std::vector<Affine> repeat_transforms(const RepeatKind& kind, const std::optional<tarnolite_geom::Rect>& source_bounds) {
    const tarnolite_geom::Rect b = source_bounds.value_or(tarnolite_geom::Rect{0.0, 0.0, 1.0, 1.0});
    const double cx = (b.x0 + b.x1) / 2.0, cy = (b.y0 + b.y1) / 2.0;
    const double w = b.x1 - b.x0, h = b.y1 - b.y0;
    std::vector<Affine> out;
    if (const auto* r = std::get_if<RepeatKind::Radial>(&kind.value)) {
        const std::uint32_t n = std::clamp<std::uint32_t>(r->instances, 1, 1000);
        const tarnolite_geom::Vec2 d{cx - r->center.x, cy - r->center.y};
        const double len = d.hypot();
        const tarnolite_geom::Vec2 u = len < 1e-9 ? tarnolite_geom::Vec2{0.0, -1.0} : d / len;
        const double radius = r->radius > 0.0 ? r->radius : 0.0;
        const double tx = r->center.x + radius * u.x - cx, ty = r->center.y + radius * u.y - cy;
        const double span = r->end_angle - r->start_angle;
        const double step = (std::fabs(std::fabs(span) - 360.0) < 1e-9 || n == 1) ? span / n : span / (n - 1);
        for (std::uint32_t i = 0; i < n; ++i) {
            const double th = (i * step + r->start_angle) * 0.017453292519943295;
            const double co = std::cos(th), si = std::sin(th);
            const double cxr = r->center.x, cyr = r->center.y;
            out.push_back({co, si, -si, co, co * (tx - cxr) - si * (ty - cyr) + cxr, si * (tx - cxr) + co * (ty - cyr) + cyr});
        }
        if (r->reverse_overlap) std::reverse(out.begin(), out.end());
        return out;
    }
    if (const auto* g = std::get_if<RepeatKind::Grid>(&kind.value)) {
        const std::uint32_t rows = std::clamp<std::uint32_t>(g->rows, 1, 500);
        const std::uint32_t cols = std::clamp<std::uint32_t>(g->cols, 1, 500);
        auto pitch = [](double v) { return v >= 0.001 ? v : 0.001; };
        const double pw = pitch(w + g->h_spacing), ph = pitch(h + g->v_spacing);
        auto frac = [](double v) { return v - std::floor(v); };
        constexpr double S = 1.2246467991473532e-16;
        for (std::uint32_t i = 0; i < rows; ++i) {
            for (std::uint32_t k = 0; k < cols; ++k) {
                double x = pw * k, y = ph * i;
                if (const auto* br = std::get_if<TileType::BrickByRow>(&g->grid_type.value)) {
                    x = pw * k + frac(i * br->offset) * pw;
                } else if (const auto* bc = std::get_if<TileType::BrickByColumn>(&g->grid_type.value)) {
                    y = ph * i + frac(k * bc->offset) * ph;
                } else if (std::holds_alternative<TileType::HexByColumn>(g->grid_type.value)) {
                    x = 0.75 * pw * k;
                    y = ph * i + (k % 2 == 1 ? ph / 2.0 : 0.0);
                } else if (std::holds_alternative<TileType::HexByRow>(g->grid_type.value)) {
                    x = pw * k + (i % 2 == 1 ? pw / 2.0 : 0.0);
                    y = 0.75 * ph * i;
                }
                const bool col_flip = g->flip_cols && k % 2 == 1;
                const bool row_flip = g->flip_rows && i % 2 == 1;
                if (col_flip && row_flip) {
                    out.push_back({-1.0, -S, S, -1.0, x + 2 * cx - S * cy, y + 2 * cy + S * cx});
                } else if (col_flip) {
                    out.push_back({-1.0, S, S, 1.0, x + 2 * cx - S * cy, y - S * cx});
                } else if (row_flip) {
                    out.push_back({1.0, 0.0, 0.0, -1.0, x, y + 2 * cy});
                } else {
                    out.push_back({1.0, 0.0, 0.0, 1.0, x, y});
                }
            }
        }
        return out;
    }
    const auto& m = std::get<RepeatKind::Mirror>(kind.value);
    const double phi = 2.0 * m.angle * 0.017453292519943295;
    const double co = std::cos(phi), si = std::sin(phi);
    const double mx = m.center.x, my = m.center.y;
    out.push_back(Affine::identity());
    out.push_back({co, si, si, -co, mx - mx * co - my * si, my + my * co - mx * si});
    return out;
}

void transform_pattern_paints(appearance::Appearance& appearance, const Affine& a) {
    for (auto& item : appearance.items) {
        if (auto* p = appearance::item_paint(item).if_pattern()) p->xf = a * p->xf;
    }
}

}  // namespace tarnolite_doc::pattern
