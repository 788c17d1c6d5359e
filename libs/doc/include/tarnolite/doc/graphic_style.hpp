// A named graphic style: a saved appearance with the object transparency it
// gives, numbered within its document.
#pragma once

#include <cstdint>
#include <string>

#include "tarnolite/color/blend/blend_mode.hpp"
#include "tarnolite/doc/appearance.hpp"
#include "tarnolite/doc/knockout.hpp"

namespace tarnolite_doc {

struct GraphicStyle {
    std::string name;
    appearance::Appearance appearance;
    // 0 until the document numbers it.
    std::uint32_t id = 0;
    float opacity = 1.0f;
    tarnolite_color::blend::BlendMode blend = tarnolite_color::blend::BlendMode::Normal;
    bool isolate = false;
    node::Knockout knockout = node::Knockout::Neutral;
    bool unit_box = false;

    bool operator==(const GraphicStyle&) const = default;
};

}  // namespace tarnolite_doc
