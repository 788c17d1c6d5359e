// How much of the transparency model a subtree uses, from the records alone.
#include "tarnolite/doc/node.hpp"

namespace tarnolite_doc::node {

using tarnolite_color::blend::BlendMode;

namespace {

// Plain function: comparing inside generic lambdas trips the compiler.
bool is_normal(BlendMode m) { return m.index() == 0; }

bool is_blend_through_container(KindTag t) {
    return t == KindTag::Layer || t == KindTag::Group || t == KindTag::Blend || t == KindTag::Envelope ||
           t == KindTag::Repeat;
}

bool item_blend(const appearance::AppearanceItem& item) {
    return std::visit([](const auto& l) { return l.visible && !is_normal(l.blend); }, item);
}

bool any_visible(const std::vector<appearance::Effect>& effects) {
    for (const auto& e : effects) {
        if (e.visible) return true;
    }
    return false;
}

}  // namespace

bool Node::children_blend(const ChildList& children, const std::function<bool(const NodePtr&)>& descend) {
    for (const auto& child : children) {
        if (!child->visible) continue;
        if (!is_normal(child->blend)) return true;
        if (!child->isolate && descend(child)) return true;
    }
    return false;
}

bool Node::blends_through_with(const std::function<bool(const NodePtr&)>& descend) const {
    if (is_blend_through_container(kind.tag())) return children_blend(*kind.children(), descend);
    for (const auto& item : appearance.items) {
        if (item_blend(item)) return true;
    }
    return false;
}

bool Node::blends_through() const {
    return blends_through_with([](const NodePtr& child) { return child->blends_through(); });
}

void Node::knockout_elements_push(const ChildList& children, std::vector<const NodePtr*>& out) {
    for (const auto& child : children) {
        if (!child->visible) continue;
        const Node& c = *child;
        bool dissolve = false;
        if (const auto* g = c.kind.get_if<NodeKind::Group>()) {
            dissolve = !g->clip;
        } else if (const auto* l = c.kind.get_if<NodeKind::Layer>()) {
            dissolve = !l->template_ && !l->clip;
        }
        dissolve = dissolve && c.opacity >= 1.0f && is_normal(c.blend) && !c.isolate &&
                   c.knockout == Knockout::Neutral && !c.knockout_shape && !c.mask && c.appearance.items.empty() &&
                   c.appearance.effects.empty();
        if (dissolve) {
            knockout_elements_push(*c.kind.children(), out);
        } else {
            out.push_back(&child);
        }
    }
}

std::vector<const NodePtr*> Node::knockout_elements(const ChildList& children) {
    std::vector<const NodePtr*> out;
    out.reserve(children.size());
    knockout_elements_push(children, out);
    return out;
}

bool Node::shows_transparency() const {
    if (!visible) return false;
    if (opacity < 1.0f || !is_normal(blend)) return true;
    if (mask && !mask->disabled) return true;
    if (any_visible(appearance.effects)) return true;
    for (const auto& item : appearance.items) {
        if (!appearance::item_visible(item)) continue;
        const bool transparent = std::visit(
            [](const auto& l) {
                if (l.opacity < 1.0f || !is_normal(l.blend) || any_visible(l.effects)) return true;
                if (const auto* g = l.paint.if_gradient()) {
                    for (const auto& stop : g->gradient.stops) {
                        if (stop.opacity < 1.0f) return true;
                    }
                }
                return false;
            },
            item);
        if (transparent) return true;
    }
    if (const ChildList* children = kind.children()) {
        for (const auto& child : *children) {
            if (child->shows_transparency()) return true;
        }
    }
    return false;
}

bool Node::has_overprint() const {
    for (const auto& item : appearance.items) {
        if (std::visit([](const auto& l) { return l.overprint; }, item)) return true;
    }
    if (const ChildList* children = kind.children()) {
        for (const auto& child : *children) {
            if (child->has_overprint()) return true;
        }
    }
    return false;
}

}  // namespace tarnolite_doc::node
