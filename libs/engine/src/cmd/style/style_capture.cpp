#include "tarnolite/engine/cmd/style_capture.hpp"

#include <vector>


namespace tarnolite_engine::cmd::style {

using tarnolite_doc::appearance::Appearance;
using tarnolite_doc::appearance::StrokeLayer;
using tarnolite_doc::node::KindTag;
using tarnolite_doc::node::Node;

namespace {

constexpr tarnolite_geom::Rect UNIT_BOX{0.0, 0.0, 1.0, 1.0};

bool walked_into(const Node& n) {
    const KindTag tag = n.kind.tag();
    return tag == KindTag::Layer || tag == KindTag::Group || tag == KindTag::Blend || tag == KindTag::Envelope ||
           tag == KindTag::Repeat;
}

// The painted objects under a list of children, depth first in child order.
void gather_painted(const tarnolite_doc::node::ChildList& children, std::vector<const Node*>& out) {
    for (const auto& child : children) {
        if (walked_into(*child)) {
            if (const auto* below = child->kind.children()) gather_painted(*below, out);
        } else {
            out.push_back(child.get());
        }
    }
}

bool is_layer_or_group(const Node& n) { return n.kind.tag() == KindTag::Layer || n.kind.tag() == KindTag::Group; }

}  // namespace

bool in_sync(const Node& object, const tarnolite_doc::GraphicStyle& style) {
    // A NaN opacity on either side differs.
    if (!(object.opacity == style.opacity) || object.blend != style.blend || object.isolate != style.isolate ||
        object.knockout != style.knockout) {
        return false;
    }
    if (style.appearance_on(object).get().approx_eq(object.appearance)) return true;
    if (!is_layer_or_group(object) || !(object.appearance == Appearance{})) return false;
    std::vector<const Node*> painted;
    if (const auto* children = object.kind.children()) gather_painted(*children, painted);
    for (const Node* p : painted) {
        if (!style.appearance_on(*p).get().approx_eq(p->appearance)) return false;
    }
    return true;
}

Appearance captured(const Node& object) {
    Appearance copy = object.appearance;
    for (auto& item : copy.items) {
        if (auto* stroke = std::get_if<StrokeLayer>(&item)) stroke->pressure.reset();
    }
    if (!copy.items.empty()) {
        if (copy.has_placed_gradient()) {
            if (const auto bounds = object.geometric_bounds()) copy.rebase_gradients(*bounds, UNIT_BOX);
        }
        return copy;
    }
    if (const auto* text = object.kind.if_text()) {
        if (text->runs.empty()) return copy;
        copy.items = text->runs.front().style.basic_appearance().items;
        if (copy.has_placed_gradient()) {
            const tarnolite_geom::Rect bounds = text->layout_bounds ? *text->layout_bounds : text->estimate_bounds();
            copy.rebase_gradients(bounds, UNIT_BOX);
        }
        return copy;
    }
    std::vector<const Node*> painted;
    if (is_layer_or_group(object)) {
        if (const auto* children = object.kind.children()) gather_painted(*children, painted);
    } else {
        painted.push_back(&object);
    }
    if (painted.empty() || painted.back() == &object) return copy;
    Appearance inner = captured(*painted.back());
    Appearance out;
    out.items = std::move(inner.items);
    out.effects = std::move(inner.effects);
    out.effects.insert(out.effects.end(), object.appearance.effects.begin(), object.appearance.effects.end());
    out.contents_index = object.appearance.contents_index;
    return out;
}

}  // namespace tarnolite_engine::cmd::style
