// Colour passes. The composite pass draws colours as they look; the two ink
// passes draw the same art as ink amounts (cyan, magenta and yellow as the
// RGB channels 1 − C, 1 − M, 1 − Y in one pass, black as the grey 1 − K in
// another). Every colour the renderer paints goes through the pass of its
// frame.
#pragma once

#include <array>
#include <cstdint>

#include "tarnolite/color/color.hpp"
#include "tarnolite/render/raster/raster_paint.hpp"

namespace tarnolite_render::ink {

class Ink {
public:
    enum class Value : std::uint8_t { Color = 0, Cmy = 1, K = 2 };
    using enum Value;

    constexpr Ink() = default;
    constexpr Ink(Value value) : m_value(value) {}
    constexpr operator Value() const { return m_value; }
    constexpr std::uint8_t index() const { return static_cast<std::uint8_t>(m_value); }

    // The colour as this pass shows it with `alpha`, each component clamped to
    // 0..1 and quantised to 8 bits.
    raster::Rgba color(const tarnolite_color::Color& color, float alpha) const;
    // The same for an 8-bit straight RGBA colour (alpha kept).
    std::array<std::uint8_t, 4> fixed8(const std::array<std::uint8_t, 4>& rgba) const;

private:
    Value m_value = Value::Color;
};

// The ink amounts C, M, Y, K of a colour: CMYK as it is, grey k as (0, 0, 0,
// k), RGB and Lab converted by the active colour management (memoised per
// thread).
std::array<float, 4> inks(const tarnolite_color::Color& color);

}  // namespace tarnolite_render::ink
