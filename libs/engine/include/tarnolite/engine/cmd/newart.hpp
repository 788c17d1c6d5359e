// The look a created object gets (new art), and how the current fill and
// stroke are put into a template look.
#pragma once

#include <optional>
#include <string>

#include "tarnolite/color/blend/blend_mode.hpp"
#include "tarnolite/color/paint.hpp"
#include "tarnolite/doc/appearance.hpp"
#include "tarnolite/doc/graphic_style.hpp"
#include "tarnolite/doc/node.hpp"
#include "tarnolite/doc/shared_list.hpp"
#include "tarnolite/doc/sides.hpp"

namespace tarnolite_engine::cmd::newart {

struct NewArt {
    tarnolite_doc::appearance::Appearance appearance;
    // The graphic style the object is to be linked to, by name.
    std::optional<std::string> graphic_style;
    float opacity = 1.0f;
    // The gradients of `appearance` are placed relative to the unit box and
    // must be fitted to the object.
    bool unit_gradients = false;
    tarnolite_color::blend::BlendMode blend = tarnolite_color::blend::BlendMode::Normal;

    bool operator==(const NewArt&) const = default;

    // Gives a created node the look: the appearance (unit-box gradients
    // fitted to the node's geometric bounds), and for anything but text the
    // opacity, blend mode and style link (a style of that name, numbered
    // first when its id is still 0; none otherwise).
    void apply(tarnolite_doc::SharedList<tarnolite_doc::GraphicStyle>& styles, tarnolite_doc::node::Node& node) const;
};

// Puts the paint into the topmost fill (fill true) or stroke item. An item
// whose paint equals the given one once its gradient placement is dropped is
// left alone, placement included; without such an item a `none` paint adds
// nothing and another paint adds an item.
void repaint(tarnolite_doc::appearance::Appearance& appearance, tarnolite_doc::PaintSide side,
             const tarnolite_color::Paint& paint);

}  // namespace tarnolite_engine::cmd::newart
