// Per-pixel blending and compositing on single-precision RGB, following the
// W3C Compositing and Blending Level 1 formulas with these departures:
// separable modes clamp their inputs to 0..1 first while non-separable modes
// do not; ClipColor guards against a vanishing divisor; everything is single
// precision; and a fully transparent result is transparent black. Colours are
// straight (not premultiplied). Pure functions, no allocation.
#pragma once

#include "tarnolite/color/blend/blend_mode.hpp"
#include "tarnolite/color/components.hpp"

namespace tarnolite_color::blend {

// The blended colour B(Cb, Cs) of a backdrop and a source.
Rgb blend_rgb(BlendMode mode, const Rgb& backdrop, const Rgb& source);

// Source-over compositing with blending. Alphas are clamped to 0..1, colours
// are not, and the result colour is not clamped either.
Rgba composite(BlendMode mode, const Rgba& backdrop, const Rgba& source);

// The colour moved to luminosity `l` and clipped into gamut (SetLum).
Rgb set_lum(const Rgb& color, float l);

// The ink planes of additive values: 1 - r, 1 - g, 1 - b and 1 - k, each
// clamped to 0..1.
Cmyk planes_cmyk(const Rgb& rgb, float k);

}  // namespace tarnolite_color::blend
