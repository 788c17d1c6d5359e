// Filled and stroked shapes: appearance items painted in order, the layer an
// item's own opacity and blend need, stroke alignment, minimum width,
// arrowheads, gradient strokes, hairlines and the path and outline caches.
#include <bit>
#include <cmath>
#include <limits>

#include "node_traits.hpp"
#include "renderer_state.hpp"
#include "tarnolite/render/paint.hpp"

namespace tarnolite_render {

using tarnolite_color::blend::BlendMode;
using tarnolite_doc::appearance::AppearanceItem;
using tarnolite_doc::appearance::FillLayer;
using tarnolite_doc::appearance::StrokeAlign;
using tarnolite_doc::appearance::StrokeLayer;
using tarnolite_doc::node::Node;
using tarnolite_doc::node::NodeKind;
using tarnolite_doc::node::NodePtr;
using tarnolite_geom::Affine;
using tarnolite_geom::BezPath;
using tarnolite_geom::Rect;
using tarnolite_geom::path::FillRule;

namespace {

// ⌊log2(p / 4)⌋, saturating; 0 for a value that is not a number.
std::int32_t level_of(double p) {
    const double l = std::floor(std::log2(p / 4.0));
    if (std::isnan(l)) return 0;
    if (l >= double(std::numeric_limits<std::int32_t>::max())) return std::numeric_limits<std::int32_t>::max();
    if (l <= double(std::numeric_limits<std::int32_t>::min())) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(l);
}

raster::StrokeStyle style_of(const StrokeLayer& s, double width) {
    raster::StrokeStyle style;
    style.width = width;
    style.cap = static_cast<raster::LineCap>(s.cap);
    style.join = static_cast<raster::LineJoin>(s.join);
    style.miter_limit = s.miter_limit;
    if (s.dash) {
        style.dashes = s.dash->pattern;
        style.dash_offset = s.dash->offset;
    }
    return style;
}

bool closes(const BezPath& path) {
    return !path.empty() && std::holds_alternative<tarnolite_geom::ClosePath>(path.back());
}

bool rich_paint(const tarnolite_color::Paint& p) { return p.if_gradient() || p.if_pattern(); }

raster::Layer item_layer(float opacity, BlendMode blend) {
    raster::Layer l;
    l.op = raster::CompOp::SourceOver;
    l.mix = blend_mode(blend);
    l.opacity = opacity;
    return l;
}

// What `draw_shape` and `draw_stroke` record for the items of a solid look
// (without stroke hooks), call for call, without reading the items.
void draw_solid(Renderer::State& st, raster::Context& ctx, const Frame& frame, const SolidLook& look,
                const raster::PathPtr& path, FillRule rule) {
    for (std::uint8_t i = 0; i < look.count; ++i) {
        const SolidItem& item = look.items[i];
        if (item.fill) {
            ctx.set_transform(frame.transform);
            // The paint draw_shape ends with once the pending alpha is folded in.
            const float alpha = st.pending_alpha < 1.0f ? st.pending_alpha : 1.0f;
            ctx.set_paint(raster::SolidPaint{frame.ink.color(item.color, alpha)});
            ctx.set_fill_rule(rule);
            fill_shape(st, ctx, path);
            continue;
        }
        // A stroke drawn with no extra transform, centred, with the minimum
        // width of half a device pixel.
        const Affine extra{};
        ctx.set_transform(frame.transform * extra);
        const double half_pixel = 0.5 * frame.pixel / std::max(std::sqrt(std::fabs(extra.determinant())), 1e-9);
        const double width = std::isnan(half_pixel) ? item.width : std::max(item.width, half_pixel);
        const float alpha = st.pending_alpha < 1.0f ? st.pending_alpha : 1.0f;
        ctx.set_paint(raster::SolidPaint{frame.ink.color(item.color, alpha)});
        ctx.set_fill_rule(FillRule::NonZero);
        raster::StrokeStyle style = item.style;
        style.width = width;
        if (path.get() == st.shape.path) {
            ctx.stroke_path(path, style, st.shape.facts.box);
        } else {
            ctx.stroke_path(path, style);
        }
    }
}

}  // namespace

void Renderer::draw_shape(raster::Context& ctx, const Frame& frame, const Node& node, const raster::PathPtr& path,
                          FillRule rule) {
    // Geometry and raster effects of shapes are drawn by the object effects
    // once they are installed; until then a shape is drawn without them.
    if (frame.options->outline) {
        hairline(ctx, frame, *path, {0, 0, 0, 255});
        return;
    }
    State& st = *m_state;
    if (&node == st.shape.node && st.shape.solid && !hooks().stroke_pieces && !hooks().line_outline) {
        draw_solid(st, ctx, frame, *st.shape.solid, path, rule);
        return;
    }
    const bool rich = &node == st.shape.node ? st.shape.look.rich : look_facts_of(node).rich;
    const Rect box = rich ? tarnolite_geom::bounding_box(*path) : Rect{};
    for (const auto& item : node.appearance.items) {
        if (const auto* f = std::get_if<FillLayer>(&item)) {
            if (!f->visible || f->paint.is_none()) continue;
            const bool layered = f->opacity < 1.0f || f->blend != BlendMode::Normal;
            if (layered) {
                ctx.set_transform({});
                ctx.push_layer(item_layer(f->opacity, f->blend));
            }
            ctx.set_transform(frame.transform);
            if (paint::set_paint(ctx, f->paint, box, frame)) {
                fold_alpha(st.pending_alpha, ctx, frame.ink, item);
                ctx.set_fill_rule(rule);
                fill_shape(*m_state, ctx, path);
            }
            if (layered) ctx.pop();
        } else {
            const auto& s = std::get<StrokeLayer>(item);
            if (!s.visible || s.paint.is_none() || !(s.width > 0.0)) continue;
            bool brushed = false;
            if (s.brush) {
                if (const auto& brush = hooks().draw_brush) brushed = brush(*this, ctx, frame, node, *path, s);
            }
            if (!brushed) draw_stroke(ctx, frame, Affine{}, path, rule, s, box);
        }
    }
}

void Renderer::paint_item(raster::Context& ctx, const Frame& frame, const Node& node, const AppearanceItem& item,
                          const raster::PathPtr& path, FillRule rule, const Rect& box) {
    if (const auto* f = std::get_if<FillLayer>(&item)) {
        if (!f->visible || f->paint.is_none()) return;
        const bool layered = f->opacity < 1.0f || f->blend != BlendMode::Normal;
        if (layered) {
            ctx.set_transform({});
            ctx.push_layer(item_layer(f->opacity, f->blend));
        }
        ctx.set_transform(frame.transform);
        if (paint::set_paint(ctx, f->paint, box, frame)) {
            ctx.set_fill_rule(rule);
            ctx.fill_path(path);
        }
        if (layered) ctx.pop();
        return;
    }
    const auto& s = std::get<StrokeLayer>(item);
    if (!s.visible || s.paint.is_none() || !(s.width > 0.0)) return;
    bool brushed = false;
    if (s.brush) {
        if (const auto& brush = hooks().draw_brush) brushed = brush(*this, ctx, frame, node, *path, s);
    }
    if (!brushed) draw_stroke(ctx, frame, Affine{}, path, rule, s, box);
}

void Renderer::draw_stroke(raster::Context& ctx, const Frame& frame, const Affine& extra, const raster::PathPtr& path,
                           FillRule rule, const StrokeLayer& stroke, const Rect& box) {
    State& st = *m_state;
    const double p = frame.pixel;
    raster::PathPtr body = path;
    std::vector<raster::PathPtr> pieces;
    if (const auto& split = hooks().stroke_pieces) {
        StrokePieces sp = split(*path, stroke);
        body = std::make_shared<const BezPath>(std::move(sp.path));
        for (auto& piece : sp.pieces) pieces.push_back(std::make_shared<const BezPath>(std::move(piece)));
    }
    const float held = st.pending_alpha;
    const bool holding = !pieces.empty();
    float opacity = stroke.opacity;
    if (holding) {
        st.pending_alpha = 1.0f;
        opacity = stroke.opacity * held;
    }
    const bool outside = stroke.align == StrokeAlign::Outside;
    bool layered = false;
    if (opacity < 1.0f || stroke.blend != BlendMode::Normal) {
        ctx.set_transform({});
        ctx.push_layer(item_layer(opacity, stroke.blend));
        layered = true;
    } else if (outside) {
        ctx.push_layer(item_layer(opacity, BlendMode::Normal));
        layered = true;
    }
    ctx.set_transform(frame.transform * extra);

    const bool closed = path.get() == st.shape.path ? st.shape.facts.closed : closes(*path);
    const double w = stroke.width;
    const double outline_width = (stroke.align != StrokeAlign::Center && closed) ? 2.0 * w : w;
    bool inside_clip = false;
    if (stroke.align == StrokeAlign::Inside && closed) {
        ctx.set_fill_rule(rule);
        ctx.push_clip(path);
        inside_clip = true;
    }
    // No stroke thinner than half a device pixel.
    const double half_pixel = 0.5 * p / std::max(std::sqrt(std::fabs(extra.determinant())), 1e-9);
    const double width = std::isnan(half_pixel) ? outline_width : std::max(outline_width, half_pixel);
    const Rect stroke_box = box.inflate(w / 2.0, w / 2.0);

    const auto* gradient = stroke.paint.if_gradient();
    const bool sliced = gradient && gradient->gradient.kind != tarnolite_color::gradient::GradientKind::Freeform &&
                        stroke.gradient_mode != tarnolite_doc::appearance::StrokeGradientMode::Within &&
                        hooks().gradient_slices && hooks().line_outline;

    // The outline to fill, or none when the rasteriser strokes the path.
    const auto outline_of = [&]() -> raster::PathPtr {
        if (auto cached = cached_stroke(p, body, stroke, width)) return cached;
        if (const auto& outline = hooks().line_outline)
            return std::make_shared<const BezPath>(outline(*body, stroke, width, p / 4.0));
        return nullptr;
    };

    if (!sliced) {
        if (paint::set_paint(ctx, stroke.paint, stroke_box, frame)) {
            // The object's opacity folded into the stroke's solid paint (as
            // `fold_alpha` does, without copying the item for it).
            if (st.pending_alpha < 1.0f) {
                if (const auto* solid = stroke.paint.if_solid())
                    ctx.set_paint(raster::SolidPaint{frame.ink.color(solid->color, st.pending_alpha)});
            }
            ctx.set_fill_rule(FillRule::NonZero);
            if (const raster::PathPtr outline = outline_of()) {
                ctx.fill_path(outline);
            } else if (body.get() == st.shape.path) {
                ctx.stroke_path(body, style_of(stroke, width), st.shape.facts.box);
            } else {
                ctx.stroke_path(body, style_of(stroke, width));
            }
            for (const auto& piece : pieces) ctx.fill_path(piece);
        }
    } else {
        const std::int32_t level = level_of(p);
        SliceList slices;
        const SliceKey key{&stroke, level};
        if (st.current_shape) {
            if (auto it = st.slice_cache.find(key); it != st.slice_cache.end() && it->second.node == *st.current_shape) {
                it->second.last = st.frame_counter;
                slices = it->second.slices;
            }
        }
        if (!slices) {
            const double tol = std::ldexp(1.0, level);
            auto built = std::make_shared<std::vector<Slice>>();
            for (auto& g : hooks().gradient_slices(*body, rule, stroke, tol, tol + p, p))
                built->push_back(Slice{std::make_shared<const BezPath>(std::move(g.path)), std::move(g.paint), g.rect});
            slices = built;
            if (st.current_shape) st.slice_cache[key] = SliceEntry{*st.current_shape, slices, st.frame_counter};
        }
        std::vector<raster::PathPtr> shapes;
        if (const raster::PathPtr outline = outline_of()) shapes.push_back(outline);
        shapes.insert(shapes.end(), pieces.begin(), pieces.end());
        for (const auto& shape : shapes) {
            if (shape->empty()) continue;
            const Rect b = tarnolite_geom::bounding_box(*shape);
            if (!std::isfinite(b.x0) || !std::isfinite(b.y0) || !std::isfinite(b.x1) || !std::isfinite(b.y1)) continue;
            ctx.set_fill_rule(FillRule::NonZero);
            ctx.push_clip(shape);
            ctx.set_comp_op(raster::CompOp::Copy);
            for (const Slice& slice : *slices) {
                const Rect& r = slice.rect;
                if (r.x0 > b.x1 || r.x1 < b.x0 || r.y0 > b.y1 || r.y1 < b.y0) continue;
                if (paint::set_paint(ctx, slice.paint, slice.rect, frame)) ctx.fill_path(slice.path);
            }
            ctx.set_comp_op(raster::CompOp::SourceOver);
            ctx.pop();
        }
    }

    if (inside_clip) {
        ctx.pop();
    } else if (outside && closed) {
        // Erase the inner half of the double-width outline from the stroke's
        // own layer.
        ctx.set_comp_op(raster::CompOp::DestinationOut);
        ctx.set_paint(raster::SolidPaint{{0.0f, 0.0f, 0.0f, 1.0f}});
        ctx.set_fill_rule(rule);
        ctx.fill_path(path);
        ctx.set_comp_op(raster::CompOp::SourceOver);
    }
    if (layered) ctx.pop();
    if (holding) st.pending_alpha = held;
}

void Renderer::hairline(raster::Context& ctx, const Frame& frame, const BezPath& path,
                        const std::array<std::uint8_t, 4>& rgba) {
    ctx.set_transform({});
    BezPath device = path;
    tarnolite_geom::transform(device, frame.transform);
    raster::StrokeStyle style;
    style.width = 1.0;
    style.cap = raster::LineCap::Round;
    style.join = raster::LineJoin::Round;
    style.miter_limit = 4.0;
    const auto c = frame.ink.fixed8(rgba);
    ctx.set_paint(raster::SolidPaint{{c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f, c[3] / 255.0f}});
    ctx.stroke_path(device, style);
}

raster::PathPtr Renderer::cached_stroke(double pixel, const raster::PathPtr& path, const StrokeLayer& stroke,
                                        double width) {
    State& s = *m_state;
    const auto& outline = hooks().line_outline;
    if (!s.current_shape || !outline) return nullptr;
    const std::int32_t level = level_of(pixel);
    const StrokeKey key{&stroke, std::bit_cast<std::uint64_t>(width), level};
    if (auto it = s.stroke_cache.find(key); it != s.stroke_cache.end() && it->second.node == *s.current_shape) {
        it->second.last = s.frame_counter;
        return it->second.outline;
    }
    auto result = std::make_shared<const BezPath>(outline(*path, stroke, width, std::ldexp(1.0, level)));
    s.stroke_cache[key] = StrokeEntry{*s.current_shape, result, s.frame_counter};
    return result;
}

ShapeGeometry shape_geometry(Renderer& r, const NodePtr& node) {
    Renderer::State& s = r.state();
    if (GeomEntry* known = s.geom_cache.find(node.get()); known && known->node == node && known->path) {
        known->last = s.frame_counter;
        return {&known->path, known->path_facts};
    }
    const auto* p = node->kind.get_if<NodeKind::Path>();
    if (!p) return {};
    auto path = std::make_shared<BezPath>();
    for (const auto& sp : p->path.subpaths) sp.to_bezpath_into(*path);
    const PathFacts facts = facts_of(*path);
    const auto bounds = r.bounds_of(node);
    GeomEntry& entry = s.geom_cache[node.get()];
    if (entry.node != node) entry = GeomEntry::of(node);
    entry.path = path;
    entry.path_facts = facts;
    entry.bounds = bounds;
    entry.has_bounds = true;
    entry.last = s.frame_counter;
    return {&entry.path, facts};
}

LookFacts look_facts_of(const Node& node) {
    LookFacts look;
    look.effects = traits::has_visible_effect(node);
    for (const auto& item : node.appearance.items)
        if (rich_paint(tarnolite_doc::appearance::item_paint(item))) look.rich = true;
    look.painted = painted_items(node.appearance.items);
    return look;
}

LookFacts look_of(Renderer::State& s, const NodePtr& node) {
    GeomEntry* entry = s.geom_cache.find(node.get());
    if (!entry || entry->node != node) return look_facts_of(*node);
    if (!entry->look) {
        entry->look = look_facts_of(*node);
        entry->solid = solid_look_of(*node);
    }
    return *entry->look;
}

const SolidLook* solid_of(Renderer::State& s, const NodePtr& node) {
    const GeomEntry* entry = s.geom_cache.find(node.get());
    if (!entry || entry->node != node || !entry->look || !entry->solid) return nullptr;
    return &*entry->solid;
}

std::optional<SolidLook> solid_look_of(const Node& node) {
    SolidLook look;
    for (const auto& item : node.appearance.items) {
        SolidItem one;
        if (const auto* f = std::get_if<FillLayer>(&item)) {
            // Items the drawing passes over.
            if (!f->visible || f->paint.is_none()) continue;
            const auto* solid = f->paint.if_solid();
            if (!solid || f->opacity < 1.0f || f->blend != BlendMode::Normal) return std::nullopt;
            one.color = solid->color;
        } else {
            const auto& st = std::get<StrokeLayer>(item);
            if (!st.visible || st.paint.is_none() || !(st.width > 0.0)) continue;
            const auto* solid = st.paint.if_solid();
            if (!solid || st.brush || st.opacity < 1.0f || st.blend != BlendMode::Normal ||
                st.align != StrokeAlign::Center)
                return std::nullopt;
            one.fill = false;
            one.color = solid->color;
            one.style = style_of(st, 0.0);
            one.width = st.width;
        }
        if (look.count == look.items.size()) return std::nullopt;
        look.items[look.count++] = std::move(one);
    }
    return look;
}

PathFacts facts_of(const BezPath& path) { return {raster::control_box(path), closes(path)}; }

raster::PathPtr Renderer::path_of(const NodePtr& node) {
    const ShapeGeometry g = shape_geometry(*this, node);
    return g ? g.path() : nullptr;
}

void fill_shape(Renderer::State& s, raster::Context& ctx, const raster::PathPtr& path) {
    if (path && path.get() == s.shape.path) {
        ctx.fill_path(path, s.shape.facts.box);
    } else {
        ctx.fill_path(path);
    }
}

}  // namespace tarnolite_render
