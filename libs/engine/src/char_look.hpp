// The look of type expressed as appearance items: a character style's
// outline as a stroke item, and its fill and outline as a basic look.
#pragma once

#include "tarnolite/doc/appearance.hpp"
#include "tarnolite/doc/char_style.hpp"

namespace tarnolite_engine::charlook {

// The outline's paint, width, cap, join, miter limit, dash and overprint;
// every other field at the stroke item's default.
tarnolite_doc::appearance::StrokeLayer stroke_layer(const tarnolite_doc::text::CharStyle& style);

// A fill item with the character fill under the stroke item above.
tarnolite_doc::appearance::Appearance basic_appearance(const tarnolite_doc::text::CharStyle& style);

}  // namespace tarnolite_engine::charlook
