// Paint setup: a document paint into the rasteriser's paint. Solid colours go
// through the frame's colour pass; linear and radial gradients become
// rasteriser gradients (radial ones squeezed by their aspect); freeform
// gradients become a small colour grid and pattern swatches a repeating tile,
// both cached per thread at power-of-two steps of the device scale.
#include "tarnolite/render/paint.hpp"

#include <bit>
#include <cmath>
#include <numbers>
#include <unordered_map>

#include "pattern_geometry.hpp"
#include "tarnolite/color/freeform_field.hpp"
#include "renderer_state.hpp"
#include "tarnolite/base/siphash.hpp"
#include "tarnolite/color/cms/cms.hpp"
#include "tarnolite/doc/document.hpp"

namespace tarnolite_render::paint {

using tarnolite_color::Color;
using tarnolite_color::gradient::GradientKind;
using tarnolite_color::gradient::GradientPaint;
using tarnolite_geom::Affine;
using tarnolite_geom::Point;
using tarnolite_geom::Rect;
using tarnolite_geom::Vec2;

std::optional<raster::Pixmap> pixmap_of(std::uint32_t width, std::uint32_t height, std::vector<std::uint8_t> rgba) {
    if (width == 0 || height == 0 || width > 65535 || height > 65535) return std::nullopt;
    if (rgba.size() != std::size_t{width} * height * 4) return std::nullopt;
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        const unsigned a = rgba[i + 3];
        for (int c = 0; c < 3; ++c) rgba[i + c] = static_cast<std::uint8_t>((rgba[i + c] * a + 127) / 255);
    }
    return raster::Pixmap(width, height, std::move(rgba));
}

