// The renderer object, its entry points, the whole-frame set-up and the cache
// upkeep after each rendering.
#include "tarnolite/render/renderer.hpp"

#include <chrono>
#include <cmath>

#include "renderer_state.hpp"
#include "tarnolite/base/internal_error.hpp"
#include "tarnolite/base/parallel.hpp"
#include "tarnolite/doc/document.hpp"
#include "tarnolite/render/hooks.hpp"
#include "tarnolite/render/raster_size.hpp"
#include "tarnolite/render/threads.hpp"

namespace tarnolite_render {

using tarnolite_geom::Affine;
using tarnolite_geom::BezPath;
using tarnolite_geom::Point;
using tarnolite_geom::Rect;
namespace node = tarnolite_doc::node;

raster::Context offscreen_context(std::uint32_t width, std::uint32_t height, const RenderOptions& options) {
    raster::Context ctx(width, height, 0);
    if (options.anti_alias == AntiAlias::None) ctx.set_aliasing_threshold(127);
    return ctx;
}

Rect device_region(const Affine& transform, double width, double height) {
    const auto inv = transform.inverse();
    if (!inv) return {0.0, 0.0, 0.0, 0.0};
    const std::array<Point, 4> corners{*inv * Point{0.0, 0.0}, *inv * Point{width, 0.0}, *inv * Point{width, height},
                                       *inv * Point{0.0, height}};
    double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (const Point& p : corners) {
        // fmin and fmax pass over a coordinate that is not a number.
        x0 = std::fmin(x0, p.x);
        y0 = std::fmin(y0, p.y);
        x1 = std::fmax(x1, p.x);
        y1 = std::fmax(y1, p.y);
    }
    return {x0, y0, x1, y1};
}

double pixel_size(const Affine& transform) {
    return 1.0 / std::max(std::sqrt(std::fabs(transform.determinant())), 1e-12);
}

Renderer::Renderer() : m_state(std::make_unique<State>()) { m_state->render_settings.threads = default_threads(); }

Renderer::~Renderer() = default;

std::uint16_t Renderer::threads() const { return m_state->render_settings.threads; }
void Renderer::set_threads(std::uint16_t threads) { m_state->render_settings.threads = threads; }
std::uint64_t Renderer::frame_counter() const { return m_state->frame_counter; }
std::uint64_t Renderer::drawn() const { return m_state->drawn; }
std::uint64_t Renderer::culled() const { return m_state->culled; }
std::uint64_t Renderer::render_micros() const { return m_state->render_micros; }

Rendered Renderer::render(const tarnolite_doc::Document& doc, std::uint32_t width, std::uint32_t height,
                          const Affine& transform, const RenderOptions& options) {
    return render_as(doc, width, height, transform, options, false);
}

Rendered Renderer::render_region(const tarnolite_doc::Document& doc, const Rect& region, double scale, bool background) {
    RenderOptions options;
    if (background) options.background = std::array<std::uint8_t, 4>{255, 255, 255, 255};
    return render_region_with(doc, region, scale, options);
}

namespace {

Affine region_transform(const Rect& region, double scale) {
    return {scale, 0.0, 0.0, scale, -region.x0 * scale, -region.y0 * scale};
}

std::uint64_t now_micros() {
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(
                                          std::chrono::system_clock::now().time_since_epoch())
                                          .count());
}

// Drops every entry last used `age` or more frames before `frame`.
template <class Map>
void prune(Map& map, std::uint64_t frame, std::uint64_t age) {
    for (auto it = map.begin(); it != map.end();) {
        if (frame >= it->second.last && frame - it->second.last >= age) {
            it = map.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace

Rendered Renderer::render_region_with(const tarnolite_doc::Document& doc, const Rect& region, double scale,
                                      const RenderOptions& options) {
    const auto [w, h] = region_size(region, scale);
    return render_as(doc, w, h, region_transform(region, scale), options, false);
}

std::vector<std::uint8_t> Renderer::render_region_inks(const tarnolite_doc::Document& doc, const Rect& region,
                                                       double scale, const RenderOptions& options) {
    const auto [w, h] = region_size(region, scale);
    return render_as(doc, w, h, region_transform(region, scale), options, true).pixels;
}

Rendered Renderer::render_as(const tarnolite_doc::Document& doc, std::uint32_t width, std::uint32_t height,
                             const Affine& transform, const RenderOptions& options, bool inks) {
    State& s = *m_state;
    const std::uint64_t start = now_micros();
    // Overprint preview and separations prepare a copy of the document once
    // proofing is installed; without it the document is drawn as it is.
    s.drawn = s.culled = s.render_micros = 0;
    width = std::clamp<std::uint32_t>(width, 1, 65535);
    height = std::clamp<std::uint32_t>(height, 1, 65535);

    Frame frame;
    frame.region = device_region(transform, width, height);
    frame.transform = transform;
    frame.pixel = pixel_size(transform);
    frame.doc = &doc;
    frame.options = &options;
    frame.ink = ink::Ink::Color;
    frame.threaded = s.render_settings.threads != 0;
    ++s.frame_counter;

    const auto finish = [&](std::vector<std::uint8_t> pixels) {
        const std::uint64_t end = now_micros();
        s.render_micros = end >= start ? end - start : 0;
        return Rendered{std::move(pixels), width, height};
    };

    // Mask view: the mask of one node as opaque grey.
    if (options.mask_of) {
        const node::Node* target = doc.node(*options.mask_of);
        if (target && target->mask && target->mask->art) {
            const std::vector<std::uint8_t> values = mask_values(frame, *target->mask, width, height);
            std::vector<std::uint8_t> pixels(std::size_t{width} * height * 4);
            for (std::size_t i = 0; i < values.size(); ++i) {
                pixels[i * 4] = pixels[i * 4 + 1] = pixels[i * 4 + 2] = values[i];
                pixels[i * 4 + 3] = 255;
            }
            return finish(std::move(pixels));
        }
    }

    std::vector<std::uint8_t> pixels;
    const auto& combine = hooks().combine_inks;
    bool two_passes = inks;
    if (!inks && doc.color_mode == tarnolite_doc::ColorMode::Cmyk && !options.outline) {
        bool transparent = false;
        for (const auto& layer : doc.layers) transparent = transparent || layer->shows_transparency();
        for (const auto& symbol : doc.symbols) transparent = transparent || (symbol.art && symbol.art->shows_transparency());
        for (const auto& pattern : doc.patterns)
            for (const auto& art : pattern.art) transparent = transparent || art->shows_transparency();
        two_passes = transparent;
    }
    if (two_passes && combine) {
        Frame cmy = frame;
        cmy.ink = ink::Ink::Cmy;
        std::vector<std::uint8_t> first = draw_frame(cmy, width, height);
        const std::uint64_t drawn = s.drawn, culled = s.culled;
        Frame k = frame;
        k.ink = ink::Ink::K;
        std::vector<std::uint8_t> second = draw_frame(k, width, height);
        s.drawn = drawn;
        s.culled = culled;
        pixels = combine(doc, std::move(first), std::move(second), inks);
    } else if (inks) {
        pixels.clear();
    } else {
        pixels = draw_frame(frame, width, height);
    }

    // Cache upkeep.
    if (s.geom_cache.size() > 1024) {
        const std::uint64_t frame = s.frame_counter;
        s.geom_cache.erase_if([frame](const GeomEntry& e) { return frame >= e.last && frame - e.last >= 4; });
    }
    if (s.stroke_cache.size() > 1024) prune(s.stroke_cache, s.frame_counter, 4);
    if (s.slice_cache.size() > 256) prune(s.slice_cache, s.frame_counter, 4);
    return finish(std::move(pixels));
}

std::vector<std::uint8_t> Renderer::draw_frame(const Frame& frame, std::uint32_t width, std::uint32_t height) {
    State& s = *m_state;
    const RenderOptions& options = *frame.options;
    const tarnolite_doc::Document& doc = *frame.doc;
    // A threaded frame's buffer is made, and its memory cleared, on another
    // thread while the drawing is recorded on this one.
    const std::size_t bytes = std::size_t{width} * height * 4;
    std::vector<std::uint8_t> buffer;
    tarnolite_base::TaskGroup clearing;
    const bool threaded = s.render_settings.threads != 0;
    if (threaded) clearing.run([&buffer, bytes] { buffer = std::vector<std::uint8_t>(bytes); });
    std::optional<raster::Context>& slot = s.render_settings.threads != 0 ? s.threaded_context : s.context;
    std::optional<raster::Context> ctx = std::move(slot);
    slot.reset();
    if (ctx && ctx->width() == width && ctx->height() == height && ctx->threads() == s.render_settings.threads) {
        ctx->reset();
    } else {
        ctx.emplace(width, height, s.render_settings.threads);
    }
    ctx->set_aliasing_threshold(options.anti_alias == AntiAlias::None ? std::optional<std::uint8_t>(127)
                                                                       : std::nullopt);
    s.render_settings.level = 0;
    s.render_settings.quality = options.high_quality;

    if (options.background) {
        const auto bg = frame.ink.fixed8(*options.background);
        ctx->set_transform({});
        ctx->set_paint(raster::SolidPaint{{bg[0] / 255.0f, bg[1] / 255.0f, bg[2] / 255.0f, bg[3] / 255.0f}});
        ctx->fill_rect({0.0, 0.0, double(width), double(height)});
    }
    if (options.fill_artboards && !options.outline) {
        ctx->set_transform(frame.transform);
        ctx->set_paint(raster::SolidPaint{{1.0f, 1.0f, 1.0f, 1.0f}});
        for (const auto& board : doc.artboards) ctx->fill_rect(board.rect);
    }

    s.layer_depth = 0;
    s.backdrop.reset();
    s.clip_stack.clear();

    if (options.clip_to_artboards && !doc.artboards.empty()) {
        auto clip = std::make_shared<BezPath>();
        for (const auto& board : doc.artboards) {
            const Rect& r = board.rect;
            clip->push_back(tarnolite_geom::MoveTo{{r.x0, r.y0}});
            clip->push_back(tarnolite_geom::LineTo{{r.x1, r.y0}});
            clip->push_back(tarnolite_geom::LineTo{{r.x1, r.y1}});
            clip->push_back(tarnolite_geom::LineTo{{r.x0, r.y1}});
            clip->push_back(tarnolite_geom::ClosePath{});
        }
        GroupStyle style;
        style.clip = std::move(clip);
        style.clip_rule = tarnolite_geom::path::FillRule::NonZero;
        for (const auto& layer : doc.layers) {
            if (!layer->visible) continue;
            if (layer->blend != tarnolite_color::blend::BlendMode::Normal || (!layer->isolate && blends_of(layer))) {
                style.blends = true;
                break;
            }
        }
        group(*ctx, frame, std::move(style), [](Renderer& r, raster::Context& c, const Frame& f) { r.draw_page(c, f); });
    } else {
        draw_page(*ctx, frame);
    }

    ctx->flush();
    clearing.wait();
    std::vector<std::uint8_t> pixels = threaded ? std::move(buffer) : std::vector<std::uint8_t>(bytes);
    TARNOLITE_CHECK(ctx->depth() == 0);
    ctx->rasterize(pixels, s.render_settings.raster());
    slot = std::move(ctx);
    return pixels;
}

Rendered Renderer::render_node(const tarnolite_doc::Document& doc, const node::NodePtr& node, std::uint16_t width,
                               std::uint16_t height, const Affine& transform) {
    State& s = *m_state;
    RenderOptions options;
    options.final_art = false;
    Frame frame;
    frame.region = device_region(transform, width, height);
    frame.transform = transform;
    frame.pixel = pixel_size(transform);
    frame.doc = &doc;
    frame.options = &options;
    frame.ink = ink::Ink::Color;
    frame.threaded = false;
    raster::Context ctx(width, height, 0);
    s.in_knockout = false;
    s.layer_depth = 0;
    s.backdrop.reset();
    s.clip_stack.clear();
    draw_arc(ctx, frame, node);
    ctx.flush();
    TARNOLITE_CHECK(ctx.depth() == 0);
    std::vector<std::uint8_t> pixels(std::size_t{width} * height * 4);
    ctx.rasterize(pixels, s.render_settings.raster());
    return Rendered{std::move(pixels), width, height};
}

}  // namespace tarnolite_render
