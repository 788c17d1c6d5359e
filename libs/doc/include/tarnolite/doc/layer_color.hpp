// A layer's colour, in which tool overlays draw its objects: one of the 27
// preset colours (index taken modulo 27) or a custom RGB colour.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <variant>

namespace tarnolite_doc::node {

struct LayerColorPreset {
    std::string_view name;
    std::array<std::uint8_t, 3> rgb;
};

// "Light Blue" (79, 128, 255) first.
extern const std::array<LayerColorPreset, 27> LAYER_COLOR_PRESETS;

struct LayerColor {
    struct Preset {
        std::uint8_t index = 0;
        bool operator==(const Preset&) const = default;
    };
    struct Custom {
        std::array<std::uint8_t, 3> rgb{};
        bool operator==(const Custom&) const = default;
    };

    std::variant<Preset, Custom> value{Preset{}};

    static LayerColor preset(std::uint8_t index) { return LayerColor{Preset{index}}; }
    static LayerColor custom(std::uint8_t r, std::uint8_t g, std::uint8_t b) { return LayerColor{Custom{{r, g, b}}}; }

    // The colour's red, green and blue.
    std::array<std::uint8_t, 3> rgb() const;

    bool operator==(const LayerColor&) const = default;
};

}  // namespace tarnolite_doc::node
