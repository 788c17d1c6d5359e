#include "tarnolite/doc/node.hpp"

#include <cmath>

#include <fmt/format.h>

#include "tarnolite/base/sole_holder.hpp"
#include "text_util.hpp"

namespace tarnolite_doc::node {

Node Node::layer(NodeId id, std::string name, LayerColor color) {
    Node n;
    n.id = id;
    n.name = std::move(name);
    NodeKind::Layer layer;
    layer.color = color;
    n.kind.value = std::move(layer);
    return n;
}

Node Node::path(NodeId id, tarnolite_geom::path::PathData path, appearance::Appearance appearance) {
    Node n;
    n.id = id;
    n.appearance = std::move(appearance);
    NodeKind::Path p;
    p.path = std::move(path);
    n.kind.value = std::move(p);
    return n;
}

void Node::walk(const std::function<void(const Node&)>& visit) const {
    visit(*this);
    if (const ChildList* children = kind.children()) {
        for (const auto& child : *children) child->walk(visit);
    }
}

std::uint64_t Node::count() const {
    std::uint64_t n = 0;
    walk([&n](const Node&) { ++n; });
    return n;
}

namespace {

void collect_layer_art(const ChildList& children, bool selectable_only, std::vector<NodeId>& out) {
    for (const auto& child : children) {
        if (selectable_only && (!child->visible || child->locked)) continue;
        if (const auto* layer = child->kind.get_if<NodeKind::Layer>()) {
            if (selectable_only && layer->template_) continue;
            collect_layer_art(layer->children, selectable_only, out);
        } else {
            out.push_back(child->id);
        }
    }
}

}  // namespace

std::vector<NodeId> Node::layer_art(bool selectable_only) const {
    std::vector<NodeId> out;
    if (const ChildList* children = kind.children()) collect_layer_art(*children, selectable_only, out);
    return out;
}

std::string Node::kind_label() const {
    switch (kind.tag()) {
        case KindTag::Layer: return "Layer";
        case KindTag::Group: return kind.get_if<NodeKind::Group>()->clip ? "Clip Group" : "Group";
        case KindTag::Path: {
            const auto& p = *kind.get_if<NodeKind::Path>();
            if (p.live) {
                switch (p.live->value.index()) {
                    case 0: {
                        const auto& r = std::get<LiveShape::Rectangle>(p.live->value);
                        for (double rad : r.radii) {
                            if (rad > 0.0) return "Rounded Rectangle";
                        }
                        return "Rectangle";
                    }
                    case 1: return "Ellipse";
                    case 2: return "Polygon";
                    case 3: return "Line";
                    default: return "Path";
                }
            }
            return p.guide ? "Guide" : "Path";
        }
        case KindTag::Compound: return "Compound Path";
        case KindTag::Text: return "Type";
        case KindTag::Image: return "Image";
        case KindTag::SymbolInstance: return "Symbol";
        case KindTag::Blend: return "Blend";
        case KindTag::Envelope: return "Envelope";
        case KindTag::Mesh: return "Mesh";
        case KindTag::Repeat:
            switch (kind.get_if<NodeKind::Repeat>()->kind.value.index()) {
                case 0: return "Radial Repeat";
                case 1: return "Grid Repeat";
                default: return "Mirror Repeat";
            }
        case KindTag::PlacedDocument: return "Placed Document";
    }
    return "Path";
}

std::string Node::display_name() const {
    if (name) return *name;
    if (const auto* text = kind.if_text()) {
        const std::string joined = text->plain_text();
        std::string shown(detail::first_scalars(joined, 32));
        return shown.empty() ? "<Text>" : shown;
    }
    return fmt::format("<{}>", kind_label());
}

std::optional<std::string> Node::url() const {
    if (attrs && !attrs->url.empty()) return attrs->url;
    return std::nullopt;
}

Node& make_mut(NodePtr& slot) {
    if (!tarnolite_base::sole_holder(slot)) slot = std::make_shared<Node>(*slot);
    // The slot is now the only holder of a node that was created non-const.
    return const_cast<Node&>(*slot);
}

void union_into(std::optional<tarnolite_geom::Rect>& acc, const std::optional<tarnolite_geom::Rect>& add) {
    if (!add) return;
    if (!acc) {
        acc = *add;
        return;
    }
    auto lo = [](double cur, double v) { return std::isnan(v) ? cur : std::min(cur, v); };
    auto hi = [](double cur, double v) { return std::isnan(v) ? cur : std::max(cur, v); };
    acc->x0 = lo(acc->x0, add->x0);
    acc->y0 = lo(acc->y0, add->y0);
    acc->x1 = hi(acc->x1, add->x1);
    acc->y1 = hi(acc->y1, add->y1);
}

tarnolite_geom::Rect grow(const tarnolite_geom::Rect& r, double by) { return {r.x0 - by, r.y0 - by, r.x1 + by, r.y1 + by}; }

}  // namespace tarnolite_doc::node
