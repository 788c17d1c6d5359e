// Visibility, editability, selectable art, bounds and paint order.
#include <algorithm>

#include "tarnolite/doc/document.hpp"

namespace tarnolite_doc {

using node::ChildList;
using node::Node;
using node::NodeId;
using node::NodeKind;

namespace {


void collect_on_artboard(const ChildList& children, const tarnolite_geom::Rect& r, bool all, std::vector<NodeId>& out) {
    for (const auto& child : children) {
        if (!all && (!child->visible || child->locked)) continue;
        if (const auto* layer = child->kind.get_if<NodeKind::Layer>()) {
            collect_on_artboard(layer->children, r, all, out);
            continue;
        }
        const auto b = child->geometric_bounds();
        if (!b) continue;
        if (r.x0 <= b->x0 && r.y0 <= b->y0 && b->x1 <= r.x1 && b->y1 <= r.y1) out.push_back(child->id);
    }
}

}  // namespace

bool Document::is_visible(NodeId id) const {
    const auto chain = chain_nodes(id);
    return !chain.empty() && std::all_of(chain.begin(), chain.end(), [](const Node* n) { return n->visible; });
}

bool Document::is_editable(NodeId id) const {
    const auto chain = chain_nodes(id);
    return !chain.empty() &&
           std::all_of(chain.begin(), chain.end(), [](const Node* n) { return n->visible && !n->locked; });
}

std::vector<NodeId> Document::selectable_art() const {
    std::vector<NodeId> out;
    for (const auto& layer : layers) {
        const auto* l = layer->kind.get_if<NodeKind::Layer>();
        if (!layer->visible || layer->locked || (l && l->template_)) continue;
        const auto art = layer->layer_art(true);
        out.insert(out.end(), art.begin(), art.end());
    }
    return out;
}

std::vector<NodeId> Document::art_on_artboard(const tarnolite_geom::Rect& rect, bool include_hidden_locked) const {
    std::vector<NodeId> out;
    for (const auto& layer : layers) {
        if (!include_hidden_locked && (!layer->visible || layer->locked)) continue;
        if (const ChildList* children = layer->kind.children()) {
            collect_on_artboard(*children, rect, include_hidden_locked, out);
        }
    }
    return out;
}

std::optional<tarnolite_geom::Rect> Document::art_bounds() const {
    std::optional<tarnolite_geom::Rect> acc;
    for (const auto& layer : layers) node::union_into(acc, layer->visual_bounds());
    return acc;
}

std::optional<tarnolite_geom::Rect> Document::bounds_of(std::span<const NodeId> ids, BoundsKind kind) const {
    std::optional<tarnolite_geom::Rect> acc;
    for (NodeId id : ids) {
        const Node* n = node(id);
        if (!n) continue;
        node::union_into(acc, kind == BoundsKind::Visual ? n->visual_bounds() : n->geometric_bounds());
    }
    return acc;
}

std::vector<NodeId> Document::paint_order(std::vector<NodeId> ids) const {
    std::vector<std::pair<std::vector<std::size_t>, NodeId>> keyed;
    keyed.reserve(ids.size());
    for (NodeId id : ids) {
        if (auto path = index_path(id)) keyed.emplace_back(std::move(*path), id);
    }
    std::stable_sort(keyed.begin(), keyed.end());
    std::vector<NodeId> out;
    out.reserve(keyed.size());
    for (auto& k : keyed) out.push_back(k.second);
    return out;
}

}  // namespace tarnolite_doc
