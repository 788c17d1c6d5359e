// Layers and artboards of a document.
#include <cmath>
#include <set>

#include <fmt/format.h>

#include "tarnolite/base/try.hpp"
#include "tarnolite/doc/document.hpp"

namespace tarnolite_doc {

using node::Node;
using node::NodeId;
using node::NodeKind;

DocResult<NodeId> Document::add_layer(std::optional<std::string> name) {
    const NodeId id = TARNOLITE_TRY(allocate_id());
    const auto count = layers.size();
    std::string layer_name = name ? std::move(*name) : next_layer_name();
    const auto color = node::LayerColor::preset(static_cast<std::uint8_t>(count % 27));
    m_index.before_change(layers);
    layers.push_back(std::make_shared<Node>(Node::layer(id, std::move(layer_name), color)));
    m_index.inserted(*layers.back(), std::nullopt, layers.size() - 1);
    return id;
}

std::string Document::next_layer_name() const {
    std::uint64_t counter = 0;
    std::set<std::string> names;
    for (const auto& top : layers) {
        top->walk([&](const Node& n) {
            if (!n.kind.get_if<NodeKind::Layer>()) return;
            ++counter;
            if (n.name) names.insert(*n.name);
        });
    }
    for (std::uint64_t n = counter + 1;; ++n) {
        std::string candidate = fmt::format("Layer {}", n);
        if (!names.contains(candidate)) return candidate;
    }
}

std::optional<NodeId> Document::default_layer() const {
    for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
        if ((*it)->visible && !(*it)->locked) return (*it)->id;
    }
    if (layers.empty()) return std::nullopt;
    return layers.back()->id;
}

std::array<std::uint8_t, 3> Document::layer_color(NodeId id) const {
    const auto chain = chain_nodes(id);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (const auto* layer = (*it)->kind.get_if<NodeKind::Layer>()) return layer->color.rgb();
    }
    return node::LAYER_COLOR_PRESETS[0].rgb;
}

std::optional<NodeId> Document::layer_of(NodeId id) const {
    const auto chain = ancestry(id);
    if (!chain || chain->empty()) return std::nullopt;
    return chain->front();
}

std::optional<NodeId> Document::layer_containing(NodeId id) const {
    const auto chain = chain_nodes(id);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if ((*it)->kind.get_if<NodeKind::Layer>()) return (*it)->id;
    }
    return std::nullopt;
}

std::optional<std::size_t> Document::artboard_at(tarnolite_geom::Point p) const {
    for (std::size_t i = artboards.size(); i-- > 0;) {
        const auto& r = artboards[i].rect;
        if (r.x0 <= p.x && p.x < r.x1 && r.y0 <= p.y && p.y < r.y1) return i;
    }
    return std::nullopt;
}

std::uint32_t Document::next_artboard_id() const {
    std::uint32_t largest = 0;
    for (const auto& a : artboards) largest = std::max(largest, a.id);
    if (largest < UINT32_MAX) return largest + 1;
    // One above the largest would wrap to 0: take the lowest identifier from 1
    // that no artboard carries instead.
    std::set<std::uint32_t> used;
    for (const auto& a : artboards) used.insert(a.id);
    std::uint32_t candidate = 1;
    while (used.contains(candidate)) ++candidate;
    return candidate;
}

}  // namespace tarnolite_doc
