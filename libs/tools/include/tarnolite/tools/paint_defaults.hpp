// The paint that new art receives: the current fill and stroke and the look
// the next drawn object takes. The session keeps one and updates it; drawing
// tools read it through their context.
#pragma once

#include <optional>
#include <string>

#include "tarnolite/color/blend/blend_mode.hpp"
#include "tarnolite/color/paint.hpp"
#include "tarnolite/doc/appearance.hpp"

namespace tarnolite_tools {

struct PaintDefaults {
    // The full look to give new art, when one was taken (the new-art template).
    std::optional<tarnolite_doc::appearance::Appearance> appearance;
    // The graphic style the template is linked to.
    std::optional<std::string> style;
    tarnolite_color::Paint fill = tarnolite_color::Paint::solid(tarnolite_color::Color::rgb(1.0f, 1.0f, 1.0f));
    tarnolite_color::Paint stroke = tarnolite_color::Paint::solid(tarnolite_color::Color::rgb(0.0f, 0.0f, 0.0f));
    // Points.
    double stroke_width = 1.0;
    float opacity = 1.0f;
    // The template was taken from the last selected object after a command.
    bool from_selection = false;
    tarnolite_color::blend::BlendMode blend = tarnolite_color::blend::BlendMode::Normal;

    bool operator==(const PaintDefaults&) const = default;
};

}  // namespace tarnolite_tools
