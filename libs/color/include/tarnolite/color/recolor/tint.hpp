// Whether, and at what tint, a colour is a tint of a base colour, judged by
// the ink each puts down (its coverage vector) in the colour's own model.
#pragma once

#include "tarnolite/color/color.hpp"

namespace tarnolite_color::recolor {

// How much of the base the colour is, 0..1; 1 when the base puts down no ink.
float tint_of(const Color& color, const Color& base);
// Whether the colour is, within 0.01 per coverage component, the base at the
// tint `tint_of` gives.
bool is_tint(const Color& color, const Color& base);

}  // namespace tarnolite_color::recolor
