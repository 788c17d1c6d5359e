// Groups that were layers in the source become sublayers of the layer that
// holds them, recursively.
#include "import/importer.hpp"

namespace tarnolite_svg::import {

void promote_sublayers(Node& layer, const std::unordered_set<tarnolite_doc::node::NodeId>& sublayers) {
    using tarnolite_doc::node::NodeKind;
    auto* l = layer.kind.get_if<NodeKind::Layer>();
    if (l == nullptr || l->children.empty() || sublayers.empty()) return;
    const tarnolite_doc::node::LayerColor color = l->color;
    for (NodePtr& slot : l->children) {
        if (!slot || !sublayers.contains(slot->id)) continue;
        Node& child = tarnolite_doc::node::make_mut(slot);
        auto* g = child.kind.get_if<NodeKind::Group>();
        if (g == nullptr) continue;
        NodeKind::Layer promoted;
        promoted.children = std::move(g->children);
        promoted.color = color;
        promoted.clip = g->clip;
        child.kind.value = std::move(promoted);
        promote_sublayers(child, sublayers);
    }
}

}  // namespace tarnolite_svg::import
