// Clip shapes of a clipping path, the combined clip outline, point
// containment and the fill-only and stroke-only copies of a clipping path.
#include "tarnolite/doc/live_expand.hpp"
#include "tarnolite/doc/node.hpp"
#include "tarnolite/geom/hit.hpp"
#include "tarnolite/geom/shapes.hpp"

namespace tarnolite_doc::node {

using tarnolite_geom::path::FillRule;

namespace {

void append_subpaths(const tarnolite_geom::path::PathData& path, tarnolite_geom::BezPath& out) {
    for (const auto& sp : path.subpaths) sp.to_bezpath_into(out);
}

ClipShape frame_shape(double w, double h, const tarnolite_geom::Affine& xf) {
    const auto rect = tarnolite_geom::shapes::rectangle({0.0, 0.0, w, h}).transformed(xf);
    ClipShape shape;
    append_subpaths(rect, shape.path);
    return shape;
}

}  // namespace

void Node::push_clip_shapes(const TextOutliner* outliner, std::vector<ClipShape>& out) const {
    const Node* n = this;
    // Clip groups are looked through down to their clipping path.
    while (const auto* g = n->kind.get_if<NodeKind::Group>()) {
        if (!g->clip) break;
        if (g->children.empty()) return;
        n = g->children.front().get();
    }
    switch (n->kind.tag()) {
        case KindTag::Layer:
        case KindTag::Group: {
            const ChildList& children = *n->kind.children();
            const std::size_t start = n->shaper ? 1 : 0;
            for (std::size_t i = start; i < children.size(); ++i) {
                if (!children[i]->visible) continue;
                children[i]->push_clip_shapes(outliner, out);
            }
            return;
        }
        case KindTag::Path: {
            const auto& p = *n->kind.get_if<NodeKind::Path>();
            if (p.guide) return;
            ClipShape shape;
            shape.rule = p.rule;
            append_subpaths(p.path, shape.path);
            out.push_back(std::move(shape));
            return;
        }
        case KindTag::Compound: {
            const auto& c = *n->kind.get_if<NodeKind::Compound>();
            ClipShape shape;
            shape.rule = c.rule;
            for (const auto& child : c.children) {
                if (const auto* p = child->kind.get_if<NodeKind::Path>()) append_subpaths(p->path, shape.path);
            }
            out.push_back(std::move(shape));
            return;
        }
        case KindTag::Text: {
            if (!outliner || !*outliner) return;
            if (const auto outlined = (*outliner)(*n)) outlined->push_clip_shapes(nullptr, out);
            return;
        }
        case KindTag::Image: {
            const auto& img = *n->kind.get_if<NodeKind::Image>();
            out.push_back(frame_shape(static_cast<double>(img.width), static_cast<double>(img.height), img.xf));
            return;
        }
        case KindTag::PlacedDocument: {
            const auto& p = *n->kind.if_placed();
            out.push_back(frame_shape(p.width, p.height, p.xf));
            return;
        }
        case KindTag::SymbolInstance: return;
        case KindTag::Blend:
        case KindTag::Envelope:
        case KindTag::Mesh:
        case KindTag::Repeat: {
            live::ExpandHooks hooks;
            hooks.text_outliner = outliner;
            const Node expanded = live::expand_deep_hooks(*n, hooks);
            expanded.push_clip_shapes(outliner, out);
            return;
        }
    }
}

std::optional<ClipShape> Node::clip_outline(const TextOutliner* outliner, const ClipCombiner& combiner) const {
    std::vector<ClipShape> shapes;
    push_clip_shapes(outliner, shapes);
    if (shapes.empty()) return std::nullopt;
    if (shapes.size() == 1) return std::move(shapes.front());
    ClipShape combined;
    combined.path = combiner(shapes);
    combined.rule = FillRule::NonZero;
    return combined;
}

std::function<bool(tarnolite_geom::Point)> Node::contains_fn() const {
    std::vector<ClipShape> shapes;
    push_clip_shapes(nullptr, shapes);
    return [shapes = std::move(shapes)](tarnolite_geom::Point p) {
        if (shapes.empty()) return true;
        for (const auto& s : shapes) {
            if (tarnolite_geom::hit::fill_contains(s.path, s.rule, p)) return true;
        }
        return false;
    };
}

std::pair<std::optional<Node>, std::optional<Node>> Node::clip_paint() const {
    const KindTag tag = kind.tag();
    const bool qualifies = (tag == KindTag::Path && !kind.get_if<NodeKind::Path>()->guide) ||
                           tag == KindTag::Compound || tag == KindTag::Text;
    if (!qualifies) return {};
    bool has_fill = false, has_stroke = false;
    for (const auto& item : appearance.items) {
        if (const auto* f = std::get_if<appearance::FillLayer>(&item)) {
            has_fill = has_fill || (f->visible && !f->paint.is_none());
        } else if (const auto* s = std::get_if<appearance::StrokeLayer>(&item)) {
            has_stroke = has_stroke || (s->visible && !s->paint.is_none() && s->width > 0.0);
        }
    }
    if (const auto* text = kind.if_text()) {
        for (const auto& run : text->runs) {
            if (!has_fill && !run.style.fill.is_none()) has_fill = true;
            if (!has_stroke && !run.style.stroke.is_none() && run.style.stroke_width > 0.0) has_stroke = true;
        }
    }
    auto strip = [this](bool keep_fills) {
        Node copy = clone();
        for (std::size_t i = copy.appearance.items.size(); i-- > 0;) {
            if (appearance::is_fill(copy.appearance.items[i]) != keep_fills) copy.appearance.remove_item(i);
        }
        if (auto* text = copy.kind.if_text_mut()) {
            for (auto& run : text->runs) {
                if (keep_fills) {
                    run.style.stroke = tarnolite_color::Paint::none();
                } else {
                    run.style.fill = tarnolite_color::Paint::none();
                }
            }
        }
        return copy;
    };
    std::pair<std::optional<Node>, std::optional<Node>> result;
    if (has_fill) result.first = strip(true);
    if (has_stroke) result.second = strip(false);
    return result;
}

}  // namespace tarnolite_doc::node
