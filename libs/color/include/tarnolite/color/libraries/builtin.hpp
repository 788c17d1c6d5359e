// The fourteen built-in swatch libraries, generated on first use from a few
// OKLCH parameters, and the generators they share. Every generated colour is
// an sRGB colour quantised to 8 bits that lies inside the gamut (chroma is
// reduced, lightness and hue kept).
#pragma once

#include <array>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "tarnolite/color/gradient.hpp"
#include "tarnolite/color/libraries/swatch_library.hpp"

namespace tarnolite_color::libraries {

struct NamedHue {
    std::string_view name;
    double hue;
};
extern const std::array<NamedHue, 12> HUES;

Color oklch(double l, double c, double h);
struct Oklch {
    double l, c, h;
};
swatch::SwatchGroup scale(std::string_view name, std::span<const Oklch> points);
swatch::SwatchGroup ramp(std::string_view name, double chroma, double hue);
swatch::SwatchGroup hue_row(std::string_view name, double l, double c);
swatch::Swatch even(std::string_view name, const std::vector<Color>& colors);
struct StopDef {
    Color color;
    float offset;
    float opacity;
};
swatch::Swatch gradient_swatch(std::string_view name, gradient::GradientKind kind, const std::vector<StopDef>& stops);

struct BuiltinLibrary {
    std::string_view id;
    std::string_view name;
    // "builtIn" or "gradients": where the library commands list it.
    std::string_view category;
};
// The table, in order.
extern const std::array<BuiltinLibrary, 14> BUILTIN_LIBRARIES;

// A built-in library by id (byte for byte), or none; all fourteen are built
// together on the first call.
std::shared_ptr<const SwatchLibrary> builtin_library(std::string_view id);

}  // namespace tarnolite_color::libraries
