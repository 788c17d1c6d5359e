// Document Setup: bleed, outline and highlight options, the transparency grid
// and simulated paper, the flattener preset, white overprint, the type options
// (language, typographic quotes, script and small-caps metrics), how SVG
// export writes text and what raster exports put behind the art. A plain
// value record; every document holds exactly one.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tarnolite/color/color.hpp"
#include "tarnolite/doc/char_position.hpp"

namespace tarnolite_doc::setup {

enum class GridSize : std::uint8_t { Small, Medium, Large };
enum class ExportText : std::uint8_t { Editable, Appearance };
enum class Background : std::uint8_t { Transparent, White };

// Whole-text match against the lower-case JSON names, ASCII case folded, nothing trimmed.
std::optional<GridSize> parse_grid_size(std::string_view text);
std::optional<ExportText> parse_export_text(std::string_view text);
std::optional<Background> parse_background(std::string_view text);
std::string_view grid_size_name(GridSize v);
std::string_view export_text_name(ExportText v);
std::string_view background_name(Background v);

// The typographic quotes that replace straight quotes: opening, then closing.
struct Quotes {
    std::array<char32_t, 2> double_quotes{U'\u201C', U'\u201D'};
    std::array<char32_t, 2> single_quotes{U'\u2018', U'\u2019'};

    // Replaces straight quotes in `text`, choosing opening or closing by the
    // character before each; `previous` carries that character across calls
    // (none at the start of a text).
    std::string apply(std::string_view text, std::optional<char32_t>& previous) const;

    bool operator==(const Quotes&) const = default;
};

struct GridColorPreset {
    std::string_view name;
    std::array<std::uint8_t, 3> first;
    std::array<std::uint8_t, 3> second;
};
// "Light", "Medium", "Dark", "Red", "Orange", "Green", "Blue", "Purple".
extern const std::array<GridColorPreset, 8> GRID_COLOR_PRESETS;
// The two RGB colours of a preset row (each channel the byte / 255 as a float).
std::array<tarnolite_color::Color, 2> grid_colors_of(const GridColorPreset& preset);

struct DocSetup {
    // top, bottom, left, right, in points
    std::array<double, 4> bleed{0.0, 0.0, 0.0, 0.0};
    bool outline_images = false;
    bool highlight_substituted_fonts = true;
    bool highlight_substituted_glyphs = false;
    GridSize grid_size = GridSize::Medium;
    std::array<tarnolite_color::Color, 2> grid_colors{tarnolite_color::Color::rgb(1.0f, 1.0f, 1.0f),
                                                      tarnolite_color::Color::rgb(0.8f, 0.8f, 0.8f)};
    bool simulate_paper = false;
    std::optional<std::string> flattener_preset;
    bool discard_white_overprint = true;
    std::string language = "English: USA";
    Quotes quotes;
    bool typographers_quotes = true;
    text::ScriptMetrics superscript;
    text::ScriptMetrics subscript;
    double small_caps_size = 70.0;
    ExportText export_text = ExportText::Editable;
    Background background = Background::Transparent;

    // One of the eight preset names, or "Custom".
    std::string_view grid_colors_name() const;
    // At least one side greater than 0.
    bool has_bleed() const;

    bool operator==(const DocSetup&) const = default;
};

}  // namespace tarnolite_doc::setup
