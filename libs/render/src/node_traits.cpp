#include "node_traits.hpp"

#include <array>
#include <string_view>

#include "tarnolite/render/hooks.hpp"

namespace tarnolite_render::traits {

using tarnolite_doc::appearance::AppearanceItem;
using tarnolite_doc::appearance::Effect;
using tarnolite_doc::appearance::FillLayer;
using tarnolite_doc::appearance::StrokeLayer;
using tarnolite_doc::node::KindTag;
using tarnolite_doc::node::Node;

bool any_visible(const std::vector<Effect>& effects) {
    for (const auto& e : effects)
        if (e.visible) return true;
    return false;
}

bool has_visible_effect(const Node& node) {
    if (any_visible(node.appearance.effects)) return true;
    for (const auto& item : node.appearance.items)
        if (any_visible(tarnolite_doc::appearance::item_effects(item))) return true;
    return false;
}

bool is_painted_item(const AppearanceItem& item) {
    if (const auto* f = std::get_if<FillLayer>(&item)) return f->visible && !f->paint.is_none();
    const auto& s = std::get<StrokeLayer>(item);
    return s.visible && !s.paint.is_none() && s.width > 0.0;
}

bool has_painted_item(const Node& node) {
    for (const auto& item : node.appearance.items)
        if (is_painted_item(item)) return true;
    return false;
}

bool has_non_pathfinder_effect(const Node& node) {
    for (const auto& e : node.appearance.effects)
        if (e.visible && !std::string_view(e.id).starts_with("pathfinder.")) return true;
    return false;
}

bool has_crop_marks(const Node& node) {
    for (const auto& e : node.appearance.effects)
        if (e.visible && e.id == "cropMarks") return true;
    return false;
}

namespace {

bool is_adjustment_id(std::string_view id) {
    static constexpr std::array<std::string_view, 6> IDS{"adjust.curves",        "adjust.levels",
                                                         "adjust.shiftToColor",  "adjust.hueSaturation",
                                                         "adjust.temperatureTint", "adjust.brightnessContrast"};
    for (auto known : IDS)
        if (id == known) return true;
    return false;
}

template <class Pred>
bool any_effect(const std::vector<Effect>& effects, Pred pred) {
    for (const auto& e : effects)
        if (e.visible && pred(e.id)) return true;
    return false;
}

}  // namespace

bool has_adjustment(const Node& node) {
    if (any_effect(node.appearance.effects, is_adjustment_id)) return true;
    for (const auto& item : node.appearance.items)
        if (any_effect(tarnolite_doc::appearance::item_effects(item), is_adjustment_id)) return true;
    return false;
}

bool has_revolve(const Node& node) {
    const auto revolve = [](std::string_view id) { return id == "threeD.revolve"; };
    if (any_effect(node.appearance.effects, revolve)) return true;
    for (const auto& item : node.appearance.items)
        if (tarnolite_doc::appearance::item_visible(item) &&
            any_effect(tarnolite_doc::appearance::item_effects(item), revolve))
            return true;
    return false;
}

bool is_projected(const Node& node) {
    const KindTag t = node.kind.tag();
    return (t == KindTag::Text || t == KindTag::SymbolInstance) && node.projection().has_value();
}

bool items_blend(const Node& node) {
    for (const auto& item : node.appearance.items) {
        if (!tarnolite_doc::appearance::item_visible(item)) continue;
        const auto blend = std::holds_alternative<FillLayer>(item) ? std::get<FillLayer>(item).blend
                                                                    : std::get<StrokeLayer>(item).blend;
        if (blend != tarnolite_color::blend::BlendMode::Normal) return true;
    }
    return false;
}

bool is_container(const Node& node) { return node.kind.is_container(); }

bool needs_object_fx(const Node& node) {
    if (!hooks().draw_object_fx) return false;
    const KindTag t = node.kind.tag();
    const bool shape_kind = t == KindTag::Layer || t == KindTag::Group || t == KindTag::Path || t == KindTag::Compound;
    if (!shape_kind && any_visible(node.appearance.effects)) return true;
    if (is_projected(node)) return true;
    if ((t == KindTag::Layer || t == KindTag::Group) && (has_painted_item(node) || has_non_pathfinder_effect(node)))
        return true;
    if (shape_kind && has_crop_marks(node)) return true;
    return has_adjustment(node) || has_revolve(node);
}

}  // namespace tarnolite_render::traits
