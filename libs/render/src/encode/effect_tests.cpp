#include "encode/effect_tests.hpp"

#include <algorithm>
#include <array>

namespace tarnolite_render::encode {
namespace {

using tarnolite_doc::appearance::Effect;

constexpr std::array<std::string_view, 6> ADJUSTMENT_IDS{
    "adjust.brightnessContrast", "adjust.curves",        "adjust.hueSaturation",
    "adjust.levels",             "adjust.shiftToColor", "adjust.temperatureTint",
};

bool any_visible(const std::vector<Effect>& effects, bool (*accept)(const Effect&)) {
    return std::any_of(effects.begin(), effects.end(), [accept](const Effect& e) { return e.visible && accept(e); });
}

bool is_adjustment(const Effect& e) {
    return std::find(ADJUSTMENT_IDS.begin(), ADJUSTMENT_IDS.end(), e.id) != ADJUSTMENT_IDS.end();
}

bool is_revolve(const Effect& e) { return e.id == "threeD.revolve"; }

bool any_effect(const Effect&) { return true; }

}  // namespace

bool has_adjustment(const tarnolite_doc::node::Node& node) {
    if (any_visible(node.appearance.effects, is_adjustment)) return true;
    for (const auto& item : node.appearance.items)
        if (any_visible(tarnolite_doc::appearance::item_effects(item), is_adjustment)) return true;
    return false;
}

bool has_revolve(const tarnolite_doc::node::Node& node) {
    if (any_visible(node.appearance.effects, is_revolve)) return true;
    for (const auto& item : node.appearance.items)
        if (tarnolite_doc::appearance::item_visible(item) &&
            any_visible(tarnolite_doc::appearance::item_effects(item), is_revolve))
            return true;
    return false;
}

bool has_visible_effect(const tarnolite_doc::node::Node& node) {
    if (any_visible(node.appearance.effects, any_effect)) return true;
    for (const auto& item : node.appearance.items)
        if (any_visible(tarnolite_doc::appearance::item_effects(item), any_effect)) return true;
    return false;
}

}  // namespace tarnolite_render::encode
