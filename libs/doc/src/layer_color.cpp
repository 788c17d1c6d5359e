#include "tarnolite/doc/layer_color.hpp"

namespace tarnolite_doc::node {

const std::array<LayerColorPreset, 27> LAYER_COLOR_PRESETS{{
    {"Light Blue", {79, 128, 255}},  {"Red", {255, 79, 79}},        {"Green", {79, 255, 79}},
    {"Blue", {79, 79, 255}},         {"Yellow", {255, 255, 79}},    {"Magenta", {255, 79, 255}},
    {"Cyan", {79, 255, 255}},        {"Gray", {128, 128, 128}},     {"Black", {0, 0, 0}},
    {"Orange", {255, 102, 0}},       {"Dark Green", {0, 128, 0}},   {"Teal", {0, 128, 128}},
    {"Tan", {204, 153, 102}},        {"Brown", {153, 51, 0}},       {"Violet", {153, 51, 255}},
    {"Gold", {255, 153, 0}},         {"Dark Blue", {0, 0, 128}},    {"Pink", {255, 153, 204}},
    {"Lavender", {153, 153, 255}},   {"Brick Red", {153, 0, 0}},    {"Olive Green", {102, 102, 0}},
    {"Peach", {255, 153, 153}},      {"Burgundy", {153, 0, 51}},    {"Grass Green", {153, 204, 0}},
    {"Ochre", {153, 102, 0}},        {"Purple", {102, 0, 153}},     {"Light Gray", {187, 187, 187}},
}};

std::array<std::uint8_t, 3> LayerColor::rgb() const {
    if (const auto* custom = std::get_if<Custom>(&value)) return custom->rgb;
    return LAYER_COLOR_PRESETS[std::get<Preset>(value).index % LAYER_COLOR_PRESETS.size()].rgb;
}

}  // namespace tarnolite_doc::node
