// Measuring nodes: geometric, visual and reach bounds, stroke outlines,
// perspective projection and the trace view. Pure functions of the subtree.
#include <cmath>

#include <nlohmann/json.hpp>

#include "tarnolite/doc/live_expand.hpp"
#include "tarnolite/doc/node.hpp"

namespace tarnolite_doc::node {

using tarnolite_geom::Rect;
using OptRect = std::optional<Rect>;

namespace {

Rect frame_box(double w, double h, const tarnolite_geom::Affine& xf) { return xf.transform_rect_bbox({0.0, 0.0, w, h}); }

// Text and symbol instances drawn through a perspective projection.
OptRect perspective_step(const Node& n, OptRect unprojected) {
    if (!unprojected) return unprojected;
    const auto h = n.projection();
    if (!h) return unprojected;
    const auto mapped = h->map_rect_bbox(*unprojected);
    return mapped ? mapped : unprojected;
}

// Union over a container's children, with the shaper rule: a node with a
// shaper record leaves its first child out.
template <class F>
OptRect union_children(const Node& n, const ChildList& children, bool skip_hidden, F&& measure) {
    std::size_t start = 0;
    if (n.shaper) {
        if (children.empty()) return std::nullopt;
        start = 1;
    }
    OptRect acc;
    for (std::size_t i = start; i < children.size(); ++i) {
        if (skip_hidden && !children[i]->visible) continue;
        union_into(acc, measure(*children[i]));
    }
    return acc;
}

}  // namespace

double Node::own_stroke_reach() const {
    double reach = 0.0;
    for (const auto& item : appearance.items) {
        const auto* s = std::get_if<appearance::StrokeLayer>(&item);
        if (!s || !s->visible || s->paint.is_none()) continue;
        const double r = s->reach();
        if (!std::isnan(r)) reach = std::max(reach, r);
    }
    return reach;
}

OptRect Node::geometric_bounds() const {
    auto geo = [](const Node& c) { return c.geometric_bounds(); };
    switch (kind.tag()) {
        case KindTag::Layer: {
            const auto& l = *kind.get_if<NodeKind::Layer>();
            if (l.clip) return l.children.empty() ? std::nullopt : l.children.front()->geometric_bounds();
            return union_children(*this, l.children, true, geo);
        }
        case KindTag::Group: {
            const auto& g = *kind.get_if<NodeKind::Group>();
            if (g.clip) return g.children.empty() ? std::nullopt : g.children.front()->geometric_bounds();
            return union_children(*this, g.children, false, geo);
        }
        case KindTag::Compound:
            return union_children(*this, kind.get_if<NodeKind::Compound>()->children, false, geo);
        case KindTag::Path: return kind.get_if<NodeKind::Path>()->path.bounds();
        case KindTag::Text: return perspective_step(*this, kind.if_text()->bounds());
        case KindTag::Image: {
            const auto& img = *kind.get_if<NodeKind::Image>();
            return frame_box(static_cast<double>(img.width), static_cast<double>(img.height), img.xf);
        }
        case KindTag::SymbolInstance: {
            const auto& s = *kind.get_if<NodeKind::SymbolInstance>();
            return perspective_step(*this, s.xf.transform_rect_bbox({-10.0, -10.0, 10.0, 10.0}));
        }
        case KindTag::Blend: {
            const auto& b = *kind.get_if<NodeKind::Blend>();
            OptRect acc;
            for (const auto& c : b.children) union_into(acc, c->geometric_bounds());
            if (b.spec.spine) union_into(acc, b.spec.spine->bounds());
            return acc;
        }
        case KindTag::Envelope: {
            const auto& e = *kind.get_if<NodeKind::Envelope>();
            return live::envelope_bounds(e.content, e.kind, e.frame);
        }
        case KindTag::Mesh: return kind.get_if<NodeKind::Mesh>()->bounds();
        case KindTag::Repeat: {
            const auto& r = *kind.get_if<NodeKind::Repeat>();
            OptRect u;
            for (const auto& c : r.source) union_into(u, c->geometric_bounds());
            if (!u) return std::nullopt;
            OptRect acc;
            for (const auto& t : pattern::repeat_transforms(r.kind, u)) union_into(acc, t.transform_rect_bbox(*u));
            return acc;
        }
        case KindTag::PlacedDocument: {
            const auto& p = *kind.if_placed();
            return frame_box(p.width, p.height, p.xf);
        }
    }
    return std::nullopt;
}

OptRect Node::visual_bounds() const {
    switch (kind.tag()) {
        case KindTag::Layer:
        case KindTag::Group: {
            const bool clip = kind.tag() == KindTag::Layer ? kind.get_if<NodeKind::Layer>()->clip
                                                           : kind.get_if<NodeKind::Group>()->clip;
            const ChildList& children = *kind.children();
            if (clip) {
                if (children.empty()) return std::nullopt;
                const Node& first = *children.front();
                const KindTag t = first.kind.tag();
                if (t == KindTag::Path || t == KindTag::Compound || t == KindTag::Text) return first.visual_bounds();
                return first.geometric_bounds();
            }
            const OptRect u = union_children(*this, children, false, [](const Node& c) { return c.visual_bounds(); });
            if (!u) return std::nullopt;
            return grow(*u, own_stroke_reach());
        }
        case KindTag::Path:
        case KindTag::Compound: {
            const OptRect g = geometric_bounds();
            if (!g) return std::nullopt;
            OptRect result = g;
            std::optional<tarnolite_geom::BezPath> outline;
            for (const auto& item : appearance.items) {
                const auto* s = std::get_if<appearance::StrokeLayer>(&item);
                if (!s || !s->visible || s->paint.is_none()) continue;
                const bool plain = s->join != appearance::LineJoin::Miter && s->cap != appearance::LineCap::Square &&
                                   !s->start_arrow && !s->end_arrow && s->align == appearance::StrokeAlign::Center;
                if (plain) {
                    const double f = s->profile && !s->profile->points.empty() ? s->profile->max_factor() : 1.0;
                    union_into(result, grow(*g, s->width * 0.5 * f));
                } else {
                    if (!outline) outline = stroke_path().value_or(tarnolite_geom::BezPath{});
                    union_into(result, s->bounds_on(*outline, *g));
                }
            }
            return result;
        }
        case KindTag::Blend: {
            const auto& b = *kind.get_if<NodeKind::Blend>();
            OptRect u;
            double outset = 0.0;
            for (const auto& c : b.children) {
                union_into(u, c->visual_bounds());
                live::max_outset(*c, outset);
            }
            if (b.spec.spine) {
                if (const auto s = b.spec.spine->bounds()) union_into(u, grow(*s, outset));
            }
            return u;
        }
        case KindTag::Envelope:
        case KindTag::Repeat: {
            const OptRect g = geometric_bounds();
            if (!g) return std::nullopt;
            double outset = 0.0;
            for (const auto& c : *kind.children()) live::max_outset(*c, outset);
            return grow(*g, outset);
        }
        default: {
            const OptRect g = geometric_bounds();
            if (!g) return std::nullopt;
            return grow(*g, own_stroke_reach());
        }
    }
}

OptRect Node::reach_bounds() const {
    if (kind.tag() == KindTag::Path || kind.tag() == KindTag::Compound) {
        const OptRect g = geometric_bounds();
        if (!g) return std::nullopt;
        return grow(*g, own_stroke_reach());
    }
    return visual_bounds();
}

std::optional<tarnolite_geom::BezPath> Node::stroke_path() const {
    if (const auto* p = kind.get_if<NodeKind::Path>()) {
        tarnolite_geom::BezPath out;
        for (const auto& sp : p->path.subpaths) sp.to_bezpath_into(out);
        return out;
    }
    if (const auto* c = kind.get_if<NodeKind::Compound>()) {
        tarnolite_geom::BezPath out;
        for (const auto& child : c->children) {
            if (const auto* p = child->kind.get_if<NodeKind::Path>()) {
                for (const auto& sp : p->path.subpaths) sp.to_bezpath_into(out);
            }
        }
        return out;
    }
    return std::nullopt;
}

std::optional<tarnolite_geom::projective::Homography> Node::projection() const {
    if (kind.tag() != KindTag::Text && kind.tag() != KindTag::SymbolInstance) return std::nullopt;
    if (!perspective) return std::nullopt;
    return perspective->active_projection();
}

trace::TraceView Node::trace_view() const {
    if (trace) {
        const nlohmann::json& j = trace->get();
        if (j.is_object()) {
            const auto it = j.find("view");
            if (it != j.end() && it->is_string()) {
                if (const auto v = trace::trace_view_from_id(it->get_ref<const std::string&>())) return *v;
            }
        }
    }
    return trace::TraceView::TracingResult;
}

}  // namespace tarnolite_doc::node
