// The raster (pixel) effects of the effect catalogue: which identifiers they
// are, and the parameters of the five that other formats can carry (drop
// shadow, outer and inner glow, feather, Gaussian blur), merged with the
// catalogue's defaults.
#pragma once

#include <string_view>
#include <variant>
#include <vector>

#include "tarnolite/color/blend/blend_mode.hpp"
#include "tarnolite/color/color.hpp"
#include "tarnolite/doc/effect.hpp"

namespace tarnolite_effects {

// The catalogue's raster effects, matched byte for byte.
bool is_raster(std::string_view effect_id);

}  // namespace tarnolite_effects

namespace tarnolite_effects::raster {

struct DropShadow {
    tarnolite_color::blend::BlendMode blend = tarnolite_color::blend::BlendMode::Multiply;
    double opacity = 0.75;
    tarnolite_color::Color color = tarnolite_color::Color::rgb(0, 0, 0);
    double dx = 7.0;
    double dy = 7.0;
    double blur = 5.0;
    bool operator==(const DropShadow&) const = default;
};
struct OuterGlow {
    tarnolite_color::blend::BlendMode blend = tarnolite_color::blend::BlendMode::Screen;
    double opacity = 0.75;
    tarnolite_color::Color color = tarnolite_color::Color::rgb(1, 1, 0);
    double blur = 5.0;
    bool operator==(const OuterGlow&) const = default;
};
struct InnerGlow {
    tarnolite_color::blend::BlendMode blend = tarnolite_color::blend::BlendMode::Screen;
    double opacity = 0.75;
    tarnolite_color::Color color = tarnolite_color::Color::rgb(1, 1, 1);
    double blur = 5.0;
    // The glow spreads from the centre rather than from the edges.
    bool centre = false;
    bool operator==(const InnerGlow&) const = default;
};
struct Feather {
    double radius = 5.0;
    bool operator==(const Feather&) const = default;
};
struct GaussianBlur {
    double radius = 5.0;
    bool operator==(const GaussianBlur&) const = default;
};
// Any other raster effect, by its identifier.
struct Pixel {
    std::string id;
    bool operator==(const Pixel&) const = default;
};

using RasterEffect = std::variant<DropShadow, OuterGlow, InnerGlow, Feather, GaussianBlur, Pixel>;

// One entry per visible raster effect of the list, in list order, its
// parameters merged over the catalogue's defaults (a parameter of the wrong
// type keeps its default): opacity is the percentage over 100, at most 1;
// blur and radius lie in 0..1000 and offsets in −10000..10000; the blend
// comes from `mode`.
std::vector<RasterEffect> raster_effects(const std::vector<tarnolite_doc::appearance::Effect>& effects);

}  // namespace tarnolite_effects::raster
