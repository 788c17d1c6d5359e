// Compositing art as a unit: a plain clip, a rasteriser layer, or an offscreen
// rendering (with or without a copy of what lies below) composited back; the
// knockout algorithm; the blending memo; isolation mode; opacity folding.
#include <algorithm>
#include <cmath>

#include "renderer_state.hpp"
#include "tarnolite/doc/document.hpp"

namespace tarnolite_render {

using tarnolite_color::blend::BlendMode;
using tarnolite_doc::node::ChildList;
using tarnolite_doc::node::KindTag;
using tarnolite_doc::node::Node;
using tarnolite_doc::node::NodePtr;
using tarnolite_geom::Affine;
using tarnolite_geom::Rect;

namespace group {

void draw_pixmap(raster::Context& ctx, raster::PixmapPtr pixmap, double x, double y) {
    if (!pixmap || pixmap->empty()) return;
    const double w = pixmap->width(), h = pixmap->height();
    ctx.set_transform(Affine::translate({x, y}));
    ctx.set_paint(raster::ImagePaint{std::move(pixmap), raster::Extend::Pad, raster::Extend::Pad,
                                     raster::ImageQuality::Medium, 1.0f});
    ctx.set_paint_transform({});
    ctx.fill_rect({0.0, 0.0, w, h});
    ctx.set_transform({});
}

}  // namespace group

namespace {

raster::Layer layer_of(const GroupStyle& style, raster::CompOp op, raster::Mix mix) {
    raster::Layer layer;
    layer.clip = style.clip;
    layer.op = op;
    layer.mix = mix;
    layer.opacity = style.opacity;
    layer.mask = style.mask;
    return layer;
}

}  // namespace

void Renderer::group(raster::Context& ctx, const Frame& frame, GroupStyle style, const DrawFn& draw) {
    State& s = *m_state;
    const bool clip_only = style.blends && !style.isolate && style.opacity >= 1.0f && style.blend == BlendMode::Normal &&
                           !style.mask && style.clip;
    const bool offscreen_plain = style.blends && style.isolate;
    const bool offscreen_backdrop = style.blends && !style.isolate && !clip_only && s.layer_depth == 0;

    if (clip_only) {
        ctx.set_transform(frame.transform);
        ctx.set_fill_rule(style.clip_rule);
        ctx.push_clip(style.clip);
        s.clip_stack.push_back({style.clip, style.clip_rule, frame.transform});
        draw(*this, ctx, frame);
        s.clip_stack.pop_back();
        ctx.pop();
        return;
    }

    if (!offscreen_plain && !offscreen_backdrop) {
        // A direct layer.
        ctx.set_transform(frame.transform);
        if (style.clip) ctx.set_fill_rule(style.clip_rule);
        ctx.push_layer(layer_of(style, raster::CompOp::SourceOver, blend_mode(style.blend)));
        ++s.layer_depth;
        raster::PixmapPtr saved = std::move(s.backdrop);
        s.backdrop.reset();
        draw(*this, ctx, frame);
        s.backdrop = std::move(saved);
        --s.layer_depth;
        ctx.pop();
        return;
    }

    // The offscreen region: the unit's device box and a 2-pixel margin.
    double x0 = 0.0, y0 = 0.0, x1 = ctx.width(), y1 = ctx.height();
    if (style.bounds) {
        const Rect d = frame.transform.transform_rect_bbox(*style.bounds);
        x0 = std::max(std::floor(d.x0 - 2.0), 0.0);
        y0 = std::max(std::floor(d.y0 - 2.0), 0.0);
        x1 = std::min(std::ceil(d.x1 + 2.0), double(ctx.width()));
        y1 = std::min(std::ceil(d.y1 + 2.0), double(ctx.height()));
    }
    if (!(x1 > x0) || !(y1 > y0)) return;
    const auto u16 = [](double v) { return static_cast<std::uint16_t>(std::clamp(v, 0.0, 65535.0)); };
    const DeviceRegion region{u16(x0), u16(y0), u16(x1 - x0), u16(y1 - y0)};

    raster::PixmapPtr backdrop;
    if (offscreen_backdrop) {
        ctx.flush();
        auto snapshot = std::make_shared<const raster::Pixmap>(ctx.rasterize(s.render_settings.raster()));
        ctx.reset();
        if (region.x0 == 0 && region.y0 == 0 && region.width == ctx.width() && region.height == ctx.height()) {
            backdrop = snapshot;
        } else {
            backdrop = std::make_shared<const raster::Pixmap>(
                snapshot->region(region.x0, region.y0, region.width, region.height));
        }
        group::draw_pixmap(ctx, snapshot, 0.0, 0.0);
        for (const ClipEntry& clip : s.clip_stack) {
            ctx.set_transform(clip.transform);
            ctx.set_fill_rule(clip.rule);
            ctx.push_clip(clip.path);
        }
    }

    raster::PixmapPtr a = offscreen(region, frame, backdrop, draw);
    if (backdrop && style.blend != BlendMode::Normal) {
        // Take the backdrop's share out of the unit rendered over it, leaving
        // the unit's own colour with the unit's own coverage.
        const raster::PixmapPtr b = offscreen(region, frame, nullptr, draw);
        raster::Pixmap own = *a;
        auto px = own.data_mut();
        const auto bd = backdrop->data();
        const auto bb = b->data();
        for (std::size_t i = 0; i + 3 < px.size(); i += 4) {
            const int alpha = bb[i + 3];
            for (int c = 0; c < 3; ++c) {
                const int v = int(px[i + c]) - (int(bd[i + c]) * (255 - alpha) + 127) / 255;
                px[i + c] = static_cast<std::uint8_t>(std::min(std::max(v, 0), alpha));
            }
            px[i + 3] = static_cast<std::uint8_t>(alpha);
        }
        a = std::make_shared<const raster::Pixmap>(std::move(own));
    }

    ctx.set_transform(frame.transform);
    ctx.set_fill_rule(style.clip_rule);
    if (!backdrop || style.blend != BlendMode::Normal) {
        ctx.push_layer(layer_of(style, raster::CompOp::SourceOver, blend_mode(style.blend)));
        group::draw_pixmap(ctx, a, region.x0, region.y0);
        ctx.pop();
        return;
    }
    // Normal over a backdrop: erase under the unit in proportion to opacity,
    // mask and clip, then add the unit (which already holds the backdrop).
    ctx.push_layer(layer_of(style, raster::CompOp::DestinationOut, raster::Mix::Normal));
    ctx.set_transform({});
    ctx.set_paint(raster::SolidPaint{{0.0f, 0.0f, 0.0f, 1.0f}});
    ctx.fill_rect({double(region.x0), double(region.y0), double(region.x0) + region.width,
                   double(region.y0) + region.height});
    ctx.pop();
    ctx.set_transform(frame.transform);
    ctx.push_layer(layer_of(style, raster::CompOp::Plus, raster::Mix::Normal));
    group::draw_pixmap(ctx, a, region.x0, region.y0);
    ctx.pop();
}

raster::PixmapPtr Renderer::offscreen(const DeviceRegion& region, const Frame& frame, raster::PixmapPtr backdrop,
                                      const DrawFn& draw) {
    State& s = *m_state;
    raster::Context ctx = offscreen_context(region.width, region.height, *frame.options);
    if (backdrop) group::draw_pixmap(ctx, backdrop, 0.0, 0.0);
    Frame f = frame;
    f.transform = Affine::translate({-double(region.x0), -double(region.y0)}) * frame.transform;
    f.region = device_region(f.transform, region.width, region.height);
    f.threaded = false;
    {
        const Scoped<std::uint32_t> depth(s.layer_depth, 0);
        const Scoped<raster::PixmapPtr> below(s.backdrop, backdrop);
        const Scoped<std::vector<ClipEntry>> clips(s.clip_stack, {});
        draw(*this, ctx, f);
    }
    ctx.flush();
    return std::make_shared<const raster::Pixmap>(ctx.rasterize(s.render_settings.raster()));
}

void Renderer::draw_knockout(raster::Context& ctx, const Frame& frame, const ChildList& children) {
    State& s = *m_state;
    const raster::PixmapPtr knockout_backdrop = std::move(s.backdrop);
    s.backdrop.reset();
    const auto plain_layer = [](raster::CompOp op) {
        raster::Layer l;
        l.op = op;
        return l;
    };
    for (const NodePtr* element : Node::knockout_elements(children)) {
        const NodePtr& el = *element;
        if (skipped(frame, el)) continue;
        const Node* shape = el->knockout_shape ? nullptr : el.get();
        // Erase what lies under the element's shape.
        ctx.push_layer(plain_layer(raster::CompOp::DestinationOut));
        ++s.layer_depth;
        s.knockout_shape_node = shape;
        draw_arc(ctx, frame, el);
        s.knockout_shape_node = nullptr;
        --s.layer_depth;
        ctx.pop();
        // Add the element over the group's backdrop, kept to its shape.
        ctx.push_layer(plain_layer(raster::CompOp::Plus));
        ++s.layer_depth;
        if (knockout_backdrop) group::draw_pixmap(ctx, knockout_backdrop, 0.0, 0.0);
        draw_arc(ctx, frame, el);
        if (knockout_backdrop) {
            ctx.push_layer(plain_layer(raster::CompOp::DestinationIn));
            ++s.layer_depth;
            s.knockout_shape_node = shape;
            draw_arc(ctx, frame, el);
            s.knockout_shape_node = nullptr;
            --s.layer_depth;
            ctx.pop();
        }
        --s.layer_depth;
        ctx.pop();
    }
    s.backdrop = knockout_backdrop;
}

bool Renderer::blends_of(const NodePtr& node) {
    State& s = *m_state;
    if (!node->kind.is_container()) return node->blends_through();
    if (auto it = s.blend_cache.find(node.get()); it != s.blend_cache.end() && it->second.node == node) {
        it->second.last = s.frame_counter;
        return it->second.result;
    }
    bool result = false;
    if (node->kind.tag() == KindTag::Compound) {
        for (const auto& item : node->appearance.items) {
            if (!tarnolite_doc::appearance::item_visible(item)) continue;
            const BlendMode b = std::holds_alternative<tarnolite_doc::appearance::FillLayer>(item)
                                    ? std::get<tarnolite_doc::appearance::FillLayer>(item).blend
                                    : std::get<tarnolite_doc::appearance::StrokeLayer>(item).blend;
            if (b != BlendMode::Normal) result = true;
        }
    } else {
        for (const auto& child : *node->kind.children()) {
            if (!child->visible) continue;
            if (child->blend != BlendMode::Normal || (!child->isolate && blends_of(child))) {
                result = true;
                break;
            }
        }
    }
    if (s.blend_cache.size() > 1024) {
        for (auto it = s.blend_cache.begin(); it != s.blend_cache.end();) {
            if (s.frame_counter > it->second.last + 3) {
                it = s.blend_cache.erase(it);
            } else {
                ++it;
            }
        }
    }
    s.blend_cache[node.get()] = BlendEntry{node, result, s.frame_counter};
    return result;
}

bool Renderer::blends_through(const NodePtr& child) { return blends_of(child); }

std::optional<IsolationPath> Renderer::isolation_path(const tarnolite_doc::Document& doc,
                                                      std::optional<tarnolite_doc::node::NodeId> isolated) {
    State& s = *m_state;
    if (!isolated || s.dimming) return std::nullopt;
    IsolationCache& cache = s.isolation;
    if (!(cache.valid && cache.frame == s.frame_counter && cache.doc == &doc && cache.isolated == isolated)) {
        cache.valid = true;
        cache.frame = s.frame_counter;
        cache.doc = &doc;
        cache.isolated = isolated;
        cache.chain = doc.ancestry(*isolated).value_or(std::vector<tarnolite_doc::node::NodeId>{});
    }
    if (cache.chain.empty()) return std::nullopt;
    return IsolationPath{*isolated, cache.chain};
}

void Renderer::fold_alpha(float alpha, raster::Context& ctx, ink::Ink ink,
                          const tarnolite_doc::appearance::AppearanceItem& item) {
    if (!(alpha < 1.0f)) return;
    if (const auto* solid = tarnolite_doc::appearance::item_paint(item).if_solid())
        ctx.set_paint(raster::SolidPaint{ink.color(solid->color, alpha)});
}

}  // namespace tarnolite_render
