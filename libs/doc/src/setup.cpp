#include "tarnolite/doc/setup.hpp"

#include "text_util.hpp"

namespace tarnolite_doc::setup {
namespace {

using tarnolite_base::text::iequals_ascii;

bool opening_context(std::optional<char32_t> p, const Quotes& q) {
    if (!p) return true;
    const char32_t c = *p;
    return detail::is_white_space(c) || c == U'(' || c == U'[' || c == U'{' || c == 0x2013 || c == 0x2014 ||
           c == q.double_quotes[0] || c == q.single_quotes[0];
}

}  // namespace

std::optional<GridSize> parse_grid_size(std::string_view text) {
    if (iequals_ascii(text, "small")) return GridSize::Small;
    if (iequals_ascii(text, "medium")) return GridSize::Medium;
    if (iequals_ascii(text, "large")) return GridSize::Large;
    return std::nullopt;
}
std::optional<ExportText> parse_export_text(std::string_view text) {
    if (iequals_ascii(text, "editable")) return ExportText::Editable;
    if (iequals_ascii(text, "appearance")) return ExportText::Appearance;
    return std::nullopt;
}
std::optional<Background> parse_background(std::string_view text) {
    if (iequals_ascii(text, "transparent")) return Background::Transparent;
    if (iequals_ascii(text, "white")) return Background::White;
    return std::nullopt;
}
std::string_view grid_size_name(GridSize v) {
    switch (v) {
        case GridSize::Small: return "small";
        case GridSize::Medium: return "medium";
        case GridSize::Large: return "large";
    }
    return "medium";
}
std::string_view export_text_name(ExportText v) { return v == ExportText::Appearance ? "appearance" : "editable"; }
std::string_view background_name(Background v) { return v == Background::White ? "white" : "transparent"; }

std::string Quotes::apply(std::string_view text, std::optional<char32_t>& previous) const {
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        char32_t c = detail::next_scalar(text, pos);
        if (c == U'"') {
            c = opening_context(previous, *this) ? double_quotes[0] : double_quotes[1];
        } else if (c == U'\'') {
            c = opening_context(previous, *this) ? single_quotes[0] : single_quotes[1];
        }
        detail::append_utf8(out, c);
        previous = c;
    }
    return out;
}

const std::array<GridColorPreset, 8> GRID_COLOR_PRESETS{{
    {"Light", {255, 255, 255}, {204, 204, 204}},
    {"Medium", {179, 179, 179}, {140, 140, 140}},
    {"Dark", {102, 102, 102}, {77, 77, 77}},
    {"Red", {255, 255, 255}, {255, 199, 199}},
    {"Orange", {255, 255, 255}, {255, 220, 184}},
    {"Green", {255, 255, 255}, {198, 239, 198}},
    {"Blue", {255, 255, 255}, {196, 220, 255}},
    {"Purple", {255, 255, 255}, {226, 201, 255}},
}};

std::array<tarnolite_color::Color, 2> grid_colors_of(const GridColorPreset& preset) {
    auto color = [](const std::array<std::uint8_t, 3>& c) {
        return tarnolite_color::Color::rgb(static_cast<float>(c[0]) / 255.0f, static_cast<float>(c[1]) / 255.0f,
                                           static_cast<float>(c[2]) / 255.0f);
    };
    return {color(preset.first), color(preset.second)};
}

std::string_view DocSetup::grid_colors_name() const {
    const auto* a = grid_colors[0].if_rgb();
    const auto* b = grid_colors[1].if_rgb();
    if (!a || !b) return "Custom";
    for (const auto& preset : GRID_COLOR_PRESETS) {
        const auto colors = grid_colors_of(preset);
        if (*colors[0].if_rgb() == *a && *colors[1].if_rgb() == *b) return preset.name;
    }
    return "Custom";
}

bool DocSetup::has_bleed() const {
    for (double side : bleed) {
        if (side > 0.0) return true;
    }
    return false;
}

}  // namespace tarnolite_doc::setup
