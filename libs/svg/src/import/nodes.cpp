// The resolved tree into document nodes: the shared steps of every kind,
// and groups (transform, opacity, blend, isolation, mask, effects, clip
// path, which groups dissolve into their only child, sublayers).
#include <fmt/format.h>

#include "import/fx.hpp"
#include "import/importer.hpp"

namespace tarnolite_svg::import {

namespace {

using tarnolite_doc::node::NodeKind;
using tarnolite_doc::node::ObjectAttributes;
using tarnolite_geom::Affine;

std::string group_label(const std::string& id) { return is_meaningful(id) ? fmt::format("'{}'", id) : "a group"; }

}  // namespace

tarnolite_color::blend::BlendMode blend(tree::BlendMode mode) {
    using B = tarnolite_color::blend::BlendMode;
    switch (mode) {
        case tree::BlendMode::Normal: return B::Normal;
        case tree::BlendMode::Multiply: return B::Multiply;
        case tree::BlendMode::Screen: return B::Screen;
        case tree::BlendMode::Overlay: return B::Overlay;
        case tree::BlendMode::Darken: return B::Darken;
        case tree::BlendMode::Lighten: return B::Lighten;
        case tree::BlendMode::ColorDodge: return B::ColorDodge;
        case tree::BlendMode::ColorBurn: return B::ColorBurn;
        case tree::BlendMode::HardLight: return B::HardLight;
        case tree::BlendMode::SoftLight: return B::SoftLight;
        case tree::BlendMode::Difference: return B::Difference;
        case tree::BlendMode::Exclusion: return B::Exclusion;
        case tree::BlendMode::Hue: return B::Hue;
        case tree::BlendMode::Saturation: return B::Saturation;
        case tree::BlendMode::Color: return B::Color;
        case tree::BlendMode::Luminosity: return B::Luminosity;
    }
    return B::Normal;
}

std::string Importer::name_of(std::string_view id) const {
    if (auto it = names.find(std::string(id)); it != names.end()) return it->second;
    return std::string(id);
}

Node Importer::named(std::string_view id, NodeKind kind) {
    Node n;
    n.id = next_id();
    if (is_meaningful(id)) n.name = name_of(id);
    n.kind = std::move(kind);
    return n;
}

Node without_ids(const Node& node) {
    Node copy = node;
    copy.id = tarnolite_doc::node::NodeId(0);
    if (copy.mask && copy.mask->art) {
        copy.mask->art = std::make_shared<const Node>(without_ids(*copy.mask->art));
    }
    if (auto* list = copy.kind.children_mut()) {
        for (NodePtr& child : *list) child = std::make_shared<const Node>(without_ids(*child));
    }
    return copy;
}

std::vector<NodePtr> Importer::children(const tree::Group& g, const Affine& m) {
    std::vector<NodePtr> out;
    out.reserve(g.children.size());
    for (const tree::Node& c : g.children) {
        if (auto n = node(c, m)) out.push_back(std::make_shared<const Node>(std::move(*n)));
    }
    return out;
}

std::optional<Node> Importer::node(const tree::Node& n, const Affine& m) {
    std::optional<Node> result;
    std::optional<std::string> link;
    if (const auto* g = n.group()) {
        if (auto it = links.find(g->id); it != links.end()) link = it->second;
        if (auto it = uses.find(g->id); it != uses.end()) result = symbol_instance(*g, m, it->second);
        if (!result) result = group_node(*g, m);
        if (result && link) {
            ObjectAttributes attrs = result->attrs ? *result->attrs : ObjectAttributes{};
            if (attrs.url.empty()) attrs.url = *link;
            if (attrs == ObjectAttributes{}) {
                result->attrs.reset();
            } else {
                result->attrs = std::move(attrs);
            }
        }
    } else if (const auto* p = n.path()) {
        result = path(*p, m);
    } else if (const auto* im = n.image()) {
        result = image(*im, m);
    } else {
        return std::nullopt;
    }
    if (!result) return std::nullopt;
    const std::string& id = n.id();
    if (hidden.contains(id)) result->visible = false;
    keep_data(id, *result);
    return result;
}

std::optional<Node> Importer::group_node(const tree::Group& g, const Affine& incoming) {
    const Affine m = incoming * g.transform.affine();

    // A text placeholder.
    std::optional<std::pair<Node, std::string>> text;
    if (auto slot = text_slot(g.children)) {
        const tree::Path* marker = g.children[slot->second].path();
        if (marker == nullptr || !marker->visible) return std::nullopt;
        if (slot->first < slots.pending.size()) text = text_node(g, m, slot->first, slot->second);
    }
    const std::string label = text ? text->second : group_label(g.id);

    std::optional<tarnolite_doc::node::OpacityMask> mask;
    if (g.mask) mask = opacity_mask(*g.mask, m, label);

    std::vector<tarnolite_doc::appearance::Effect> effects;
    if (!g.filters.empty()) {
        auto converted = fx::effects(g.filters, m, blends);
        if (converted) {
            effects = std::move(*converted);
        } else {
            warn(fmt::format("filter on {} ignored", label));
        }
    }

    std::vector<NodePtr> content;
    if (text) {
        content.push_back(std::make_shared<const Node>(std::move(text->first)));
    } else {
        content = children(g, m);
    }

    std::optional<Node> result;
    if (g.clip_path) {
        if (!effects.empty()) {
            Node inner;
            inner.id = next_id();
            NodeKind::Group ig;
            ig.children = std::move(content);
            inner.kind.value = std::move(ig);
            inner.appearance.effects = effects;
            content.clear();
            content.push_back(std::make_shared<const Node>(std::move(inner)));
        }
        auto clipped_content = clipped(*g.clip_path, m, std::move(content), label);
        if (!clipped_content) return std::nullopt;
        NodeKind::Group cg;
        cg.children = std::move(*clipped_content);
        cg.clip = true;
        NodeKind kind;
        kind.value = std::move(cg);
        result = named(!text ? std::string_view(g.id) : std::string_view(), std::move(kind));
    } else {
        if (content.empty()) return std::nullopt;
        const bool candidate = content.size() == 1 && (text || !is_meaningful(g.id)) && !mask;
        if (candidate) {
            const Node& child = *content.front();
            const bool keep = (g.blend != tree::BlendMode::Normal &&
                               child.blend != tarnolite_color::blend::BlendMode::Normal) ||
                              (!effects.empty() &&
                               (child.blend != tarnolite_color::blend::BlendMode::Normal || child.mask));
            if (!keep) {
                Node only = *content.front();
                only.opacity *= g.opacity;
                if (g.blend != tree::BlendMode::Normal) only.blend = blend(g.blend);
                if (g.isolate) only.isolate = true;
                for (auto& e : effects) only.appearance.effects.push_back(std::move(e));
                return only;
            }
        }
        NodeKind::Group pg;
        pg.children = std::move(content);
        NodeKind kind;
        kind.value = std::move(pg);
        result = named(!text && is_meaningful(g.id) ? std::string_view(g.id) : std::string_view(), std::move(kind));
        result->appearance.effects = std::move(effects);
    }
    result->opacity = g.opacity;
    result->blend = blend(g.blend);
    result->isolate = g.isolate;
    if (mask) result->mask = std::move(*mask);
    if (!text && layer_ids.contains(g.id)) sublayers.insert(result->id);
    return result;
}

}  // namespace tarnolite_svg::import