namespace {

struct ExpandedStop {
    Color color;
    float offset = 0.0f;
    float opacity = 1.0f;
};

// The stops in list order with every midpoint other than one half expanded
// into an extra stop carrying the half-and-half mix.
std::vector<ExpandedStop> expanded_stops(const tarnolite_color::gradient::Gradient& g) {
    std::vector<ExpandedStop> out;
    for (std::size_t i = 0; i < g.stops.size(); ++i) {
        const auto& s = g.stops[i];
        out.push_back({s.color, s.offset, s.opacity});
        if (i + 1 < g.stops.size() && std::fabs(s.midpoint - 0.5f) > 0.001f) {
            const float p = s.offset + (g.stops[i + 1].offset - s.offset) * s.midpoint;
            const auto sample = g.sample(p);
            out.push_back({sample.color, p, sample.opacity});
        }
    }
    return out;
}

bool set_gradient(raster::Context& ctx, const GradientPaint& gp, const Rect& box, const Frame& frame) {
    Point start, end;
    std::optional<Point> focal;
    double aspect = 1.0;
    const bool radial = gp.gradient.kind == GradientKind::Radial;
    if (gp.geom) {
        start = gp.geom->start;
        end = gp.geom->end;
        focal = gp.geom->focal;
        aspect = std::max(gp.geom->aspect, 0.001);
    } else {
        const double theta = gp.angle * std::numbers::pi / 180.0;
        const Point c = box.center();
        const double w = box.width(), h = box.height();
        const Vec2 d{std::cos(theta), -std::sin(theta)};
        if (radial) {
            start = c;
            end = c + d * (std::max(w, h) / 2.0);
        } else {
            const double l = (w * std::fabs(std::cos(theta)) + h * std::fabs(std::sin(theta))) / 2.0;
            start = c - d * l;
            end = c + d * l;
        }
    }
    std::vector<raster::ColorStop> stops;
    for (const auto& s : expanded_stops(gp.gradient)) stops.push_back({s.offset, frame.ink.color(s.color, s.opacity)});
    if (stops.empty()) return false;
    if (!radial) {
        if ((end - start).hypot() < 1e-9) end = start + Vec2{1.0, 0.0};
        ctx.set_paint_transform({});
        ctx.set_paint(raster::LinearGradient{start, end, std::move(stops)});
        return true;
    }
    const Vec2 v = end - start;
    const float r = static_cast<float>(std::max(v.hypot(), 1e-6));
    const double phi = std::atan2(v.y, v.x);
    const Affine m = Affine::translate(start.to_vec2()) * Affine::rotate(phi) * Affine::scale_non_uniform(1.0, aspect) *
                     Affine::rotate(-phi) * Affine::translate(-start.to_vec2());
    Point inner = start;
    if (focal) {
        if (const auto inv = m.inverse()) inner = *inv * *focal;
    }
    ctx.set_paint_transform(m);
    ctx.set_paint(raster::RadialGradient{inner, 0.0f, start, r, std::move(stops)});
    return true;
}

// ---- freeform gradients

struct Grids {
    std::unordered_map<std::uint64_t, raster::PixmapPtr> map;
};
thread_local Grids GRIDS;

bool set_freeform(raster::Context& ctx, const GradientPaint& gp, const Rect& box, const Frame& frame) {
    const double w = box.width(), h = box.height();
    const double m = std::max(w, h);
    if (!(m > 1e-9) || !std::isfinite(m)) return false;
    const Point c = box.center();
    const double hw = std::max(w, 0.001 * m) / 2.0, hh = std::max(h, 0.001 * m) / 2.0;
    const Rect grown{c.x - hw, c.y - hh, c.x + hw, c.y + hh};
    const double W = grown.width(), H = grown.height(), L = std::max(W, H);
    const double s = std::sqrt(std::fabs(ctx.transform().determinant()));
    double n = std::exp2(std::ceil(std::log2(std::max(1.0, L * s / 4.0))));
    n = std::clamp(std::isfinite(n) ? n : 256.0, 8.0, 256.0);
    const auto columns = static_cast<std::uint32_t>(std::clamp(std::ceil(n * W / L), 2.0, 256.0));
    const auto rows = static_cast<std::uint32_t>(std::clamp(std::ceil(n * H / L), 2.0, 256.0));

    tarnolite_color::freeform::Freeform ff;
    if (gp.freeform && !gp.freeform->points.empty()) {
        ff = *gp.freeform;
    } else {
        ff = tarnolite_color::freeform::Freeform::auto_seed(grown, gp.gradient, [](Point) { return true; });
        ff.mode = gp.freeform ? gp.freeform->mode : tarnolite_color::freeform::FreeformMode::Points;
    }

    const auto cms = tarnolite_color::cms::active();
    tarnolite_base::SipHash13 key;
    for (const auto& p : ff.points) {
        key.write_u64(std::bit_cast<std::uint64_t>(p.at.x));
        key.write_u64(std::bit_cast<std::uint64_t>(p.at.y));
        key.write_u32(std::bit_cast<std::uint32_t>(p.opacity));
        key.write_u32(std::bit_cast<std::uint32_t>(p.spread));
        key.write_u8(static_cast<std::uint8_t>(p.color.model()));
        std::visit(
            [&](const auto& v) {
                using V = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<V, tarnolite_color::Rgb>) {
                    for (float f : {v.r, v.g, v.b}) key.write_u32(std::bit_cast<std::uint32_t>(f));
                } else if constexpr (std::is_same_v<V, tarnolite_color::Lab>) {
                    for (float f : {v.l, v.a, v.b}) key.write_u32(std::bit_cast<std::uint32_t>(f));
                } else if constexpr (std::is_same_v<V, tarnolite_color::Cmyk>) {
                    for (float f : {v.c, v.m, v.y, v.k}) key.write_u32(std::bit_cast<std::uint32_t>(f));
                } else {
                    key.write_u32(std::bit_cast<std::uint32_t>(v.k));
                }
            },
            p.color.value());
    }
    key.write_u64(ff.lines.size());
    for (const auto& line : ff.lines) {
        key.write_u64(line.size());
        for (auto i : line) key.write_u64(i);
    }
    for (double v : {grown.x0, grown.y0, grown.x1, grown.y1}) key.write_u64(std::bit_cast<std::uint64_t>(v));
    key.write_u16(static_cast<std::uint16_t>(columns));
    key.write_u16(static_cast<std::uint16_t>(rows));
    key.write_u64(reinterpret_cast<std::uintptr_t>(cms.get()));
    key.write_u8(frame.ink.index());
    const std::uint64_t k = key.finish64();

