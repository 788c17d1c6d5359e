// The identity of a colour in its own model, quantised to hundredths of the
// unit a user reads for that model (0..255 for RGB, percent for CMYK and grey,
// plain L, a, b for Lab). Colours with equal keys are one colour wherever
// artwork colours are collected and matched for recolouring. The text form
// ("rgb 255 0 0", "cmyk 0 100 100 0", "gray 40", "lab 55 60 -40") is what
// users read in results and write in parameters.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "tarnolite/color/color.hpp"

namespace tarnolite_color::recolor {

struct ColorKey {
    Model model = Model::Rgb;
    // Hundredths of the model's display unit, in the model's component order;
    // slots past the model's component count hold 0.
    std::array<std::int32_t, 4> values{};

    bool operator==(const ColorKey&) const = default;

    // Clamps (Lab a and b excepted), scales and rounds each component; a NaN
    // component counts as 0 and huge values saturate.
    static ColorKey of(const Color& color);
    // A model word (any ASCII case) and the model's count of finite decimal
    // numbers, separated by Unicode whitespace; none for anything else.
    static std::optional<ColorKey> parse(std::string_view text);
    // The one-line text form, each value in its shortest decimal.
    std::string fmt() const;
    // The colour the key stands for, in the key's model.
    Color to_color() const;
    // Covers the model first, then the four values.
    std::size_t hash() const;
};

}  // namespace tarnolite_color::recolor

template <>
struct std::hash<tarnolite_color::recolor::ColorKey> {
    std::size_t operator()(const tarnolite_color::recolor::ColorKey& key) const noexcept {
        return key.hash();
    }
};
