#include "tarnolite/color/blend/blend_mode.hpp"

#include <string>

namespace tarnolite_color::blend {
namespace {

struct Names {
    std::string_view name;
    std::string_view label;
};

constexpr std::array<Names, BlendMode::COUNT> NAMES{{
    {"Normal", "Normal"},
    {"Darken", "Darken"},
    {"Multiply", "Multiply"},
    {"ColorBurn", "Color Burn"},
    {"Lighten", "Lighten"},
    {"Screen", "Screen"},
    {"ColorDodge", "Color Dodge"},
    {"Overlay", "Overlay"},
    {"SoftLight", "Soft Light"},
    {"HardLight", "Hard Light"},
    {"Difference", "Difference"},
    {"Exclusion", "Exclusion"},
    {"Hue", "Hue"},
    {"Saturation", "Saturation"},
    {"Color", "Color"},
    {"Luminosity", "Luminosity"},
}};

std::string normalise(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        if (ch == ' ' || ch == '_' || ch == '-') continue;
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
        out.push_back(ch);
    }
    return out;
}

}  // namespace

std::optional<BlendMode> BlendMode::parse(std::string_view text) {
    const std::string wanted = normalise(text);
    for (const BlendMode mode : all()) {
        if (normalise(mode.label()) == wanted) return mode;
    }
    return std::nullopt;
}

std::string_view BlendMode::name() const { return NAMES[index()].name; }

std::string_view BlendMode::label() const { return NAMES[index()].label; }

}  // namespace tarnolite_color::blend