    raster::PixmapPtr grid;
    if (const auto it = GRIDS.map.find(k); it != GRIDS.map.end()) grid = it->second;
    if (!grid) {
        const auto convert = [&](const Color& color) -> std::array<float, 3> {
            switch (frame.ink) {
                case ink::Ink::Color: {
                    const auto rgb = color.to_rgb();
                    return {rgb.r, rgb.g, rgb.b};
                }
                case ink::Ink::Cmy: {
                    const auto a = ink::inks(color);
                    return {1.0f - a[0], 1.0f - a[1], 1.0f - a[2]};
                }
                case ink::Ink::K: {
                    const auto a = ink::inks(color);
                    return {1.0f - a[3], 1.0f - a[3], 1.0f - a[3]};
                }
            }
            return {0.0f, 0.0f, 0.0f};
        };
        const auto field = tarnolite_color::freeform::field_with(ff, L / 2.0, convert);
        std::vector<std::uint8_t> px(std::size_t{columns} * rows * 4);
        for (std::uint32_t r = 0; r < rows; ++r) {
            for (std::uint32_t col = 0; col < columns; ++col) {
                const Point q{grown.x0 + (col + 0.5) * W / columns, grown.y0 + (r + 0.5) * H / rows};
                const auto v = field.sample(q);
                const float a = std::clamp(std::isfinite(v[3]) ? v[3] : 0.0f, 0.0f, 1.0f);
                std::uint8_t* o = px.data() + (std::size_t{r} * columns + col) * 4;
                for (int ch = 0; ch < 3; ++ch) {
                    const float cv = std::clamp(std::isfinite(v[ch]) ? v[ch] : 0.0f, 0.0f, 1.0f);
                    o[ch] = static_cast<std::uint8_t>(std::clamp(std::lround(cv * a * 255.0f), 0l, 255l));
                }
                o[3] = static_cast<std::uint8_t>(std::clamp(std::lround(a * 255.0f), 0l, 255l));
            }
        }
        grid = std::make_shared<const raster::Pixmap>(columns, rows, std::move(px));
        if (GRIDS.map.size() > 127) GRIDS.map.clear();
        GRIDS.map.emplace(k, grid);
    }
    ctx.set_paint(raster::ImagePaint{grid, raster::Extend::Pad, raster::Extend::Pad, raster::ImageQuality::Medium, 1.0f});
    ctx.set_paint_transform(Affine{W / columns, 0.0, 0.0, H / rows, grown.x0, grown.y0});
    return true;
}

// ---- pattern swatches

struct TileEntry {
    tarnolite_doc::pattern::TileType type;
    Rect tile;
    tarnolite_doc::pattern::Overlap overlap;
    tarnolite_doc::node::ChildList art;
    double scale = 0.0;
    raster::PixmapPtr pixmap;
    double kx = 1.0;
    double ky = 1.0;
};

struct PatternCache {
    std::array<std::unordered_map<std::string, TileEntry>, 3> tiles;
    std::unique_ptr<Renderer> spare;
    std::uint32_t depth = 0;
};
thread_local PatternCache CACHE;

void set_grey(raster::Context& ctx, const Frame& frame) {
    const auto g = frame.ink.fixed8({128, 128, 128, 255});
    ctx.set_paint(raster::SolidPaint{{g[0] / 255.0f, g[1] / 255.0f, g[2] / 255.0f, g[3] / 255.0f}});
}

bool same_art(const tarnolite_doc::node::ChildList& a, const tarnolite_doc::node::ChildList& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) return false;
    return true;
}

// The options tiles are drawn with: the defaults without final art.
const RenderOptions& tile_options() {
    static const RenderOptions options = [] {
        RenderOptions o;
        o.final_art = false;
        return o;
    }();
    return options;
}

