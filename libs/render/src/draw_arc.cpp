// Drawing one child node: culling, its opacity mask, and the choice between
// the fast path for plain paths, the text, effect and live-object paths and
// the general node drawing.
#include "node_traits.hpp"
#include "renderer_state.hpp"

namespace tarnolite_render {

using tarnolite_color::blend::BlendMode;
using tarnolite_doc::appearance::FillLayer;
using tarnolite_doc::node::KindTag;
using tarnolite_doc::node::Node;
using tarnolite_doc::node::NodeKind;
using tarnolite_doc::node::NodePtr;

void Renderer::draw_arc(raster::Context& ctx, const Frame& frame, const NodePtr& node) {
    State& s = *m_state;
    if (skipped(frame, node)) return;
    const auto& mask = node->mask;
    if (!mask || mask->disabled || !mask->art || frame.options->outline || s.knockout_shape_node == node.get()) {
        draw_arc_body(ctx, frame, node);
        return;
    }
    auto m = std::make_shared<raster::Mask>();
    m->width = ctx.width();
    m->height = ctx.height();
    m->values = mask_values(frame, *mask, ctx.width(), ctx.height());
    GroupStyle style;
    style.mask = std::move(m);
    if (node->blend != BlendMode::Normal) {
        style.bounds = bounds_of(node);
        style.blends = true;
    } else if (!node->isolate && node->blends_through_with([this](const NodePtr& c) { return blends_through(c); })) {
        style.bounds = bounds_of(node);
        style.blends = true;
    }
    group(ctx, frame, std::move(style),
          [&node](Renderer& r, raster::Context& c, const Frame& f) { r.draw_arc_body(c, f, node); });
}

void Renderer::draw_arc_body(raster::Context& ctx, const Frame& frame, const NodePtr& node) {
    State& s = *m_state;
    const RenderOptions& options = *frame.options;
    const KindTag t = node->kind.tag();
    const bool shape = s.knockout_shape_node == node.get();
    const float h = shape ? 1.0f : node->opacity;

    // Plain paths: opacity folded into the one paint, no layer.
    const auto* p = node->kind.get_if<NodeKind::Path>();
    const LookFacts look = p && !p->guide && !options.outline && !node->isolate ? look_of(s, node) : LookFacts{};
    if (p && !p->guide && !options.outline && !node->isolate && !look.effects) {
        bool blend_ok = true;
        if (node->blend != BlendMode::Normal) {
            std::size_t painted = 0;
            const FillLayer* fill = nullptr;
            for (const auto& item : node->appearance.items) {
                if (!traits::is_painted_item(item)) continue;
                ++painted;
                fill = std::get_if<FillLayer>(&item);
            }
            blend_ok = painted == 1 && fill && fill->blend == BlendMode::Normal && fill->opacity >= 1.0f &&
                       !fill->paint.if_pattern();
        }
        if (blend_ok && (shape || node->opacity >= 1.0f || look.painted == 1)) {
            if (const ShapeGeometry g = shape_geometry(*this, node)) {
                s.pending_alpha = std::clamp(h, 0.0f, 1.0f);
                s.current_shape = &node;
                if (node->blend != BlendMode::Normal) {
                    ctx.set_comp_op(raster::CompOp::SourceOver);
                    ctx.set_mix(blend_mode(node->blend));
                }
                {
                    const ShapeScope scope(s, g, node.get(), &look, solid_of(s, node));
                    draw_shape(ctx, frame, *node, g.path(), p->rule);
                }
                ctx.set_mix(raster::Mix::Normal);
                s.current_shape = nullptr;
                s.pending_alpha = 1.0f;
                ++s.drawn;
                return;
            }
        }
    }

    if (const auto& fx = hooks().draw_object_fx) {
        const bool shape_kind =
            t == KindTag::Layer || t == KindTag::Group || t == KindTag::Path || t == KindTag::Compound;
        const bool to_fx = (!shape_kind && traits::any_visible(node->appearance.effects)) || traits::is_projected(*node) ||
                           ((t == KindTag::Layer || t == KindTag::Group) &&
                            (traits::has_painted_item(*node) || traits::has_non_pathfinder_effect(*node))) ||
                           traits::has_crop_marks(*node) || traits::has_adjustment(*node) ||
                           traits::has_revolve(*node);
        if (to_fx) {
            fx(*this, ctx, frame, node, true);
            return;
        }
    }

    if (t == KindTag::Text && h >= 1.0f && node->blend == BlendMode::Normal) {
        draw_text_node(ctx, frame, node, true);
        ++s.drawn;
        return;
    }

    if (const auto& live = hooks().draw_live_body) {
        const bool live_kind = t == KindTag::Blend || t == KindTag::Envelope || t == KindTag::Mesh ||
                               t == KindTag::Repeat || t == KindTag::PlacedDocument;
        if (live_kind) {
            const bool group_needed = !options.outline && (h < 1.0f || node->blend != BlendMode::Normal ||
                                                           node->isolate || (t == KindTag::Blend && s.in_knockout));
            if (group_needed) {
                GroupStyle style;
                style.opacity = h;
                style.blend = node->blend;
                style.isolate = node->isolate;
                style.blends = node->blends_through_with([this](const NodePtr& c) { return blends_through(c); });
                if (style.blends) style.bounds = bounds_of(node);
                group(ctx, frame, std::move(style),
                      [&node](Renderer& r, raster::Context& c, const Frame& f) { hooks().draw_live_body(r, c, f, node); });
            } else {
                live(*this, ctx, frame, node);
            }
            ++s.drawn;
            return;
        }
    }

    draw_node(ctx, frame, node, true);
}

}  // namespace tarnolite_render
