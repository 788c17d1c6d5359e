// The node writer: one entry per node, which adds the hyperlink wrapper,
// leaves hidden nodes out, routes masked nodes to the mask writer and then
// writes the node by its kind.
#include <algorithm>

#include <fmt/format.h>

#include "export/writer.hpp"
#include "tarnolite/doc/live_expand.hpp"
#include "tarnolite/effects/raster.hpp"
#include "tarnolite/svg/export_services.hpp"
#include "tarnolite/svg/xml_escape.hpp"

namespace tarnolite_svg::exporter {

using tarnolite_doc::node::ChildList;
using tarnolite_doc::node::KindTag;
using tarnolite_doc::node::Knockout;
using tarnolite_doc::node::Node;
using tarnolite_doc::node::NodeKind;
using tarnolite_geom::path::FillRule;

namespace {

constexpr std::string_view TINY_NO_MASKS =
    "SVG Tiny 1.2 has no masks: opacity masks are left out and knockout groups written as plain groups";
constexpr std::string_view TEXT_LEFT_OUT =
    "text objects are left out of SVG: laying out text is not part of this program yet";

bool has_anchor(const tarnolite_geom::path::PathData& path) {
    for (const auto& sp : path.subpaths) {
        if (!sp.anchors.empty()) return true;
    }
    return false;
}

// Only gradients and aligned strokes are placed by the object's bounds;
// measuring them for every plain path would cost more than writing it.
std::optional<tarnolite_geom::Rect> bounds_if_needed(const Node& n) {
    for (const auto& item : n.appearance.items) {
        bool needed = tarnolite_doc::appearance::item_paint(item).if_gradient() != nullptr;
        if (const auto* s = std::get_if<tarnolite_doc::appearance::StrokeLayer>(&item)) {
            needed = needed || s->align != tarnolite_doc::appearance::StrokeAlign::Center;
        }
        if (needed) return n.geometric_bounds();
    }
    return std::nullopt;
}

// Whether the last subpath with anchors is closed.
bool last_closed(const tarnolite_geom::path::PathData& path) {
    for (auto it = path.subpaths.rbegin(); it != path.subpaths.rend(); ++it) {
        if (!it->anchors.empty()) return it->closed;
    }
    return false;
}

tarnolite_geom::BezPath join_shapes(const std::vector<tarnolite_doc::node::ClipShape>& shapes) {
    tarnolite_geom::BezPath out;
    for (const auto& s : shapes) out.insert(out.end(), s.path.begin(), s.path.end());
    return out;
}

}  // namespace

void Writer::node(const Node& n) {
    const bool is_layer = n.kind.tag() == KindTag::Layer;
    if (is_layer) ++layer_nesting;
    if (n.attrs && !n.attrs->url.empty() && n.visible && !secondary) {
        line(fmt::format("<a xlink:href=\"{}\">", xml_escape(n.attrs->url)));
        ++depth;
        node_body(n);
        --depth;
        line("</a>");
    } else {
        node_body(n);
    }
    if (is_layer) --layer_nesting;
}

void Writer::node_body(const Node& n) {
    if (!n.visible && !opt.hidden_layers) return;
    bool raster = false;
    for (const auto& e : n.appearance.effects) raster = raster || (e.visible && tarnolite_effects::is_raster(e.id));
    if (raster) {
        // The filters stand for the pixel effects; the copy keeps the rest.
        Node copy = n.clone();
        auto& effects = copy.appearance.effects;
        effects.erase(std::remove_if(effects.begin(), effects.end(),
                                     [](const auto& e) { return tarnolite_effects::is_raster(e.id); }),
                      effects.end());
        const std::uint32_t opened = open_filters(n, n.appearance.effects);
        node_body(copy);
        for (std::uint32_t i = 0; i < opened; ++i) {
            --depth;
            line("</g>");
        }
        return;
    }
    if (n.mask && !n.mask->disabled) {
        masked(n);
        return;
    }
    switch (n.kind.tag()) {
        case KindTag::Layer: {
            const auto& layer = *n.kind.get_if<NodeKind::Layer>();
            if (layer.template_) return;
            if (layer.clip) {
                clip_group(n, layer.children, KindTag::Layer);
            } else {
                plain_group(n, layer.children, KindTag::Layer);
            }
            return;
        }
        case KindTag::Group: {
            const auto& group = *n.kind.get_if<NodeKind::Group>();
            if (group.clip) {
                clip_group(n, group.children, KindTag::Group);
            } else {
                plain_group(n, group.children, KindTag::Group);
            }
            return;
        }
        case KindTag::Path: {
            const auto& path = *n.kind.get_if<NodeKind::Path>();
            if (path.guide || !has_anchor(path.path)) return;
            shape(n, path_d(path.path.subpaths), path.rule, bounds_if_needed(n), last_closed(path.path));
            return;
        }
        case KindTag::Compound: {
            const auto& compound = *n.kind.get_if<NodeKind::Compound>();
            std::string d;
            bool any = false;
            bool closed = false;
            for (const auto& c : compound.children) {
                if (!c || !c->visible) continue;
                const auto* p = c->kind.get_if<NodeKind::Path>();
                if (!p || !has_anchor(p->path)) continue;
                if (any) d.push_back(' ');
                path_d_into(d, p->path.subpaths);
                closed = last_closed(p->path);
                any = true;
            }
            if (!any) return;
            shape(n, d, compound.rule, bounds_if_needed(n), closed);
            return;
        }
        case KindTag::Text: warn(TEXT_LEFT_OUT); return;
        case KindTag::Image: image(n, *n.kind.get_if<NodeKind::Image>()); return;
        case KindTag::SymbolInstance: symbol_instance(n); return;
        case KindTag::Blend:
        case KindTag::Envelope:
        case KindTag::Mesh:
        case KindTag::Repeat:
        case KindTag::PlacedDocument: live(n); return;
    }
}

Props Writer::group_props(const Node& n, bool inherited) const {
    Props props = transparency(n);
    const KindTag tag = n.kind.tag();
    if ((tag == KindTag::Layer || tag == KindTag::Group) && !n.isolate) {
        if (n.knockout == Knockout::On || (n.knockout == Knockout::Neutral && inherited)) {
            props.push_back({"isolation", "isolate"});
        }
    }
    return props;
}

void Writer::group_children(KindTag kind, Knockout setting, const ChildList& kids, std::size_t from) {
    const bool saved = knockout;
    if (kind == KindTag::Layer || kind == KindTag::Group) {
        if (setting == Knockout::Off) knockout = false;
        if (setting == Knockout::On) knockout = true;
    } else {
        knockout = false;
    }
    children(kids, from);
    knockout = saved;
}

void Writer::children(const ChildList& kids, std::size_t from) {
    if (knockout) {
        if (opt.profile == Profile::Tiny12) {
            warn(TINY_NO_MASKS);
        } else {
            knockout_group(kids, from);
            return;
        }
    }
    for (std::size_t i = from; i < kids.size(); ++i) {
        if (kids[i]) node(*kids[i]);
    }
}

void Writer::plain_group(const Node& n, const ChildList& kids, KindTag kind) {
    const std::string id = id_attr(n);
    const std::string a = attrs(group_props(n, knockout));
    line(fmt::format("<g{}{}>", id, a));
    ++depth;
    group_children(kind, n.knockout, kids);
    --depth;
    line("</g>");
}

void Writer::clip_group(const Node& n, const ChildList& kids, KindTag kind) {
    if (kids.empty() || !kids.front()) return;
    const Node& clipping = *kids.front();
    const std::string clip_id = fresh_id("clip-path");
    def(1, fmt::format("<clipPath id=\"{}\">", clip_id));
    const Services& s = services();
    const tarnolite_doc::node::TextOutliner* outliner = s.outline_text ? &s.outline_text : nullptr;
    const tarnolite_doc::node::ClipCombiner combiner = s.unite ? s.unite : join_shapes;
    if (const auto outline = clipping.clip_outline(outliner, combiner)) {
        const auto data = tarnolite_geom::path::PathData::from_bezpath(outline->path);
        def(2, fmt::format("<path d=\"{}\"{}/>", path_d(data.subpaths),
                           outline->rule == FillRule::EvenOdd ? " clip-rule=\"evenodd\"" : ""));
    }
    def(1, "</clipPath>");

    const std::string id = id_attr(n);
    const std::string a = attrs(group_props(n, knockout));
    auto [fill_copy, stroke_copy] = clipping.clip_paint();
    if (!stroke_copy) {
        line(fmt::format("<g{} clip-path=\"url(#{})\"{}>", id, clip_id, a));
        ++depth;
    } else {
        line(fmt::format("<g{}{}>", id, a));
        ++depth;
        line(fmt::format("<g clip-path=\"url(#{})\">", clip_id));
        ++depth;
    }
    if (fill_copy) node(*fill_copy);
    group_children(kind, n.knockout, kids, 1);
    --depth;
    line("</g>");
    if (stroke_copy) {
        const bool saved = secondary;
        if (fill_copy) secondary = true;
        node(*stroke_copy);
        secondary = saved;
        --depth;
        line("</g>");
    }
}

void Writer::live(const Node& n) {
    tarnolite_doc::live::ExpandHooks hooks;
    const Services& s = services();
    if (s.outline_text) hooks.text_outliner = &s.outline_text;
    const Node expansion = tarnolite_doc::live::expand_deep_hooks(n, hooks);
    share_images(expansion);
    node_body(expansion);
}

}  // namespace tarnolite_svg::exporter