bool set_pattern(raster::Context& ctx, const tarnolite_color::Paint::Pattern& pat, const Frame& frame) {
    const tarnolite_doc::pattern::PatternDef* def = nullptr;
    for (const auto& p : frame.doc->patterns)
        if (p.name == pat.pattern) {
            def = &p;
            break;
        }
    if (!def) {
        set_grey(ctx, frame);
        return true;
    }
    if (def->art.empty()) return false;
    const Vec2 cell = pattern_geometry::cell_size(*def);
    const double sigma = std::sqrt(std::fabs((ctx.transform() * pat.xf).determinant()));
    const double q = std::exp2(std::ceil(std::log2(std::clamp(std::isfinite(sigma) ? sigma : 1.0, 0.001, 1000.0))));
    const double s = std::max(std::min(q, 2048.0 / std::max({cell.x, cell.y, 1e-6})), 0.001);

    auto& map = CACHE.tiles[frame.ink.index()];
    const TileEntry* entry = nullptr;
    if (const auto it = map.find(def->name); it != map.end()) {
        const TileEntry& e = it->second;
        if (e.scale == s && e.tile == def->tile && e.type == def->tile_type && e.overlap == def->overlap &&
            same_art(e.art, def->art))
            entry = &e;
    }
    if (!entry) {
        if (CACHE.depth > 2) {
            set_grey(ctx, frame);
            return true;
        }
        ++CACHE.depth;
        std::unique_ptr<Renderer> renderer = std::move(CACHE.spare);
        if (!renderer) renderer = std::make_unique<Renderer>();
        const auto pw = static_cast<std::uint32_t>(std::clamp(std::ceil(s * cell.x), 1.0, 4096.0));
        const auto ph = static_cast<std::uint32_t>(std::clamp(std::ceil(s * cell.y), 1.0, 4096.0));
        const double kx = pw / std::max(cell.x, 1e-9), ky = ph / std::max(cell.y, 1e-9);
        raster::Context tile(pw, ph, 0);
        ++renderer->state().frame_counter;
        for (const Vec2& o : pattern_geometry::offsets_covering(*def, Rect{0.0, 0.0, cell.x, cell.y})) {
            for (const auto& art : def->art) {
                Frame f;
                f.transform = Affine{kx, 0.0, 0.0, ky, kx * (o.x - def->tile.x0), ky * (o.y - def->tile.y0)};
                f.region = device_region(f.transform, pw, ph);
                f.pixel = pixel_size(f.transform);
                f.doc = frame.doc;
                f.options = &tile_options();
                f.ink = frame.ink;
                f.threaded = false;
                renderer->draw_arc(tile, f, art);
            }
        }
        tile.flush();
        auto pixmap = std::make_shared<const raster::Pixmap>(tile.rasterize({}));
        --CACHE.depth;
        if (!CACHE.spare) CACHE.spare = std::move(renderer);
        if (map.size() > 64) map.clear();
        entry = &(map[def->name] = TileEntry{def->tile_type, def->tile, def->overlap, def->art, s, pixmap, kx, ky});
    }
    ctx.set_paint(raster::ImagePaint{entry->pixmap, raster::Extend::Repeat, raster::Extend::Repeat,
                                     raster::ImageQuality::Medium, 1.0f});
    ctx.set_paint_transform(pat.xf * Affine::scale_non_uniform(1.0 / entry->kx, 1.0 / entry->ky));
    return true;
}

}  // namespace

bool set_paint(raster::Context& ctx, const tarnolite_color::Paint& paint, const Rect& box, const Frame& frame) {
    switch (paint.kind()) {
        case tarnolite_color::PaintKind::None: return false;
        case tarnolite_color::PaintKind::Solid:
            ctx.set_paint(raster::SolidPaint{frame.ink.color(paint.if_solid()->color, 1.0f)});
            return true;
        case tarnolite_color::PaintKind::Gradient: {
            const GradientPaint& gp = *paint.if_gradient();
            if (gp.gradient.kind == GradientKind::Freeform) return set_freeform(ctx, gp, box, frame);
            return set_gradient(ctx, gp, box, frame);
        }
        case tarnolite_color::PaintKind::Pattern: return set_pattern(ctx, *paint.if_pattern(), frame);
    }
    return false;
}

}  // namespace tarnolite_render::paint
