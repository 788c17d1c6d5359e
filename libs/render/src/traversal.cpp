// The walk: which layers make up the page, children in order with isolation
// dimming and knockout, and for each node whether it is drawn, whether it needs
// a compositing group and which module draws its content.
#include <algorithm>
#include <cmath>

#include "node_traits.hpp"
#include "pattern_geometry.hpp"
#include "renderer_state.hpp"
#include "tarnolite/doc/document.hpp"

namespace tarnolite_render {

using tarnolite_color::blend::BlendMode;
using tarnolite_doc::node::ChildList;
using tarnolite_doc::node::KindTag;
using tarnolite_doc::node::Node;
using tarnolite_doc::node::NodeId;
using tarnolite_doc::node::NodeKind;
using tarnolite_doc::node::NodePtr;
using tarnolite_geom::Affine;
using tarnolite_geom::BezPath;
using tarnolite_geom::Rect;

namespace {

// Symbols nest at most this deep.
constexpr std::uint32_t MAX_SYMBOL_DEPTH = 32;

bool excluded(const Frame& frame, const Node& node) {
    const auto& ex = frame.options->exclude;
    return std::find(ex.begin(), ex.end(), node.id) != ex.end();
}

// A rectangle outside the region widened by m (a comparison with a value that
// is not a number counts as outside).
bool outside(const Rect& b, const Rect& region, double m) {
    return !(b.x0 - m <= region.x1) || !(b.y0 - m <= region.y1) || !(b.x1 + m >= region.x0) ||
           !(b.y1 + m >= region.y0);
}

const tarnolite_doc::node::kinds::Layer* as_layer(const Node& n) { return n.kind.get_if<NodeKind::Layer>(); }

bool clips(const Node& n) {
    if (const auto* l = n.kind.get_if<NodeKind::Layer>()) return l->clip;
    if (const auto* g = n.kind.get_if<NodeKind::Group>()) return g->clip;
    return false;
}

void prefetch_node(const Node& n) {
    __builtin_prefetch(&n.kind);
    __builtin_prefetch(&n.visible);
    __builtin_prefetch(&n.appearance);
    __builtin_prefetch(&n.mask);
}

// The first appearance items of an entry's node (most art has a fill and a
// stroke; more items arrive in their time), unless its solid look stands in
// for them.
void prefetch_items(const GeomEntry& e) {
    if (e.look && e.solid) return;
    const auto* items = static_cast<const char*>(e.items);
    for (std::uint32_t at = 0; at < e.items_bytes; at += 64) __builtin_prefetch(items + at);
}

BezPath closed_rect(const Rect& r) {
    return {tarnolite_geom::MoveTo{{r.x0, r.y0}}, tarnolite_geom::LineTo{{r.x1, r.y0}},
            tarnolite_geom::LineTo{{r.x1, r.y1}}, tarnolite_geom::LineTo{{r.x0, r.y1}}, tarnolite_geom::ClosePath{}};
}

}  // namespace

namespace fx {

std::optional<Rect> cull_bounds(const Node& node) {
    if (const auto& hook = hooks().cull_bounds) return hook(node);
    const KindTag t = node.kind.tag();
    if ((t == KindTag::Layer || t == KindTag::Group) && !clips(node)) {
        std::optional<Rect> acc;
        for (const auto& child : *node.kind.children()) tarnolite_doc::node::union_into(acc, cull_bounds(*child));
        return acc;
    }
    return node.visual_bounds();
}

}  // namespace fx

std::optional<Rect> painted_bounds(const Node& node) {
    auto b = fx::cull_bounds(node);
    if (!b) return b;
    bool brushed = false;
    double widest = 0.0;
    for (const auto& item : node.appearance.items) {
        const auto* s = std::get_if<tarnolite_doc::appearance::StrokeLayer>(&item);
        if (!s) continue;
        widest = std::max(widest, s->width);
        if (s->visible && s->brush) brushed = true;
    }
    if (brushed) {
        const double grow = 16.0 * std::max(1.0, widest) + 8.0;
        *b = b->inflate(grow, grow);
    }
    return b;
}

std::size_t painted_items(const std::vector<tarnolite_doc::appearance::AppearanceItem>& items) {
    std::size_t n = 0;
    bool rich = false;
    for (const auto& item : items) {
        if (const auto* f = std::get_if<tarnolite_doc::appearance::FillLayer>(&item)) {
            if (!f->visible) continue;
            if (f->paint.if_solid()) ++n;
            else if (!f->paint.is_none()) rich = true;
        } else {
            const auto& s = std::get<tarnolite_doc::appearance::StrokeLayer>(item);
            if (!s.visible) continue;
            if (s.paint.if_solid()) {
                if (s.width > 0.0 && !s.brush) ++n;
            } else if (!s.paint.is_none()) {
                rich = true;
            }
        }
    }
    return rich ? std::max<std::size_t>(n, 2) : n;
}

raster::Mix blend_mode(BlendMode mode) {
    switch (mode) {
        case BlendMode::Normal: return raster::Mix::Normal;
        case BlendMode::Darken: return raster::Mix::Darken;
        case BlendMode::Multiply: return raster::Mix::Multiply;
        case BlendMode::ColorBurn: return raster::Mix::ColorBurn;
        case BlendMode::Lighten: return raster::Mix::Lighten;
        case BlendMode::Screen: return raster::Mix::Screen;
        case BlendMode::ColorDodge: return raster::Mix::ColorDodge;
        case BlendMode::Overlay: return raster::Mix::Overlay;
        case BlendMode::SoftLight: return raster::Mix::SoftLight;
        case BlendMode::HardLight: return raster::Mix::HardLight;
        case BlendMode::Difference: return raster::Mix::Difference;
        case BlendMode::Exclusion: return raster::Mix::Exclusion;
        case BlendMode::Hue: return raster::Mix::Hue;
        case BlendMode::Saturation: return raster::Mix::Saturation;
        case BlendMode::Color: return raster::Mix::Color;
        case BlendMode::Luminosity: return raster::Mix::Luminosity;
    }
    return raster::Mix::Normal;
}

namespace {

// Some visible child has a non-Normal blend, or is not isolated and its
// content blends.
bool blending_children(Renderer& r, const ChildList& children) {
    for (const auto& c : children) {
        if (!c->visible) continue;
        if (c->blend != BlendMode::Normal || (!c->isolate && r.blends_of(c))) return true;
    }
    return false;
}

}  // namespace

void Renderer::draw_page(raster::Context& ctx, const Frame& frame) {
    State& s = *m_state;
    const tarnolite_doc::Document& doc = *frame.doc;
    const RenderOptions& options = *frame.options;

    if (doc.pattern_edit) {
        const NodePtr* editing = nullptr;
        for (const auto& layer : doc.layers)
            if (layer->id == doc.pattern_edit->layer) {
                editing = &layer;
                break;
            }
        const tarnolite_doc::pattern::PatternDef* pattern = nullptr;
        for (const auto& p : doc.patterns)
            if (p.name == doc.pattern_edit->pattern) {
                pattern = &p;
                break;
            }
        if (editing && pattern) {
            const NodePtr layer = *editing;
            if (const ChildList* children = layer->kind.children(); children && !children->empty() && layer->visible) {
                const ChildList copies = *children;
                GroupStyle style;
                style.opacity = std::clamp(pattern->dim_copies / 100.0f, 0.0f, 1.0f);
                group(ctx, frame, std::move(style), [pattern, copies](Renderer& r, raster::Context& c, const Frame& f) {
                    if (const auto& draw = hooks().draw_pattern_copies) draw(r, c, f, *pattern, copies);
                });
            }
            draw_arc(ctx, frame, layer);
            const std::array<std::uint8_t, 4> o{options.overlay_color[0], options.overlay_color[1],
                                                options.overlay_color[2], 255};
            if (pattern->show_tile_edge) hairline(ctx, frame, closed_rect(pattern->tile), o);
            if (pattern->show_swatch_bounds) {
                const auto cell = pattern_geometry::cell_size(*pattern);
                BezPath box = closed_rect(
                    Rect{pattern->tile.x0, pattern->tile.y0, pattern->tile.x0 + cell.x, pattern->tile.y0 + cell.y}.abs());
                tarnolite_geom::transform(box, frame.transform);
                raster::StrokeStyle style;
                style.width = 1.0;
                style.cap = raster::LineCap::Round;
                style.join = raster::LineJoin::Round;
                style.miter_limit = 4.0;
                style.dashes = {4.0, 3.0};
                const auto c = frame.ink.fixed8(o);
                ctx.set_transform({});
                ctx.set_paint(raster::SolidPaint{{c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f, c[3] / 255.0f}});
                ctx.stroke_path(box, style);
            }
            return;
        }
    }

    ChildList list;
    list.reserve(doc.layers.size());
    for (const auto& layer : doc.layers)
        if (!doc.mask_edit || layer->id != doc.mask_edit->layer) list.push_back(layer);

    if (options.outline || (!doc.page_isolate && !doc.page_knockout)) {
        s.in_knockout = false;
        draw_children(ctx, frame, list, false);
        s.in_knockout = false;
        return;
    }
    GroupStyle style;
    style.isolate = doc.page_isolate;
    style.blends = blending_children(*this, list);
    const bool k = doc.page_isolate ? doc.page_knockout : true;
    group(ctx, frame, std::move(style), [&list, k](Renderer& r, raster::Context& c, const Frame& f) {
        r.state().in_knockout = k;
        r.draw_children(c, f, list, k);
        r.state().in_knockout = false;
    });
}

void Renderer::draw_children(raster::Context& ctx, const Frame& frame, const ChildList& children, bool knockout) {
    if (knockout) {
        draw_knockout(ctx, frame, children);
        return;
    }
    const auto path = isolation_path(*frame.doc, frame.options->isolated);
    if (!path) {
        const std::size_t n = children.size();
        for (std::size_t i = 0; i < n; ++i) {
            // Nodes are scattered over the heap and a long list of small
            // objects is bound by fetching them: ask for the nodes a few
            // places ahead, and for the items their geometry entries (made in
            // this order by the previous frame) point at.
            if (i + 12 < n) prefetch_node(*children[i + 12]);
            if (const GeomEntry* e = m_state->geom_cache.ahead(8)) prefetch_items(*e);
            draw_arc(ctx, frame, children[i]);
        }
        return;
    }
    const auto on_chain = [&](const Node& n) {
        return std::find(path->chain.begin(), path->chain.end(), n.id) != path->chain.end();
    };
    std::size_t i = 0;
    while (i < children.size()) {
        if (on_chain(*children[i])) {
            draw_arc(ctx, frame, children[i]);
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < children.size() && !on_chain(*children[j])) ++j;
        const ChildList run(children.begin() + static_cast<std::ptrdiff_t>(i),
                            children.begin() + static_cast<std::ptrdiff_t>(j));
        GroupStyle style;
        style.opacity = 0.5f;
        group(ctx, frame, std::move(style), [&run](Renderer& r, raster::Context& c, const Frame& f) {
            const Scoped<bool> dim(r.state().dimming, true);
            for (const auto& child : run) r.draw_arc(c, f, child);
        });
        i = j;
    }
}

void Renderer::draw_node(raster::Context& ctx, const Frame& frame, const NodePtr& node, bool force) {
    State& s = *m_state;
    const RenderOptions& options = *frame.options;
    if (!force) {
        if (!node->visible || excluded(frame, *node)) return;
        if (const auto b = fx::cull_bounds(*node)) {
            if (outside(*b, frame.region, 2.0 * frame.pixel)) {
                s.culled += node->count();
                return;
            }
        } else if (!traits::is_container(*node)) {
            return;
        }
    }
    const auto* layer = as_layer(*node);
    if (layer && options.layer_display && !options.final_art) {
        if (!layer->preview && !options.outline) {
            RenderOptions outlined = options;
            outlined.outline = true;
            Frame f = frame;
            f.options = &outlined;
            draw_node(ctx, f, node, force);
            return;
        }
        if (layer->dim_images && !layer->template_) {
            float factor = std::min<float>(*layer->dim_images, 100.0f) / 100.0f;
            if (s.image_dim && !std::isnan(*s.image_dim)) factor = std::min(factor, *s.image_dim);
            const Scoped<std::optional<float>> dim(s.image_dim, factor);
            draw_layer_node(ctx, frame, node);
            return;
        }
    }
    draw_layer_node(ctx, frame, node);
}

void Renderer::draw_layer_node(raster::Context& ctx, const Frame& frame, const NodePtr& node) {
    State& s = *m_state;
    const auto path = isolation_path(*frame.doc, frame.options->isolated);
    if (!path) {
        draw_layer_node_now(ctx, frame, node);
        return;
    }
    if (std::find(path->chain.begin(), path->chain.end(), node->id) != path->chain.end()) {
        if (node->id == path->isolated) {
            const Scoped<bool> dim(s.dimming, true);
            draw_layer_node_now(ctx, frame, node);
        } else {
            draw_layer_node_now(ctx, frame, node);
        }
        return;
    }
    const Scoped<bool> dim(s.dimming, true);
    GroupStyle style;
    style.opacity = 0.5f;
    group(ctx, frame, std::move(style),
          [&node](Renderer& r, raster::Context& c, const Frame& f) { r.draw_layer_node_now(c, f, node); });
}

void Renderer::draw_layer_node_now(raster::Context& ctx, const Frame& frame, const NodePtr& node) {
    State& s = *m_state;
    const RenderOptions& options = *frame.options;
    if (traits::needs_object_fx(*node)) {
        hooks().draw_object_fx(*this, ctx, frame, std::make_shared<const Node>(node->clone()), false);
        return;
    }
    if (options.outline) {
        {
            const Scoped<bool> k(s.in_knockout, false);
            draw_content(ctx, frame, node, false);
        }
        ++s.drawn;
        return;
    }
    const KindTag t = node->kind.tag();
    const auto* layer = as_layer(*node);
    const bool shape = s.knockout_shape_node == node.get();
    float x = shape ? 1.0f : node->opacity;
    if (layer && layer->template_ && options.layer_display) x = shape ? 0.5f : 0.5f * node->opacity;
    bool k = false;
    if (t == KindTag::Layer || t == KindTag::Group) {
        switch (node->knockout) {
            case tarnolite_doc::node::Knockout::Neutral: k = s.in_knockout; break;
            case tarnolite_doc::node::Knockout::Off: k = false; break;
            case tarnolite_doc::node::Knockout::On: k = true; break;
        }
    }
    const Scoped<bool> knock(s.in_knockout, k);
    if (x < 1.0f || k || node->isolate || node->blend != BlendMode::Normal) {
        GroupStyle style;
        style.opacity = x;
        style.isolate = node->isolate;
        style.blend = node->blend;
        style.blends = traits::is_container(*node) && t != KindTag::Compound ? blending_children(*this, *node->kind.children())
                                                                             : traits::items_blend(*node);
        if (style.blends) {
            const GeomEntry* known = s.geom_cache.find(node.get());
            if (known && known->node == node && known->has_bounds) {
                style.bounds = known->bounds;
            } else {
                style.bounds = fx::cull_bounds(*node);
            }
        }
        group(ctx, frame, std::move(style),
              [&node, k](Renderer& r, raster::Context& c, const Frame& f) { r.draw_content(c, f, node, k); });
    } else {
        draw_content(ctx, frame, node, k);
    }
    ++s.drawn;
}

void Renderer::draw_content(raster::Context& ctx, const Frame& frame, const NodePtr& node, bool knockout) {
    State& s = *m_state;
    const RenderOptions& options = *frame.options;
    const tarnolite_doc::Document& doc = *frame.doc;
    const auto clipping_group = [&](const ChildList& children) {
        if (options.outline) {
            for (const auto& child : children) draw_node(ctx, frame, child, false);
            return;
        }
        if (children.empty()) return;
        const ClipOutlinePtr clip = clip_of(children.front());
        if (!clip) return;
        const ClipPaint paint = clip_paint_of(children.front());
        if (!paint.fill && !paint.stroke && children.size() == 2) {
            const NodePtr& only = children[1];
            if (const auto* image = only->kind.get_if<NodeKind::Image>(); image && plain_image(*only, *image, *clip->path)) {
                draw_image_in(ctx, frame, *image, clip.get());
                ++s.drawn;
                return;
            }
        }
        GroupStyle style;
        style.blends = node->blends_through_with([this](const NodePtr& c) { return blends_through(c); });
        if (style.blends) style.bounds = tarnolite_geom::bounding_box(*clip->path);
        style.clip = clip->path;
        style.clip_rule = clip->rule;
        const ChildList rest(children.begin() + 1, children.end());
        group(ctx, frame, std::move(style), [&paint, &rest, knockout](Renderer& r, raster::Context& c, const Frame& f) {
            if (paint.fill) r.draw_arc(c, f, paint.fill);
            r.draw_children(c, f, rest, knockout);
        });
        if (paint.stroke) draw_arc(ctx, frame, paint.stroke);
    };

    switch (node->kind.tag()) {
        case KindTag::Layer: {
            const auto& layer = *node->kind.get_if<NodeKind::Layer>();
            if (layer.clip) {
                clipping_group(layer.children);
            } else {
                draw_children(ctx, frame, layer.children, knockout);
            }
            return;
        }
        case KindTag::Group: {
            const auto& g = *node->kind.get_if<NodeKind::Group>();
            if (g.clip) {
                clipping_group(g.children);
            } else if (options.trace_views && !options.outline && node->trace &&
                       node->trace_view() != tarnolite_doc::trace::TraceView::TracingResult) {
                draw_trace_view(ctx, frame, g.children, node->trace_view(), knockout);
            } else {
                draw_children(ctx, frame, g.children, knockout);
            }
            return;
        }
        case KindTag::Path: {
            const auto& p = *node->kind.get_if<NodeKind::Path>();
            const ShapeGeometry g = shape_geometry(*this, node);
            if (!g) return;
            if (p.guide) {
                hairline(ctx, frame, *g.path(), {74, 216, 255, 255});
            } else {
                const ShapeScope scope(s, g);
                draw_shape(ctx, frame, *node, g.path(), p.rule);
            }
            return;
        }
        case KindTag::Compound: {
            const auto& c = *node->kind.get_if<NodeKind::Compound>();
            auto path = std::make_shared<BezPath>();
            for (const auto& child : c.children)
                if (const auto* p = child->kind.get_if<NodeKind::Path>())
                    for (const auto& sp : p->path.subpaths) sp.to_bezpath_into(*path);
            draw_shape(ctx, frame, *node, path, c.rule);
            return;
        }
        case KindTag::Text:
            draw_text_node(ctx, frame, node, false);
            return;
        case KindTag::Image:
            draw_image_in(ctx, frame, *node->kind.get_if<NodeKind::Image>(), nullptr);
            return;
        case KindTag::SymbolInstance: {
            const auto& inst = *node->kind.get_if<NodeKind::SymbolInstance>();
            const tarnolite_doc::Symbol* symbol = nullptr;
            for (const auto& sym : doc.symbols)
                if (sym.name == inst.symbol) {
                    symbol = &sym;
                    break;
                }
            if (!symbol || !symbol->art || s.symbol_depth >= MAX_SYMBOL_DEPTH) return;
            const Scoped<std::uint32_t> depth(s.symbol_depth, s.symbol_depth + 1);
            Node art = hooks().instance_art ? hooks().instance_art(*symbol->art, *node) : symbol->art->clone();
            art.transform_scaled(inst.xf, tarnolite_doc::node::ScaleOptions{});
            draw_node(ctx, frame, std::make_shared<const Node>(std::move(art)), true);
            return;
        }
        case KindTag::Blend:
        case KindTag::Envelope:
        case KindTag::Mesh:
        case KindTag::Repeat:
        case KindTag::PlacedDocument:
            if (const auto& draw = hooks().draw_live_body)
                draw(*this, ctx, frame, std::make_shared<const Node>(node->clone()));
            return;
    }
}

bool Renderer::skipped(const Frame& frame, const NodePtr& node) {
    State& s = *m_state;
    const RenderOptions& options = *frame.options;
    if (options.final_art) {
        if (const auto* layer = as_layer(*node); layer && layer->template_) return true;
        if (const auto* p = node->kind.get_if<NodeKind::Path>(); p && p->guide) return true;
    }
    if (!node->visible || excluded(frame, *node)) return true;
    const auto b = bounds_of(node);
    if (!b) {
        switch (node->kind.tag()) {
            case KindTag::Path:
            case KindTag::Text:
            case KindTag::Image:
            case KindTag::SymbolInstance:
            case KindTag::Mesh:
            case KindTag::PlacedDocument: return true;
            default: return false;
        }
    }
    const double m = 2.0 * frame.pixel;
    if (outside(*b, frame.region, m)) {
        ++s.culled;
        return true;
    }
    if (!traits::is_container(*node) && b->width() < 0.25 * frame.pixel && b->height() < 0.25 * frame.pixel) {
        ++s.culled;
        return true;
    }
    return false;
}

std::optional<Rect> Renderer::bounds_of(const NodePtr& node) {
    State& s = *m_state;
    if (GeomEntry* known = s.geom_cache.find(node.get()); known && known->node == node && known->has_bounds) {
        known->last = s.frame_counter;
        return known->bounds;
    }
    std::optional<Rect> result;
    const KindTag t = node->kind.tag();
    if ((t == KindTag::Layer || t == KindTag::Group) && !clips(*node) && !traits::needs_object_fx(*node)) {
        const ChildList& children = *node->kind.children();
        for (std::size_t i = 0; i < children.size(); ++i) {
            if (!children[i]->visible && !(i == 0 && node->trace)) continue;
            tarnolite_doc::node::union_into(result, bounds_of(children[i]));
        }
    } else {
        result = painted_bounds(*node);
    }
    GeomEntry& entry = s.geom_cache[node.get()];
    if (entry.node != node) entry = GeomEntry::of(node);
    entry.bounds = result;
    entry.has_bounds = true;
    entry.last = s.frame_counter;
    return result;
}

}  // namespace tarnolite_render
