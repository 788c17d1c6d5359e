// Opacity masks (the mask art rendered and turned into coverage values) and
// the clip outline and clip paint of clipping groups, memoised per node.
#include <cmath>

#include "renderer_state.hpp"

namespace tarnolite_render {

using tarnolite_doc::node::ClipShape;
using tarnolite_doc::node::Node;
using tarnolite_doc::node::NodePtr;
using tarnolite_geom::BezPath;

std::vector<std::uint8_t> Renderer::mask_values(const Frame& frame, const tarnolite_doc::node::OpacityMask& mask,
                                                std::uint32_t width, std::uint32_t height) {
    State& s = *m_state;
    if (width == 0 || height == 0 || !mask.art) return {};
    raster::Context ctx = offscreen_context(width, height, *frame.options);
    {
        const Scoped<bool> knockout(s.in_knockout, false);
        const Scoped<std::uint32_t> depth(s.layer_depth, 0);
        const Scoped<raster::PixmapPtr> below(s.backdrop, nullptr);
        const Scoped<std::vector<ClipEntry>> clips(s.clip_stack, {});
        Frame f = frame;
        f.ink = ink::Ink::Color;
        f.threaded = false;
        draw_node(ctx, f, mask.art, true);
    }
    ctx.flush();
    const raster::Pixmap art = ctx.rasterize(s.render_settings.raster());
    const auto px = art.data();
    std::vector<std::uint8_t> values(std::size_t{width} * height);
    for (std::size_t i = 0; i < values.size(); ++i) {
        const std::uint8_t* p = px.data() + i * 4;
        const float l = (float(p[0]) * 0.2126f + float(p[1]) * 0.7152f + float(p[2]) * 0.0722f) / 255.0f;
        const float a = float(p[3]) / 255.0f;
        float v = 0.0f;
        if (mask.clip) {
            v = mask.invert ? 1.0f - l : l;
        } else {
            const float over_white = (1.0f - a) + l;
            v = mask.invert ? 1.0f - over_white : over_white;
        }
        const float scaled = std::clamp(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f, 0.0f, 255.0f);
        values[i] = static_cast<std::uint8_t>(scaled);
    }
    return values;
}

namespace {

// Several shapes joined into one path; their union when filled non-zero as
// long as each shape is a simple outline.
BezPath join_shapes(const std::vector<ClipShape>& shapes) {
    BezPath out;
    for (const auto& s : shapes) out.insert(out.end(), s.path.begin(), s.path.end());
    return out;
}

}  // namespace

ClipOutlinePtr Renderer::clip_of(const NodePtr& clipping) {
    State& s = *m_state;
    if (auto it = s.clip_cache.find(clipping.get()); it != s.clip_cache.end() && it->second.node == clipping)
        return it->second.outline;
    const RenderHooks& h = hooks();
    const tarnolite_doc::node::TextOutliner* outliner = h.outline_text ? &h.outline_text : nullptr;
    const tarnolite_doc::node::ClipCombiner combiner = h.unite ? h.unite : join_shapes;
    ClipOutlinePtr outline;
    if (const auto shape = clipping->clip_outline(outliner, combiner)) {
        outline = std::make_shared<const ClipOutline>(
            ClipOutline{std::make_shared<const BezPath>(shape->path), shape->rule});
    }
    if (s.clip_cache.size() > 1024) s.clip_cache.clear();
    s.clip_cache[clipping.get()] = ClipCacheEntry{clipping, outline};
    return outline;
}

ClipPaint Renderer::clip_paint_of(const NodePtr& clipping) {
    State& s = *m_state;
    if (auto it = s.clip_paint_cache.find(clipping.get()); it != s.clip_paint_cache.end() && it->second.node == clipping)
        return it->second.paint;
    auto [fill, stroke] = clipping->clip_paint();
    ClipPaint paint;
    if (fill) paint.fill = std::make_shared<const Node>(std::move(*fill));
    if (stroke) paint.stroke = std::make_shared<const Node>(std::move(*stroke));
    if (s.clip_paint_cache.size() > 1024) s.clip_paint_cache.clear();
    s.clip_paint_cache[clipping.get()] = ClipPaintEntry{clipping, paint};
    return paint;
}

}  // namespace tarnolite_render
